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

} // namespace

bool
OwnRangeApplies(const FormatOpts *opts, int pixelType)
{
    return SampleTypeOf(pixelType).map != MAP_AS_STORED && !opts->nomap
	    && opts->minVal == 0.0f && opts->maxVal == 0.0f;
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
