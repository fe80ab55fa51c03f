/*
 * blockMeans.h --
 *
 *	The stage an averaging overview (-decimate {N mean}) takes before its
 *	mapping: the frame's rows under the region read once a pass, a chunk
 *	at a time on the workers, each N x N block summed into one sample of
 *	the data's type (integers exactly, rounded half up; float samples in
 *	double, NaN samples left out), which the read then maps as any
 *	pixel rows.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_BLOCKMEANS_H
#define VUPRAW_BLOCKMEANS_H

#include "readPlan.h"
#include "rowSource.h"
#include "settings.h"
#include "../workers/workers.h"

/* Overviews of fewer bytes are made once and kept (unless the settings
 * bound held rasters otherwise), so that a read that passes over them
 * twice (its own range) averages once. */
constexpr int64_t KEPT_MEANS_BYTES = 8 << 20;

/*
 * AverageRegion --
 *	For the plan of an averaging overview (meanBlock N > 1, its region
 *	the frame's pixels under the overview's): makes means the plan of
 *	the overview's ceil(width / N) x ceil(height / N) pixels (pixel rows
 *	of the data's type in host order, stored in the data's scan order,
 *	put where the plan puts its region, with its statistics' needs) and
 *	source a source that makes them from the frame's rows. A block at
 *	the frame's right or bottom edge is the mean of what it holds; where
 *	the data end, of its rows that arrived whole (a block without any
 *	did not arrive). TCL_OK, or TCL_ERROR with a message (memory, a
 *	failed read).
 */

int AverageRegion(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const Settings *settings, Workers *workers,
	ReadPlan *means, RowSource *source);

/*
 * MeanOfSum --
 *	The mean of count >= 1 integers whose sum is sum, rounded half up
 *	(towards +infinity at a half: -2.5 gives -2).
 */

template <typename Wide>
inline Wide
MeanOfSum(Wide sum, int64_t count)
{
    const Wide num = 2 * sum + count, den = 2 * (Wide) count;
    Wide q = num / den;

    return q * den > num ? q - 1 : q;
}

#endif /* VUPRAW_BLOCKMEANS_H */
