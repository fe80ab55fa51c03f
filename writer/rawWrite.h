/*
 * rawWrite.h --
 *
 *	The write side of the "raw" format: the writer Tk's write procedures
 *	hand their destination to.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RAWWRITE_H
#define VUPRAW_RAWWRITE_H

#include "../binding/baseCalls.h"
#include "../format/formatOpts.h"

/*
 * CheckWriteChannels --
 *	TCL_OK when the writer knows the options' channel count (1, 3 or 4),
 *	else TCL_ERROR with the channel-count message.
 */

int CheckWriteChannels(Tcl_Interp *interp, const FormatOpts *opts);

int CommonWrite(Tcl_Interp *interp, const char *name, const FormatOpts *opts,
	DataHandle *handle, Tk_PhotoImageBlock *blockPtr);

/*
 * WriteRawFile --
 *	Writes the block to the file fileName (created with permissions 0644
 *	less the umask) so that it replaces the file only once complete; see
 *	the base package's OpenOutputFile. TCL_OK, or TCL_ERROR with the
 *	message, the file as it was where it could be replaced whole.
 */

int WriteRawFile(Tcl_Interp *interp, const char *fileName,
	const FormatOpts *opts, Tk_PhotoImageBlock *blockPtr);

#endif /* VUPRAW_RAWWRITE_H */
