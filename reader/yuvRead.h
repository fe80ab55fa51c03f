/*
 * yuvRead.h --
 *
 *	The read of a YUV video frame's region: its planes' rows read at once
 *	(a plain file at its offsets, other data held whole, read forward
 *	once), made RGB rows by the colour stage in bands on the workers
 *	while the calling thread puts them.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_YUVREAD_H
#define VUPRAW_YUVREAD_H

#include "readPlan.h"
#include "settings.h"
#include "../workers/workers.h"

/*
 * PutYuvRegion --
 *	Puts the plan's region of the YUV frame (opts->yuv, matrix and
 *	range) into the photo, as RGB, or as grey (through the colour map of
 *	opts->lut) where its Y alone is asked for: a row of which some byte
 *	did not arrive is black. TCL_OK, or TCL_ERROR with the message of a failed read, of
 *	memory that cannot be had or of Tk.
 */

int PutYuvRegion(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const FormatOpts *opts, const Settings *settings,
	Workers *workers, Tk_PhotoHandle photo);

#endif /* VUPRAW_YUVREAD_H */
