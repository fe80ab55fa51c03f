/*
 * readPlan.cpp --
 *
 *	PlanRead: everything a read decides before the first sample byte.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "readPlan.h"
#include "byteSource.h"
#include "../format/errors.h"
#include "../format/header.h"
#include "../format/layoutWords.h"
#include "../format/report.h"
#include "../format/sampleTypes.h"
#include "../format/yuvLayout.h"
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
 * How each interleave lays out a frame of W × H pixels of N channels of
 * S-byte samples: each step is S × W^a × H^b × N^c samples' bytes. A
 * layout of the same kind is a row here.
 */
struct StepFactors {
    int w, h, n;		/* the powers of W, H and N */
};

struct InterleaveSteps {
    StepFactors channel;	/* a pixel's sample to the next channel's */
    StepFactors pixel;		/* a pixel to the next */
    StepFactors row;		/* a stored row to the next */
};

static constexpr InterleaveSteps INTERLEAVE_STEPS[] = {
    /* INTERLEAVE_PIXEL: R G B R G B ... */
    {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}},
    /* INTERLEAVE_LINE: a row's R samples, then its G, then its B */
    {{1, 0, 0}, {0, 0, 0}, {1, 0, 1}},
    /* INTERLEAVE_PLANE: the R plane, then the G, then the B */
    {{1, 1, 0}, {0, 0, 0}, {1, 0, 0}},
};

/* S × W^a × H^b × N^c, at most a quarter of INT64_MAX (a header may
 * claim more than any file holds), so that sums of a few cannot
 * overflow. */
static int64_t
stepOf(StepFactors f, int64_t S, int64_t W, int64_t H, int64_t N)
{
    __int128 v = S;

    v *= f.w ? W : 1;
    v *= f.h ? H : 1;
    v *= f.n ? N : 1;
    return v < INT64_MAX / 4 ? (int64_t) v : INT64_MAX / 4;
}

/*
 * Where each of the photo's channels (red, green, blue, alpha) stands
 * among a pixel's stored samples, per channel order: an order is only a
 * permutation of the channels' places. Three-letter orders serve four
 * channels too (their fourth is alpha); alpha first needs four.
 */
static constexpr int ORDER_PLACES[][4] = {
    /* ORDER_RGB */ {0, 1, 2, 3},
    /* ORDER_BGR */ {2, 1, 0, 3},
    /* ORDER_RGBA */ {0, 1, 2, 3},
    /* ORDER_BGRA */ {2, 1, 0, 3},
    /* ORDER_ARGB */ {1, 2, 3, 0},
    /* ORDER_ABGR */ {3, 2, 1, 0},
};

/*
 * planStrides --
 *	The strides of the plan's frame for the interleave (any for one
 *	channel: every one stores the same bytes) and the channel order (none
 *	for one channel), the gap after each frame, and whether its stored
 *	rows are pixel rows and a run of them one run of bytes.
 */

static void
planStrides(ReadPlan *plan, int interleave, int order, int64_t frameGap)
{
    const int64_t S = plan->sampleBytes, N = plan->img.nChans;
    const int64_t W = plan->img.width, H = plan->img.height;
    const InterleaveSteps &steps = INTERLEAVE_STEPS[N == 1
	    ? INTERLEAVE_PIXEL : interleave];
    SampleStrides *st = &plan->strides;
    const int64_t channelStep = stepOf(steps.channel, S, W, H, N);

    for (int c = 0; c < 4; c++) {
	st->channelAt[c] = c < N && N > 1 ? ORDER_PLACES[order][c]
		* channelStep : 0;
    }
    st->pixelStep = stepOf(steps.pixel, S, W, H, N);
    st->rowStep = stepOf(steps.row, S, W, H, N);
    st->lastPixelEnd = (W - 1) * st->pixelStep + S;
    plan->frameBytes = SaturatedProduct(plan->rowBytes, H);

    /* Packed samples (one channel) are a row's run of bytes, unpacked by
     * the gather: no step from a sample to the next. */
    const SampleType &type = SampleTypeOf(plan->img.pixelType);

    if (type.packing != PACK_NONE) {
	st->pixelStep = 0;
	st->rowStep = StoredRowBytes(type, W, 1);
	st->lastPixelEnd = st->rowStep;
	plan->frameBytes = SaturatedProduct(st->rowStep, H);
    }
    st->frameStep = plan->frameBytes < INT64_MAX - frameGap
	    ? plan->frameBytes + frameGap : INT64_MAX;

    bool inOrder = st->pixelStep == N * S;

    /* An image without pixels keeps any channel count: at most the four
     * channels the strides have room for are looked at. */
    for (int c = 0; c < N && c < 4; c++) {
	inOrder = inOrder && st->channelAt[c] == c * S;
    }
    plan->pixelRows = inOrder && st->rowStep == plan->rowBytes
	    && type.packing == PACK_NONE;

    /* The channels' runs of a row lie within the row's step. */
    bool within = true;

    for (int c = 0; c < N && c < 4; c++) {
	within = within && st->channelAt[c] + st->lastPixelEnd
		<= st->rowStep;
    }
    plan->oneSpan = within;
}

/*
 * decimateStrides --
 *	Makes the plan's image the overview of every n-th row and column of
 *	the frame (columns 0, n, 2n, ..., rows 0, n, 2n, ... from the top):
 *	ceil(W / n) x ceil(H / n) pixels whose strides are the frame's times
 *	n, its first stored row the lowest picked row for bottom-up data.
 *	The frame's step stays that of the whole frame.
 */

static void
decimateStrides(ReadPlan *plan, int64_t n)
{
    SampleStrides *st = &plan->strides;
    const int64_t W = plan->img.width, H = plan->img.height;
    const int64_t w = (W + n - 1) / n, h = (H + n - 1) / n;
    const int64_t firstRow = plan->topDown ? 0 : H - 1 - (h - 1) * n;
    const int64_t S = plan->sampleBytes, N = plan->img.nChans;

    const int64_t shift = firstRow * st->rowStep;

    for (int c = 0; c < 4; c++) {
	st->channelAt[c] += c < N ? shift : 0;
    }
    st->pixelStep *= n;
    st->rowStep *= n;
    st->lastPixelEnd = w > 0 ? (w - 1) * st->pixelStep + S : S;
    plan->img.width = (int32_t) w;
    plan->img.height = (int32_t) h;
    plan->rowBytes = w * N * S;
    plan->pixelRows = false;
    plan->oneSpan = true;
    for (int c = 0; c < N && c < 4; c++) {
	plan->oneSpan = plan->oneSpan && st->channelAt[c] - shift
		+ st->lastPixelEnd <= st->rowStep;
    }
}

/*
 * placeRegion --
 *	Makes the region of an image of H rows the w x h pixels at (x, y):
 *	its first stored row, where its top row's first sample lies and the
 *	step to the row below it.
 */

static void
placeRegion(ReadPlan *plan, int64_t H, int64_t x, int64_t y, int64_t w,
	int64_t h)
{
    plan->srcX = x;
    plan->srcY = y;
    plan->width = w;
    plan->height = h;
    plan->firstStored = plan->topDown ? y : H - y - h;
    plan->regionRowStep = plan->topDown ? plan->strides.rowStep
	    : -plan->strides.rowStep;
    plan->regionAt = (plan->topDown ? y : H - 1 - y)
	    * plan->strides.rowStep + x * plan->strides.pixelStep;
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
    placeRegion(plan, H, srcX, srcY, w, h);
    plan->destX = destX;
    plan->destY = destY;
    return TCL_OK;
}

/*
 * planFrame --
 *	Where the frame read begins: -offset plus -index frames of the
 *	image's size and their gaps after the header's end (or the data's
 *	start), and how
 *	many frames begin before the end of data whose size is known (files,
 *	bytes; of base64 text only a bound is known before it is decoded). A
 *	frame other than the first that begins at or past that end is
 *	refused; the first never is (data that end early are no error).
 */

static int
planFrame(Tcl_Interp *interp, DataHandle *handle, const FormatOpts *opts,
	ReadPlan *plan)
{
    const int64_t frameStep = plan->strides.frameStep;
    const int64_t known = BytesLeft(handle);
    int64_t frameSkip = 0;

    plan->frames = -1;
    plan->bytesFromFrame = -1;
    if (__builtin_mul_overflow(opts->frameIndex, frameStep, &frameSkip)
	    || __builtin_add_overflow(opts->offset, frameSkip, &plan->skip)) {
	plan->skip = INT64_MAX;
    }
    if (known < 0) {
	return TCL_OK;
    }
    plan->bytesFromFrame = known > plan->skip ? known - plan->skip : 0;

    /* Past the end is as far as a read there needs to go. */
    plan->skip = plan->skip < known ? plan->skip : known;
    if (handle->mode == MODE_STRING_READ) {
	return TCL_OK;
    }

    const int64_t after = known > opts->offset ? known - opts->offset : 0;

    plan->frames = after / frameStep + (after % frameStep != 0);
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
 * planYuv --
 *	A YUV frame read as 8-bit RGB, or as 8-bit grey where its Y alone
 *	is asked for: byte channels in the photo, the frame's bytes those of
 *	its planes.
 */

static void
planYuv(const FormatOpts *opts, ReadPlan *plan)
{
    RawImage *img = &plan->img;
    const YuvFrame frame = YuvFrameOf(opts->yuv, img->width, img->height);

    img->nChans = opts->yuvLuma ? 1 : 3;
    img->pixelType = TYPE_BYTE;
    plan->sampleBytes = 1;
    plan->rowBytes = img->nChans * (int64_t) img->width;
    planStrides(plan, INTERLEAVE_PIXEL, ORDER_RGB, opts->frameGap);
    plan->frameBytes = frame.bytes;
    plan->strides.frameStep = frame.bytes < INT64_MAX - opts->frameGap
	    ? frame.bytes + opts->frameGap : INT64_MAX;
    plan->pixelRows = false;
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
    int readError = 0;
    const bool matched = MatchHeader(interp, handle, opts, img,
	    &readError) != 0;

    /* The report of a refused header shows the default layout. */
    if (!matched) {
	*img = defaultImage();
    }
    plan->width = plan->height = 0;
    plan->decimate = 1;
    plan->meanBlock = 1;
    plan->fullWidth = plan->fullHeight = 0;
    plan->skip = 0;
    plan->frames = -1;
    plan->bytesFromFrame = -1;

    const int64_t W = matched ? img->width : 0;
    const int64_t H = matched ? img->height : 0;
    const int64_t N = img->nChans;

    if (opts->verbose) {
	printVupInfo(img, opts, name, "Reading image:");
	printReadLayout(img, opts);
    }

    /* Refused here after the match accepted it (data read through a pipe,
     * whose header the match consumed, or changed since): an error, its
     * messages and code left by CommonMatch. */
    if (!matched) {
	return readError != 0 ? ReadError(interp, name, readError)
		: TCL_ERROR;
    }
    if (opts->yuv == YUV_NONE && W > 0 && H > 0 && N != 1 && N != 3
	    && N != 4) {
	return channelCountError(interp, N);
    }
    if (opts->yuv == YUV_NONE && N != 1
	    && SampleTypeOf(img->pixelType).packing != PACK_NONE) {
	char text[32];

	snprintf(text, sizeof(text), "%lld", (long long) N);
	return rawError(interp, VUPRAW_CHANNELS, "pixel type \"",
		layoutWordOf(pixelTypeWords, img->pixelType, "raw10"),
		"\" needs one-channel data: the image has ", text,
		" channels", (char *) NULL);
    }
    if (opts->yuv == YUV_NONE && N == 3
	    && ORDER_PLACES[opts->order][3] != 3) {
	return rawError(interp, VUPRAW_CHANNELS, "order \"",
		layoutWordOf(orderWords, opts->order, "argb"),
		"\" needs four-channel data: the image has 3 channels",
		(char *) NULL);
    }

    plan->topDown = img->scanOrder == TOP_DOWN;
    plan->sampleBytes = SampleBytes(img->pixelType);
    plan->rowBytes = W * N * plan->sampleBytes;
    planStrides(plan, opts->interleave, opts->order, opts->frameGap);
    if (opts->yuv != YUV_NONE) {
	planYuv(opts, plan);
    }
    const bool mean = opts->decimate > 1
	    && opts->decimateWay == DECIMATE_MEAN;
    const int64_t n = opts->decimate;

    plan->decimate = mean ? 1 : n;
    plan->meanBlock = mean ? n : 1;
    plan->fullWidth = W;
    plan->fullHeight = H;

    /* A YUV frame and packed samples are refused picking by the read. */
    if (!mean && n > 1 && opts->yuv == YUV_NONE
	    && SampleTypeOf(img->pixelType).packing == PACK_NONE) {
	decimateStrides(plan, n);
    }

    /* An averaging overview's region is given in its pixels and read as
     * the frame's blocks under it. */
    if (clipRegion(interp, mean ? (W + n - 1) / n : img->width, mean
	    ? (H + n - 1) / n : img->height, img->nChans, destX, destY, width,
	    height, srcX, srcY, plan) != TCL_OK) {
	return TCL_ERROR;
    }
    if (mean && plan->height > 0) {
	const int64_t x = plan->srcX * n, y = plan->srcY * n;
	const int64_t right = (plan->srcX + plan->width) * n;
	const int64_t bottom = (plan->srcY + plan->height) * n;

	placeRegion(plan, H, x, y, (right < W ? right : W) - x,
		(bottom < H ? bottom : H) - y);
    }
    if (plan->height == 0 || planFrame(interp, handle, opts, plan) != TCL_OK) {
	return plan->height == 0 ? TCL_OK : TCL_ERROR;
    }

    const int pixelType = img->pixelType;

    /* Packed samples unpack in the host's order: their bytes have none. */
    plan->swap = img->byteOrder != hostByteOrder() && plan->sampleBytes > 1
	    && SampleTypeOf(pixelType).packing == PACK_NONE;
    plan->asStored = opts->nomap && opts->yuv == YUV_NONE
	    && pixelType == TYPE_BYTE && plan->topDown && plan->pixelRows
	    && width == W && height == H && srcX == 0 && srcY == 0
	    && opts->decimate == 1;

    /* Byte data only need the check, and gamma 1.0 always passes it. */
    plan->gammaAccepted = true;
    if (!plan->asStored && (pixelType != TYPE_BYTE || opts->gamma != 1.0f)) {
	plan->gammaAccepted = GammaAccepted(opts->gamma);
	if (!plan->gammaAccepted) {
	    printGammaRefusal(opts->gamma);
	}
    }

    /* Statistics are gathered only where they are shown or used. */
    const bool rangeGiven = MapRangeGiven(opts);

    plan->reportStats = opts->verbose && !opts->nomap;
    plan->stats = !opts->nomap && opts->yuv == YUV_NONE
	    && (plan->reportStats || (pixelType != TYPE_BYTE && !rangeGiven));
    plan->countsFirst = opts->transfer == TRANSFER_HISTEQ
	    && opts->yuv == YUV_NONE && pixelType != TYPE_BYTE;
    return TCL_OK;
}
