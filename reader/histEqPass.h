/*
 * histEqPass.h --
 *
 *	The pass of -transfer histeq over a read's rows: every sample of the
 *	frame counted, once the range it is mapped from is fixed, on the
 *	read's workers.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_HISTEQPASS_H
#define VUPRAW_HISTEQPASS_H

#include "rowSource.h"
#include "../tonemap/histEq.h"

/*
 * CountForHistEq --
 *	Counts the samples of every stored row of the source's frame that
 *	arrived (a row cut by the end of the data left out) over range, one
 *	distribution per channel or, with -range all, of all channels.
 *	TCL_OK, or TCL_ERROR with the message of a failed read or of memory
 *	that cannot be had.
 */

int CountForHistEq(Tcl_Interp *interp, RowSource *source,
	const FormatOpts *opts, const ChannelRange *range, EqCounts *eq);

#endif /* VUPRAW_HISTEQPASS_H */
