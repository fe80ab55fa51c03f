/*
 * rawWrite.h --
 *
 *	The write side of the "raw" format: Tk's write procedures for files
 *	and string data, and the shared writer.
 */

#ifndef VUPRAW_RAWWRITE_H
#define VUPRAW_RAWWRITE_H

#include "../base/tkvupBase.h"

int ChnWrite(Tcl_Interp *interp, const char *fileName, Tcl_Obj *format,
	Tk_PhotoImageBlock *blockPtr);
int StringWrite(Tcl_Interp *interp, Tcl_Obj *format,
	Tk_PhotoImageBlock *blockPtr);
int CommonWrite(Tcl_Interp *interp, const char *name, Tcl_Obj *format,
	DataHandle *handle, Tk_PhotoImageBlock *blockPtr);

#endif /* VUPRAW_RAWWRITE_H */
