/*
 * examineStats.cpp --
 *
 *	inspect's statistics through the read's own plan, row source, first
 *	pass and range.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "examineStats.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"
#include "../format/sampleTypes.h"
#include "../reader/blockMeans.h"
#include "../reader/ownRange.h"
#include "../reader/regionStats.h"
#include "../reader/settings.h"

#include <limits.h>
#include <math.h>

namespace {

/* A sample as Tcl shows it: whole for integer types, else a double. */
Tcl_Obj *
sampleObj(double v, int pixelType)
{
    /* A given range of an integer type may be fractional or beyond any
     * sample: it is printed as given, not cut to a whole number. */
    const bool whole = SampleTypeOf(pixelType).kind != KIND_IEEE
	    && v == floor(v) && fabs(v) < 9.0e18;

    return whole ? Tcl_NewWideIntObj((Tcl_WideInt) v) : Tcl_NewDoubleObj(v);
}

/* Appends key and value to the dict. */
void
put(Tcl_Obj *dict, const char *key, Tcl_Obj *value)
{
    Tcl_DictObjPut(NULL, dict, Tcl_NewStringObj(key, -1), value);
}

/*
 * planRegion --
 *	The read's plan of the -from region (the whole image without one).
 *	TCL_ERROR with a message, also for a region outside the image.
 */

int
planRegion(Tcl_Interp *interp, CommandData *cmd, const FormatOpts *opts,
	ReadPlan *plan)
{
    const InspectAsk &a = cmd->ask;
    int x = a.fromCount > 0 ? a.from[0] : 0, y = a.fromCount > 0 ? a.from[1]
	    : 0;
    int w = INT_MAX - x, h = INT_MAX - y;

    if (a.fromCount == 4) {
	int x2 = a.from[2], y2 = a.from[3];

	x = x < x2 ? x : x2;
	y = y < y2 ? y : y2;
	w = a.from[2] > a.from[0] ? a.from[2] - a.from[0] : a.from[0]
		- a.from[2];
	h = a.from[3] > a.from[1] ? a.from[3] - a.from[1] : a.from[1]
		- a.from[3];
    }
    if (PlanRead(interp, &cmd->handle, cmd->file != NULL
	    ? Tcl_GetString(cmd->file) : "InlineData", opts, 0, 0, w, h, x, y,
	    plan) != TCL_OK) {
	return TCL_ERROR;
    }
    if (plan->height == 0) {
	return rawError(interp, VUPRAW_OPTION, "the region given with -from"
		" holds no pixel of the image", (char *) NULL);
    }
    plan->stats = true;
    plan->reportStats = false;
    return TCL_OK;
}

/*
 * putStats --
 *	The dict entries of the statistics, the map range lo..hi and gamma.
 */

void
putStats(Tcl_Obj *dict, const RegionStats &s, const double lo[4],
	const double hi[4], double gamma, int pixelType)
{
    Tcl_Obj *lists[6];

    for (Tcl_Obj *&l : lists) {
	l = Tcl_NewListObj(0, NULL);
    }
    for (int c = 0; c < s.nChans; c++) {
	const bool seen = s.min[c] <= s.max[c];
	Tcl_Obj *counts = Tcl_NewListObj(0, NULL);

	Tcl_ListObjAppendElement(NULL, lists[0], seen ? sampleObj(s.min[c],
		pixelType) : Tcl_NewObj());
	Tcl_ListObjAppendElement(NULL, lists[1], seen ? sampleObj(s.max[c],
		pixelType) : Tcl_NewObj());
	Tcl_ListObjAppendElement(NULL, lists[2], Tcl_NewWideIntObj(s.nan[c]));
	Tcl_ListObjAppendElement(NULL, lists[3], Tcl_NewWideIntObj(s.inf[c]));
	/* No range where the statistics it comes from saw no sample (its
	 * bounds are then no sample of the type at all). */
	if (lo[c] <= hi[c]) {
	    Tcl_Obj *pair[2] = {sampleObj(lo[c], pixelType),
		    sampleObj(hi[c], pixelType)};

	    Tcl_ListObjAppendElement(NULL, lists[4], Tcl_NewListObj(2, pair));
	} else {
	    Tcl_ListObjAppendElement(NULL, lists[4], Tcl_NewObj());
	}
	for (int b = 0; b < s.bins; b++) {
	    Tcl_ListObjAppendElement(NULL, counts, Tcl_NewWideIntObj(
		    (Tcl_WideInt) s.histogram[(size_t) (c * s.bins + b)]));
	}
	Tcl_ListObjAppendElement(NULL, lists[5], counts);
    }

    const char *keys[] = {"min", "max", "nan", "inf", "range", "histogram"};

    for (int k = 0; k < (s.bins > 0 ? 6 : 5); k++) {
	put(dict, keys[k], lists[k]);
    }
    if (s.bins == 0) {
	Tcl_DecrRefCount(lists[5]);
    }
    put(dict, "gamma", Tcl_NewDoubleObj(gamma));
}

/*
 * wholeFrameExtremes --
 *	Where the region is the whole frame and all of it arrived, the
 *	extremes the read's first pass gathered replace those of the region
 *	pass: the very values the read uses.
 */

void
wholeFrameExtremes(const ReadPlan &plan, const ChannelRange &frame,
	bool complete, RegionStats *s)
{
    if (!complete || plan.width != plan.img.width
	    || plan.height != plan.img.height) {
	return;
    }
    for (int c = 0; c < s->nChans; c++) {
	if (s->min[c] <= s->max[c]) {
	    s->min[c] = frame.min[c];
	    s->max[c] = frame.max[c];
	}
    }
}

/*
 * statsFirst --
 *	Whether the statistics pass gives the extremes the range comes from:
 *	the whole frame of data read again from the channel or file (held
 *	data are gathered as they load), its extremes taken as the first
 *	pass takes them. A histogram is then counted in the same pass where
 *	it is counted by value, before the range is known; else binned in a
 *	pass of its own once the range is known.
 */

bool
statsFirst(const ReadPlan &plan, const RowSource &source)
{
    return !source.holding && plan.width == plan.img.width
	    && plan.height == plan.img.height;
}

/* Whether the histogram of the plan's region is counted by value. */
bool
byValue(const ReadPlan &plan, const RowSource &source, int bins)
{
    const int threads = source.workers != NULL ? source.workers->threads : 1;

    return bins > 0 && CountedByValue(plan.img.pixelType,
	    plan.width * plan.height, threads);
}

/*
 * knownRange --
 *	Where the range the histogram is binned over does not come from the
 *	samples (8-bit ones, -min/-max, -nomap and the like): true, with it
 *	in lo and hi, so that the statistics' pass bins them too.
 */

bool
knownRange(const FormatOpts *opts, const RawImage &img, double lo[4],
	double hi[4])
{
    ChannelRange given;

    if (OwnRangeApplies(opts, img.pixelType)) {
	return false;
    }
    StartRange(&given, img.pixelType);
    SetMapRange(opts, img.nChans, &given);
    for (int c = 0; c < 4; c++) {
	lo[c] = img.pixelType == TYPE_BYTE ? 0.0 : given.min[c];
	hi[c] = img.pixelType == TYPE_BYTE ? 255.0 : given.max[c];
    }
    return true;
}

/*
 * rangeOfStats --
 *	The range the first pass gives, from the statistics of all rows of
 *	the frame: their extremes, gathered as the first pass gathers them,
 *	folded into the type's starting values as it folds them.
 */

void
rangeOfStats(const RegionStats &s, int pixelType, ChannelRange *range)
{
    StartRange(range, pixelType);
    for (int c = 0; c < s.nChans; c++) {
	range->min[c] = s.min[c] < range->min[c] ? s.min[c] : range->min[c];
	range->max[c] = s.max[c] > range->max[c] ? s.max[c] : range->max[c];
    }
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * PutInspectStatistics --
 *
 *	See examineStats.h. The range of byte samples, which a read puts
 *	as they are, is 0 to 255.
 *
 *----------------------------------------------------------------------
 */

int
PutInspectStatistics(Tcl_Interp *interp, CommandData *cmd, Tcl_Obj *dict)
{
    FormatOpts opts = cmd->opts;
    ReadPlan plan, means;

    opts.verbose = false;
    if (RewindCommandData(interp, cmd) != TCL_OK
	    || planRegion(interp, cmd, &opts, &plan) != TCL_OK) {
	return TCL_ERROR;
    }

    /* An averaging overview's statistics are those of its means. */
    const bool mean = plan.meanBlock > 1;
    const ReadPlan &shown = mean ? means : plan;
    const RawImage *img = &shown.img;
    const Settings *settings = SettingsOf(interp);
    Workers workers(ThreadsForRead((int64_t) plan.img.width * plan.img.height,
	    settings->threads, settings->threadsMinPixels));
    RowSource source;
    ChannelRange range, frame;
    RegionStats stats;
    bool complete, counted = false;

    if ((mean ? AverageRegion(interp, &cmd->handle, "InlineData", &plan,
	    settings, &workers, &means, &source) : OpenRowSource(interp,
	    &cmd->handle, "InlineData", &plan, settings, &workers, &source))
	    != TCL_OK) {
	return TCL_ERROR;
    }
    const bool valued = byValue(shown, source, cmd->ask.bins);
    double givenLo[4], givenHi[4];
    /* A histogram over a range the samples do not set: in the same pass. */
    const bool known = cmd->ask.bins > 0 && !valued
	    && knownRange(&opts, *img, givenLo, givenHi);

    if (statsFirst(shown, source)) {
	if (FirstPass(interp, &source, false, &range, &complete) != TCL_OK
		|| GatherRegionStats(interp, &source, valued || known
		? cmd->ask.bins : 0, known ? givenLo : NULL, known ? givenHi
		: NULL, &stats) != TCL_OK) {
	    return TCL_ERROR;
	}
	/* Data that end early take the first pass after all. */
	counted = complete = stats.rows == shown.height;
	if (counted) {
	    rangeOfStats(stats, img->pixelType, &range);
	}
    }
    if (!counted && FirstPass(interp, &source, true, &range, &complete)
	    != TCL_OK) {
	return TCL_ERROR;
    }
    frame = range;
    if (ShapeOwnRange(interp, &source, &opts, &range) != TCL_OK) {
	return TCL_ERROR;
    }
    SetMapRange(&opts, img->nChans, &range);

    const bool bytes = img->pixelType == TYPE_BYTE;
    double lo[4], hi[4];

    for (int c = 0; c < 4; c++) {
	lo[c] = bytes ? 0.0 : range.min[c];
	hi[c] = bytes ? 255.0 : range.max[c];
    }
    if (counted) {
	if (valued) {
	    BinRegionValues(&stats, img->pixelType, lo, hi);
	} else if (cmd->ask.bins > 0 && !known && BinRegionSamples(interp,
		&source, cmd->ask.bins, lo, hi, &stats) != TCL_OK) {
	    return TCL_ERROR;
	}
    } else if (GatherRegionStats(interp, &source, cmd->ask.bins, lo, hi,
	    &stats) != TCL_OK) {
	return TCL_ERROR;
    }
    wholeFrameExtremes(shown, frame, complete, &stats);
    putStats(dict, stats, lo, hi, plan.gammaAccepted ? opts.gamma : 1.0,
	    img->pixelType);
    /* The curve a read would take after the range, where not linear. */
    if (!bytes && opts.transfer != TRANSFER_LINEAR) {
	Tcl_Obj *t = Tcl_NewStringObj(layoutWordOf(transferWords,
		opts.transfer, "linear"), -1);

	if (opts.transferParam == opts.transferParam) {
	    t = Tcl_NewListObj(1, &t);
	    Tcl_ListObjAppendElement(NULL, t,
		    Tcl_NewDoubleObj(opts.transferParam));
	}
	put(dict, "transfer", t);
    }
    return TCL_OK;
}
