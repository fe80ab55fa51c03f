/*
 * rawMatch.h --
 *
 *	Reading the seven-line header and answering Tk's match calls.
 */

#ifndef VUPRAW_RAWMATCH_H
#define VUPRAW_RAWMATCH_H

#include "../base/tkvupBase.h"
#include "rawImage.h"

enum { HEADER_LINE_SIZE = 100 };

int readHeaderLine(Tcl_Interp *interp, DataHandle *handle,
	char line[HEADER_LINE_SIZE]);
int CommonMatch(Tcl_Interp *interp, DataHandle *handle, Tcl_Obj *format,
	int *widthPtr, int *heightPtr, RawImage *img);

/* Tk's match procedures. */
int ChnMatch(Tcl_Channel chan, const char *fileName, Tcl_Obj *format,
	int *widthPtr, int *heightPtr, Tcl_Interp *interp);
int ObjMatch(Tcl_Obj *dataObj, Tcl_Obj *format, int *widthPtr,
	int *heightPtr, Tcl_Interp *interp);

/* Prepares a handle over string data as -uuencode says; TCL_ERROR when
 * the data have no bytes to read (no message: see stringData.h). */
int initObjHandle(Tcl_Obj *dataObj, bool uuencode, DataHandle *handle);

#endif /* VUPRAW_RAWMATCH_H */
