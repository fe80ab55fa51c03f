/*
 * ownRange.h --
 *
 *	The own range of a read as -range and -clip shape it: from the
 *	channels' finite extremes gathered by the first pass (NaN and
 *	infinities left out), one range over all channels, and ranges cut at
 *	exact ranks of the finite samples so that a few outliers (a hot
 *	pixel) do not set them.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_OWNRANGE_H
#define VUPRAW_OWNRANGE_H

#include "rowSource.h"

/*
 * OwnRangeApplies --
 *	Whether the read maps from its own range: samples that are mapped,
 *	neither -nomap nor -min/-max given.
 */

bool OwnRangeApplies(const FormatOpts *opts, int pixelType);

/*
 * ShapeOwnRange --
 *	Where the own range applies: with -clip above 0 the extremes become
 *	the k-th smallest and k-th largest finite sample (per channel, or over all
 *	with -range all), found in passes over the source's rows; with
 *	-range all every channel gets the lowest minimum and the highest
 *	maximum; with -zscale the zscale limits of samples taken at a
 *	stride (in place of -clip). A channel without a finite sample keeps
 *	what the first pass left. TCL_OK, or TCL_ERROR with the message of a failed
 *	read or of memory that cannot be had.
 */

int ShapeOwnRange(Tcl_Interp *interp, RowSource *source,
	const FormatOpts *opts, ChannelRange *range);

#endif /* VUPRAW_OWNRANGE_H */
