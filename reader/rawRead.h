/*
 * rawRead.h --
 *
 *	The read side of the "raw" format: the driver Tk's read procedures
 *	hand their data to.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RAWREAD_H
#define VUPRAW_RAWREAD_H

#include "../binding/baseCalls.h"
#include "../format/formatOpts.h"

int CommonRead(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const FormatOpts *opts, Tk_PhotoHandle imageHandle, int destX,
	int destY, int width, int height, int srcX, int srcY);

#endif /* VUPRAW_RAWREAD_H */
