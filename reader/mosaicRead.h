/*
 * mosaicRead.h --
 *
 *	The stage a read of one-channel sensor data under a colour filter
 *	takes before its mapping: the region and the filter's margin read
 *	from the data and held, padded, in memory; demosaiced into RGB pixels
 *	a few rows at a time on the read's threads as they map and put
 *	them, as they do a file's rows (and a chunk at a time before, where
 *	the own range needs their extremes).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_MOSAICREAD_H
#define VUPRAW_MOSAICREAD_H

#include "readPlan.h"
#include "rowSource.h"
#include "settings.h"
#include "../workers/workers.h"

/*
 * DemosaicRegion --
 *	For the plan of data the options give a colour filter: checks they
 *	are one channel of integer samples, reads the plan's region and its
 *	margin (mirrored where the image ends), and makes rgb the plan of
 *	the region's RGB pixels (top-down pixel rows of the data's type in
 *	host order, at the plan's destination) and source a source that
 *	demosaics them a chunk at a time. TCL_OK, or TCL_ERROR with a message (refused
 *	data, memory, a failed read).
 */

int DemosaicRegion(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const FormatOpts *opts, const Settings *settings,
	Workers *workers, ReadPlan *rgb, RowSource *source);

#endif /* VUPRAW_MOSAICREAD_H */
