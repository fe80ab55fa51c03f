/*
 * examineStats.h --
 *
 *	The statistics part of ::vup::raw::inspect: the data read as a read
 *	with the same options reads them, up to the range it maps from.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_EXAMINESTATS_H
#define VUPRAW_EXAMINESTATS_H

#include "commandArgs.h"

/*
 * PutInspectStatistics --
 *	Reads the data from their start (the stream rewound) and puts into
 *	dict: min, max, nan and inf (one value per channel; min and max
 *	empty for a channel without a sample that is not NaN), range (a
 *	pair per channel, empty where a read's own range saw no sample) and
 *	gamma as a read maps, with -histogram the
 *	counts (a list per channel), all over the -from region. TCL_ERROR
 *	with a message.
 */

int PutInspectStatistics(Tcl_Interp *interp, CommandData *cmd,
	Tcl_Obj *dict);

#endif /* VUPRAW_EXAMINESTATS_H */
