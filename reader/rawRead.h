/*
 * rawRead.h --
 *
 *	The read side of the "raw" format: Tk's read procedures and the
 *	shared driver.
 */

#ifndef VUPRAW_RAWREAD_H
#define VUPRAW_RAWREAD_H

#include "../base/tkvupBase.h"

int ChnRead(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
	Tcl_Obj *format, Tk_PhotoHandle imageHandle, int destX, int destY,
	int width, int height, int srcX, int srcY);
int ObjRead(Tcl_Interp *interp, Tcl_Obj *dataObj, Tcl_Obj *format,
	Tk_PhotoHandle imageHandle, int destX, int destY, int width,
	int height, int srcX, int srcY);
int CommonRead(Tcl_Interp *interp, DataHandle *handle, const char *name,
	Tcl_Obj *format, Tk_PhotoHandle imageHandle, int destX, int destY,
	int width, int height, int srcX, int srcY);

#endif /* VUPRAW_RAWREAD_H */
