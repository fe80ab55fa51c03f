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

#include "../reader/rawRead.h"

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

/*
 * ReadChannel, ReadObj --
 *	The read procedures' bodies; outcome (when not NULL) is filled after a
 *	read that put a region (Tk 9's metadata).
 */

int ReadChannel(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
	Tcl_Obj *format, Tk_PhotoHandle imageHandle, int destX, int destY,
	int width, int height, int srcX, int srcY, ReadOutcome *outcome);
int ReadObj(Tcl_Interp *interp, Tcl_Obj *dataObj, Tcl_Obj *format,
	Tk_PhotoHandle imageHandle, int destX, int destY, int width,
	int height, int srcX, int srcY, ReadOutcome *outcome);

/*
 * StringDataHandle --
 *	The stream over string data as the read procedures make it: base64
 *	unless -uuencode is off or the data begin with the header. TCL_ERROR
 *	with the reason when the data cannot be read so.
 */

int StringDataHandle(Tcl_Interp *interp, Tcl_Obj *dataObj, bool uuencode,
	DataHandle *handle);

#if TK_MAJOR_VERSION >= 9
/* The same six for Tk 9's metadata interface (metadataProcs.cpp). */
extern const Tk_PhotoImageFormatVersion3 rawFormatVersion3;
#endif

#endif /* VUPRAW_PHOTOPROCS_H */
