/*
 * ownRange.cpp --
 *
 *	-range all and -clip over the rows of a read.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "ownRange.h"
#include "../format/errors.h"
#include "../format/sampleTypes.h"
#include "../tonemap/rankPasses.h"
#include "../tonemap/zscale.h"

#include <math.h>

#include <string.h>
#include <new>
#include <vector>

namespace {

/* The error of memory that a search cannot have. Returns TCL_ERROR. */
int
clipMemoryError(Tcl_Interp *interp)
{
    return rawError(interp, VUPRAW_MEMORY,
	    "not enough memory to clip the range", (char *) NULL);
}

/*
 * rankPasses --
 *	Runs the passes of the searches over every stored row of the frame
 *	(one search per channel, or one over all channels), as many as the
 *	sample size needs, each run of rows counted on the read's workers.
 *	TCL_OK, or TCL_ERROR with the message of a failed read or of memory
 *	for the workers' bins that cannot be had.
 */

int
rankPasses(Tcl_Interp *interp, RowSource *source,
	std::vector<RankRange> &ranks)
{
    const ReadPlan *plan = source->plan;
    const int64_t H = plan->img.height;
    const int64_t chunk = source->chunkRows > 0 ? source->chunkRows : H;
    RankCounts counts;

    const auto due = [&ranks]() {
	bool any = false;

	for (const RankRange &r : ranks) {
	    any = any || RankRangeNeedsPass(&r);
	}
	return any;
    };

    try {
	RankCountsInit(&counts, &ranks, source->workers);
    } catch (const std::bad_alloc &) {
	return clipMemoryError(interp);
    }
    while (due()) {
	try {
	    RankCountsBegin(&counts);
	} catch (const std::bad_alloc &) {
	    return clipMemoryError(interp);
	}
	for (int64_t s = 0; s < H; s += chunk) {
	    RowRun run;

	    if (FetchRows(interp, source, s, H - s < chunk ? H - s : chunk,
		    &run) != TCL_OK) {
		return TCL_ERROR;
	    }
	    RankCountRows(&counts, run.bytes, run.rows,
		    plan->rowBytes / plan->sampleBytes, plan->img.nChans,
		    plan->sampleBytes);
	    if (run.rows < (H - s < chunk ? H - s : chunk)) {
		break;
	    }
	}
	RankCountsEnd(&counts);
    }
    LeaveRows(source);
    return TCL_OK;
}

/*
 * clipRange --
 *	The ranks' samples as the extremes: per channel, or (all) one pair
 *	for every channel.
 */

int
clipRange(Tcl_Interp *interp, RowSource *source, const FormatOpts *opts,
	ChannelRange *range)
{
    const ReadPlan *plan = source->plan;
    const SampleType &type = SampleTypeOf(plan->img.pixelType);
    const int nChans = plan->img.nChans;
    const bool all = opts->rangeOf == RANGE_ALL;
    std::vector<RankRange> ranks;

    try {
	ranks.resize(all ? 1 : (size_t) nChans);
	for (RankRange &r : ranks) {
	    RankRangeInit(&r, type.bytes, type.kind, opts->clip);
	}
    } catch (const std::bad_alloc &) {
	return clipMemoryError(interp);
    }
    if (rankPasses(interp, source, ranks) != TCL_OK) {
	return TCL_ERROR;
    }
    for (int c = 0; c < nChans; c++) {
	double lo, hi;

	/* The samples found are values of the type's precision. */
	if (RankRangeResult(&ranks[all ? 0 : (size_t) c], &lo, &hi)) {
	    range->min[c] = InRangePrecision(type, lo);
	    range->max[c] = InRangePrecision(type, hi);
	}
    }
    return TCL_OK;
}

/*
 * zscaleRange --
 *	The zscale limits of each channel (or, with -range all, of all the
 *	samples as one run of pixel after pixel): the sample at every
 *	stride-th place of the frame, stride from the count of its samples,
 *	at most the options' count of them, taken from the rows that hold
 *	them; places whose sample is not finite or whose row did not arrive
 *	are passed over. A channel without a finite sample taken keeps its
 *	range. TCL_ERROR with the message of a failed read or of memory.
 */

int
zscaleRange(Tcl_Interp *interp, RowSource *source, const FormatOpts *opts,
	ChannelRange *range)
{
    const ReadPlan *plan = source->plan;
    const SampleType &type = SampleTypeOf(plan->img.pixelType);
    const int64_t W = plan->img.width, H = plan->img.height;
    const int N = plan->img.nChans;
    const bool all = opts->rangeOf == RANGE_ALL;
    const int runs = all ? 1 : N;
    const int64_t per = all ? W * H * N : W * H;	/* places of a run */
    ZScaleParams params;

    params.samples = (int64_t) opts->zscaleArgs[0];
    params.contrast = opts->zscaleArgs[1];
    params.maxReject = opts->zscaleArgs[2];
    params.minPixels = (int64_t) opts->zscaleArgs[3];
    params.krej = opts->zscaleArgs[4];
    params.iterations = (int64_t) opts->zscaleArgs[5];

    const int64_t stride = ZScaleStride(per, params);
    const int64_t taken = (per + stride - 1) / stride < params.samples
	    ? (per + stride - 1) / stride : params.samples;

    for (int r = 0; r < runs; r++) {
	std::vector<double> samples;
	int64_t row = -1;
	RowRun run = {};

	try {
	    samples.reserve((size_t) taken);
	} catch (const std::bad_alloc &) {
	    return clipMemoryError(interp);
	}
	for (int64_t k = 0; k < taken; k++) {
	    const int64_t place = k * stride;
	    const int64_t pixel = all ? place / N : place;
	    const int channel = all ? (int) (place % N) : r;
	    const int64_t y = pixel / W, x = pixel % W;

	    if (y != row) {
		row = y;
		if (FetchRows(interp, source, y, 1, &run) != TCL_OK) {
		    return TCL_ERROR;
		}
	    }
	    if (run.rows < 1) {
		continue;
	    }

	    const unsigned char *at = run.bytes
		    + (x * N + channel) * plan->sampleBytes;
	    const double v = WithSampleValue(type, [at](auto zero) {
		decltype(zero) value;

		memcpy(&value, at, sizeof(value));
		return (double) value;
	    });

	    if (isfinite(v)) {
		samples.push_back(v);
	    }
	}

	double lo, hi;

	if (ZScaleLimits(samples, params, &lo, &hi)) {
	    for (int c = all ? 0 : r; c < (all ? N : r + 1); c++) {
		range->min[c] = InRangePrecision(type, lo);
		range->max[c] = InRangePrecision(type, hi);
	    }
	}
    }
    LeaveRows(source);
    return TCL_OK;
}

} // namespace

bool
OwnRangeApplies(const FormatOpts *opts, int pixelType)
{
    return SampleTypeOf(pixelType).map != MAP_AS_STORED && !opts->nomap
	    && !MapRangeGiven(opts);
}

/*
 *----------------------------------------------------------------------
 *
 * ShapeOwnRange --
 *
 *	See ownRange.h.
 *
 * Side effects:
 *	With -clip, reads the frame's rows again (from the held raster, or
 *	through the source) once per 16 bits of the sample size, and once
 *	to count.
 *
 *----------------------------------------------------------------------
 */

int
ShapeOwnRange(Tcl_Interp *interp, RowSource *source, const FormatOpts *opts,
	ChannelRange *range)
{
    const RawImage *img = &source->plan->img;

    if (!OwnRangeApplies(opts, img->pixelType)) {
	return TCL_OK;
    }
    if (opts->zscale) {
	return zscaleRange(interp, source, opts, range);
    }
    if (opts->clip > 0.0
	    && clipRange(interp, source, opts, range) != TCL_OK) {
	return TCL_ERROR;
    }
    if (opts->rangeOf == RANGE_ALL && opts->clip <= 0.0) {
	double lo = range->min[0], hi = range->max[0];

	for (int c = 1; c < img->nChans; c++) {
	    lo = range->min[c] < lo ? range->min[c] : lo;
	    hi = range->max[c] > hi ? range->max[c] : hi;
	}
	for (int c = 0; c < img->nChans; c++) {
	    range->min[c] = lo;
	    range->max[c] = hi;
	}
    }
    return TCL_OK;
}
