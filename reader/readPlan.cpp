/*
 * readPlan.cpp --
 *
 *	PlanRead: everything a read decides before the first sample byte.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "readPlan.h"
#include "../format/errors.h"
#include "../format/header.h"
#include "../format/layoutWords.h"
#include "../format/report.h"
#include "../format/sampleTypes.h"
#include "../tonemap/toneMap.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

/*
 * defaultImage --
 *	What a read reports of data whose header it refused: the layout the
 *	default options describe.
 */

static RawImage
defaultImage()
{
    const FormatOpts defaults = DefaultFormatOpts();
    RawImage img;

    memcpy(img.magic, "RAW", 4);
    img.nChans = defaults.nchan;
    img.width = defaults.width;
    img.height = defaults.height;
    img.scanOrder = defaults.scanOrder;
    img.byteOrder = defaults.byteOrder;
    img.pixelType = defaults.pixelType;
    return img;
}

/*
 * clipRegion --
 *	Clips the region to the W x H image and checks that it fits a photo
 *	at its destination with N samples a pixel. Leaves plan->height 0 when
 *	nothing of it lies in the image; TCL_ERROR when it does not fit.
 */

static int
clipRegion(Tcl_Interp *interp, int64_t W, int64_t H, int64_t N, int destX,
	int destY, int width, int height, int srcX, int srcY, ReadPlan *plan)
{
    int64_t w = (int64_t) srcX + width > W ? W - srcX : width;
    int64_t h = (int64_t) srcY + height > H ? H - srcY : height;

    if (w <= 0 || h <= 0 || srcX >= W || srcY >= H) {
	return TCL_OK;
    }
    if (destX + w > INT_MAX || destY + h > INT_MAX || N * w > INT_MAX) {
	char size[64];

	snprintf(size, sizeof(size), "%lld x %lld", (long long) (destX + w),
		(long long) (destY + h));
	return rawError(interp, VUPRAW_SIZE, "raw image region of ", size,
		" pixels is too large for a photo", (char *) NULL);
    }
    plan->srcX = srcX;
    plan->srcY = srcY;
    plan->width = w;
    plan->height = h;
    plan->firstStored = plan->topDown ? srcY : H - srcY - h;
    plan->destX = destX;
    plan->destY = destY;
    return TCL_OK;
}

/*
 * planFrame --
 *	Where the frame read begins: -offset plus -index frames of the
 *	image's size after the header's end (or the data's start), and how
 *	many frames begin before the end of data whose size is known (files,
 *	bytes; of base64 text only a bound is known before it is decoded). A
 *	frame other than the first that begins at or past that end is
 *	refused; the first never is (data that end early are no error).
 */

static int
planFrame(Tcl_Interp *interp, DataHandle *handle, const FormatOpts *opts,
	ReadPlan *plan)
{
    const int64_t frameBytes = SaturatedProduct(plan->rowBytes,
	    plan->img.height);
    const int64_t known = BytesLeft(handle);
    int64_t frameSkip = 0;

    plan->frames = -1;
    plan->known = -1;
    if (__builtin_mul_overflow(opts->frameIndex, frameBytes, &frameSkip)
	    || __builtin_add_overflow(opts->offset, frameSkip, &plan->skip)) {
	plan->skip = INT64_MAX;
    }
    if (known < 0) {
	return TCL_OK;
    }
    plan->known = known > plan->skip ? known - plan->skip : 0;

    /* Past the end is as far as a read there needs to go. */
    plan->skip = plan->skip < known ? plan->skip : known;
    if (handle->mode == MODE_STRING_READ) {
	return TCL_OK;
    }

    const int64_t after = known > opts->offset ? known - opts->offset : 0;

    plan->frames = after / frameBytes + (after % frameBytes != 0);
    if (opts->frameIndex == 0 || opts->frameIndex < plan->frames) {
	return TCL_OK;
    }

    char text[96];

    snprintf(text, sizeof(text), "%lld: the data hold %lld frame%s",
	    (long long) opts->frameIndex, (long long) plan->frames,
	    plan->frames == 1 ? "" : "s");
    return rawError(interp, VUPRAW_FRAME, "no raw frame ", text, (char *) NULL);
}

/*
 *----------------------------------------------------------------------
 *
 * PlanRead --
 *
 *	Fills the plan of one read; see readPlan.h.
 *
 * Results:
 *	TCL_OK (plan->height 0 when nothing is to be read), or TCL_ERROR for
 *	a refused header, a channel count other than 1, 3 or 4 or a region
 *	too large for a photo.
 *
 * Side effects:
 *	Consumes the header; may print the report and the gamma message.
 *
 *----------------------------------------------------------------------
 */

int
PlanRead(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const FormatOpts *opts, int destX, int destY, int width, int height,
	int srcX, int srcY, ReadPlan *plan)
{
    RawImage *img = &plan->img;
    const bool matched = CommonMatch(interp, handle, opts, img) != 0;

    /* The report of a refused header shows the default layout. */
    if (!matched) {
	*img = defaultImage();
    }
    plan->width = plan->height = 0;
    plan->skip = 0;
    plan->frames = -1;
    plan->known = -1;
    plan->interleave = INTERLEAVE_PIXEL;

    const int64_t W = matched ? img->width : 0;
    const int64_t H = matched ? img->height : 0;
    const int64_t N = img->nChans;

    if (opts->verbose) {
	printVupInfo(img, opts, name, "Reading image:");
    }

    /* Refused here after the match accepted it (data read through a pipe,
     * whose header the match consumed, or changed since): an error, its
     * messages and code left by CommonMatch. */
    if (!matched) {
	return TCL_ERROR;
    }
    if (W > 0 && H > 0 && N != 1 && N != 3 && N != 4) {
	return channelCountError(interp, N);
    }

    plan->topDown = img->scanOrder == TOP_DOWN;
    plan->sampleBytes = SampleBytes(img->pixelType);
    plan->rowBytes = W * N * plan->sampleBytes;
    if (clipRegion(interp, W, H, N, destX, destY, width, height, srcX, srcY,
	    plan) != TCL_OK) {
	return TCL_ERROR;
    }
    if (plan->height == 0 || planFrame(interp, handle, opts, plan) != TCL_OK) {
	return plan->height == 0 ? TCL_OK : TCL_ERROR;
    }

    const int pixelType = img->pixelType;

    /* With one channel every interleave stores the same bytes. */
    plan->interleave = N == 1 ? INTERLEAVE_PIXEL : opts->interleave;

    plan->swap = img->byteOrder != hostByteOrder() && plan->sampleBytes > 1;
    plan->whole = opts->nomap && pixelType == TYPE_BYTE && plan->topDown
	    && plan->interleave == INTERLEAVE_PIXEL
	    && width == W && height == H && srcX == 0 && srcY == 0;

    /* Byte data only need the check, and gamma 1.0 always passes it. */
    plan->gammaAccepted = true;
    if (!plan->whole && (pixelType != TYPE_BYTE || opts->gamma != 1.0f)) {
	plan->gammaAccepted = GammaAccepted(opts->gamma);
	if (!plan->gammaAccepted) {
	    printGammaRefusal(opts->gamma);
	}
    }

    /* Statistics are gathered only where they are shown or used. */
    const bool rangeGiven = opts->minVal != 0.0f || opts->maxVal != 0.0f;

    plan->reportStats = opts->verbose && !opts->nomap;
    plan->stats = !opts->nomap && (plan->reportStats
	    || (pixelType != TYPE_BYTE && !rangeGiven));
    return TCL_OK;
}
