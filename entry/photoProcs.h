/*
 * photoProcs.h --
 *
 *	Tk's six procedures of the "raw" photo image format.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_PHOTOPROCS_H
#define VUPRAW_PHOTOPROCS_H

#include <tcl.h>
#include <tk.h>

int ChnMatch(Tcl_Channel chan, const char *fileName, Tcl_Obj *format,
	int *widthPtr, int *heightPtr, Tcl_Interp *interp);
int ObjMatch(Tcl_Obj *dataObj, Tcl_Obj *format, int *widthPtr,
	int *heightPtr, Tcl_Interp *interp);
int ChnRead(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
	Tcl_Obj *format, Tk_PhotoHandle imageHandle, int destX, int destY,
	int width, int height, int srcX, int srcY);
int ObjRead(Tcl_Interp *interp, Tcl_Obj *dataObj, Tcl_Obj *format,
	Tk_PhotoHandle imageHandle, int destX, int destY, int width,
	int height, int srcX, int srcY);
int ChnWrite(Tcl_Interp *interp, const char *fileName, Tcl_Obj *format,
	Tk_PhotoImageBlock *blockPtr);
int StringWrite(Tcl_Interp *interp, Tcl_Obj *format,
	Tk_PhotoImageBlock *blockPtr);

#endif /* VUPRAW_PHOTOPROCS_H */
