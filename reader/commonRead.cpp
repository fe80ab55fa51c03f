/*
 * commonRead.cpp --
 *
 *	The read driver, one road for every read: plan the region, open the
 *	row source, gather the statistics where the range needs them, fix
 *	the range, prepare the map, and put the region into the photo.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rawRead.h"
#include "blockMeans.h"
#include "mosaicRead.h"
#include "putRegion.h"
#include "histEqPass.h"
#include "ownRange.h"
#include "readPlan.h"
#include "rowSource.h"
#include "yuvRead.h"
#include "../tonemap/colourMaps.h"
#include "../tonemap/toneMap.h"
#include "../tonemap/transfer.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"
#include "../format/sampleTypes.h"
#include "../format/report.h"

#include <stdio.h>

namespace {

/* Frees a sample map when the read ends. */
struct SampleMapGuard {
    SampleMap *map = NULL;	/* the read's map, or NULL */
    ~SampleMapGuard() { if (map != NULL) FreeSampleMap(map); }
};

/*
 * describe --
 *	The outcome of a read that put its region: layout (of the plan's
 *	data; shown the plan of the pixels mapped, the demosaiced ones of a
 *	mosaic), range (and whether it is one: fromStatistics says where it
 *	came from), gamma, and whether the frame is all there where
 *	sizeExact says the data's size is known exactly.
 */

void
describe(const ReadPlan *plan, const ReadPlan *shown, const FormatOpts *opts,
	const ChannelRange *range, bool fromStatistics, bool sizeExact,
	ReadOutcome *outcome)
{
    const RawImage *img = &plan->img;

    outcome->img = *img;
    outcome->img.width = (int32_t) plan->fullWidth;
    outcome->img.height = (int32_t) plan->fullHeight;
    outcome->header = opts->useHeader;
    outcome->mapped = img->pixelType != TYPE_BYTE && !opts->nomap;
    outcome->ranged = img->pixelType != TYPE_BYTE ? shown->img.nChans : 0;
    for (int c = 0; c < 4; c++) {
	bool in = c < outcome->ranged;

	outcome->min[c] = in ? range->min[c] : 0.0;
	outcome->max[c] = in ? range->max[c] : 0.0;
    }
    outcome->gamma = plan->gammaAccepted ? opts->gamma : 1.0f;
    outcome->offset = opts->offset;
    outcome->index = opts->frameIndex;
    outcome->interleave = opts->interleave;
    outcome->order = img->nChans > 1 ? opts->order : ORDER_RGB;
    outcome->frameGap = opts->frameGap;
    outcome->mosaic = opts->mosaic;
    outcome->demosaic = opts->demosaic;
    outcome->frames = sizeExact ? plan->frames : -1;
    /* Base64 text tells only an upper bound of its bytes. */
    outcome->complete = plan->bytesFromFrame < 0 || !sizeExact ? -1
	    : plan->bytesFromFrame >= plan->frameBytes;
    outcome->ownRange = fromStatistics;
    outcome->rangeOf = opts->rangeOf;
    outcome->clip = opts->clip;
    outcome->zscale = opts->zscale;
    outcome->lut = img->nChans == 1 ? opts->lut : LUT_GREY;
    outcome->transfer = opts->transfer;
    outcome->transferParam = opts->transferParam;
    outcome->yuv = opts->yuv;
    outcome->yuvLuma = opts->yuvLuma;
    outcome->yuvMatrix = opts->yuvMatrix;
    outcome->yuvRange = opts->yuvRange;

    /* A channel whose statistics saw no sample keeps min above max. */
    outcome->rangeKnown = true;
    for (int c = 0; fromStatistics && c < outcome->ranged; c++) {
	outcome->rangeKnown = outcome->rangeKnown
		&& outcome->min[c] <= outcome->max[c];
    }
}

/*
 * ColourPassOf --
 *	Whether one-channel data go through a colour pass (a map other than
 *	grey, or NaN samples of float data painted), and that pass.
 */

bool
ColourPassOf(const FormatOpts *opts, const RawImage *img, ColourPass *pass)
{
    FillColourPass(opts->lut, opts->nanGiven ? opts->nanColour : NULL,
	    img->pixelType, pass);
    return img->nChans == 1 && (opts->lut != LUT_GREY || pass->paintNan);
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * CommonRead --
 *
 *	Reads the region (srcX, srcY, width, height) of the raw data at the
 *	handle into the photo at (destX, destY), as the options say.
 *
 * Results:
 *	TCL_OK also when the data end early or the region lies outside the
 *	image; TCL_ERROR with a message for a header refused (after Tk's
 *	match accepted it), a channel count other than 1, 3 or 4, a region
 *	too large for a photo, memory that cannot be had, a failed read of
 *	the data (its POSIX error code), or a failed expansion or put.
 *
 * Side effects:
 *	Consumes the data from the handle; may print the report and the
 *	statistics lines; expands the photo and puts the region's pixels;
 *	fills *outcome (when given) after a read that put a region.
 *
 *----------------------------------------------------------------------
 */

int
CommonRead(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const FormatOpts *opts, const Settings *settings,
	Tk_PhotoHandle imageHandle, int destX, int destY, int width,
	int height, int srcX, int srcY, ReadOutcome *outcome)
{
    ReadPlan plan;

    if (PlanRead(interp, handle, name, opts, destX, destY, width, height,
	    srcX, srcY, &plan) != TCL_OK) {
	return TCL_ERROR;
    }
    if (plan.height == 0) {
	return TCL_OK;
    }
    const bool mosaic = opts->mosaic != MOSAIC_NONE;

    if ((plan.img.nChans != 1 || mosaic) && opts->lut != LUT_GREY) {
	char count[16];

	snprintf(count, sizeof(count), "%d", mosaic ? 3 : (int) plan.img.nChans);
	return rawError(interp, VUPRAW_OPTION, "colour map \"",
		layoutWordOf(lutWords, opts->lut, "grey"),
		"\" needs one-channel data: ", mosaic ? "a demosaiced image"
		: "the image", " has ", count, " channels", (char *) NULL);
    }

    /* A mosaic's picked or averaged samples are no mosaic, nor are a
     * YUV frame's its planes' samples; packed samples have no strides to
     * pick by, but average as their unpacked rows. */
    const bool packed = SampleTypeOf(plan.img.pixelType).packing != PACK_NONE
	    && plan.meanBlock == 1;

    if (opts->decimate > 1 && (mosaic || opts->yuv != YUV_NONE || packed)) {
	return rawError(interp, VUPRAW_OPTION, "an overview (-decimate) of ",
		mosaic ? "a mosaic is not read: give -decimate 1 or -mosaic none"
		: packed ? "packed samples is not read by picking: give "
		"-decimate 1 or {N mean}"
		: "a YUV frame is not read: give -decimate 1", (char *) NULL);
    }

    /* Demosaiced, averaged and YUV reads take the ceiling from 1 Mpx on;
     * the others are limited below once their row source is open. */
    Workers workers(mosaic || opts->yuv != YUV_NONE || plan.meanBlock > 1
	    || settings->threadsMinPixels >= 0
	    ? ThreadsForRead((int64_t) plan.img.width * plan.img.height,
	    settings->threads, settings->threadsMinPixels)
	    : MAX_THREADS);
    RowSource source;
    ChannelRange range;
    bool complete;
    /* What is mapped and put: the data's rows, a mosaic's RGB pixels, or
     * an averaging overview's means. */
    const bool mean = plan.meanBlock > 1;
    ReadPlan made;
    const ReadPlan *shown = mosaic || mean ? &made : &plan;
    const RawImage *img = &shown->img;

    if (opts->yuv != YUV_NONE) {
	if (PutYuvRegion(interp, handle, name, &plan, opts, settings,
		&workers, imageHandle) != TCL_OK) {
	    return TCL_ERROR;
	}
	if (outcome != NULL) {
	    StartRange(&range, TYPE_BYTE);
	    describe(&plan, &plan, opts, &range, false,
		    handle->mode != MODE_STRING_READ, outcome);
	}
	return TCL_OK;
    }

    if ((mosaic ? DemosaicRegion(interp, handle, name, &plan, opts, settings,
	    &workers, &made, &source) : mean ? AverageRegion(interp, handle,
	    name, &plan, settings, &workers, &made, &source)
	    : OpenRowSource(interp, handle, name, &plan, settings, &workers,
	    &source)) != TCL_OK) {
	return TCL_ERROR;
    }

    /* The count asked (or the default) is a ceiling: a read uses the
     * threads its work pays for, unless a test asks for helpers from a
     * size on (VUPRAW_THREADS_MIN_PIXELS). */
    if (!mosaic && !mean && settings->threadsMinPixels < 0) {
	const ReadWork work = WorkOfRows(&source);

	LimitThreads(&workers, ThreadsOfWork(&work, settings->threads));
    }
    if (FirstPass(interp, &source, shown->stats, &range, &complete)
	    != TCL_OK) {
	return TCL_ERROR;
    }
    const bool printsFloat = SampleTypeOf(img->pixelType).printsFloat;

    if (shown->reportStats && shown->stats && complete) {
	printStatistics(range.min, range.max, img->nChans, printsFloat);
    }

    if (ShapeOwnRange(interp, &source, opts, &range) != TCL_OK) {
	return TCL_ERROR;
    }
    if (opts->verbose && OwnRangeApplies(opts, img->pixelType)
	    && (opts->clip > 0.0 || opts->rangeOf == RANGE_ALL
	    || opts->zscale)) {
	printMappedRange(range.min, range.max, img->nChans, printsFloat);
    }

    const bool fromStatistics = SetMapRange(opts, img->nChans, &range);

    SampleMapGuard mapGuard;
    EqCounts eq;

    if (img->pixelType != TYPE_BYTE) {
	Transfer transfer = MakeTransfer(opts->transfer, opts->transferParam);

	/* histeq counts the samples over the range just fixed. */
	if (opts->transfer == TRANSFER_HISTEQ) {
	    if (CountForHistEq(interp, &source, opts, &range, &eq) != TCL_OK) {
		return TCL_ERROR;
	    }
	    transfer.counts = &eq;
	}

	mapGuard.map = PrepareSampleMap(img->pixelType, img->nChans, &range,
		opts->gamma, settings->avx2, &transfer);
	if (mapGuard.map == NULL) {
	    return rawError(interp, VUPRAW_MEMORY,
		    "not enough memory to map the raw image", (char *) NULL);
	}
    }
    ColourPass colour;
    const bool coloured = ColourPassOf(opts, img, &colour);

    if (PutRegion(interp, imageHandle, shown, &source, mapGuard.map,
	    &workers, coloured ? &colour : NULL) != TCL_OK) {
	return TCL_ERROR;
    }
    if (outcome != NULL) {
	describe(&plan, shown, opts, &range, fromStatistics,
		handle->mode != MODE_STRING_READ, outcome);
    }
    return TCL_OK;
}
