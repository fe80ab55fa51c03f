/*
 * histEqPass.cpp --
 *
 *	The counting pass of -transfer histeq over the frame's rows.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "histEqPass.h"
#include "../format/errors.h"

#include <new>

int
CountForHistEq(Tcl_Interp *interp, RowSource *source, const FormatOpts *opts,
	const ChannelRange *range, EqCounts *eq)
{
    const ReadPlan *plan = source->plan;
    const int64_t H = plan->img.height;
    const int64_t chunk = source->chunkRows > 0 ? source->chunkRows : H;
    const int64_t rowSamples = plan->rowBytes / plan->sampleBytes;

    try {
	EqCountsInit(eq, plan->img.pixelType, plan->img.nChans, range,
		opts->rangeOf == RANGE_ALL, source->workers);
    } catch (const std::bad_alloc &) {
	return rawError(interp, VUPRAW_MEMORY,
		"not enough memory to equalise the histogram", (char *) NULL);
    }
    for (int64_t s = 0; s < H; s += chunk) {
	const int64_t want = H - s < chunk ? H - s : chunk;
	RowRun run;

	if (FetchRows(interp, source, s, want, &run) != TCL_OK) {
	    return TCL_ERROR;
	}
	EqCountSamples(eq, source->workers, run.bytes, run.rows * rowSamples);
	if (run.rows < want) {
	    break;
	}
    }
    EqCountsEnd(eq);
    LeaveRows(source);
    return TCL_OK;
}
