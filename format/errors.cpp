/*
 * errors.cpp --
 *
 *	Messages and error codes of the format's errors.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "errors.h"

#include <stdarg.h>
#include <stdio.h>

int
rawErrorObj(Tcl_Interp *interp, const char *kind, Tcl_Obj *msg)
{
    Tcl_IncrRefCount(msg);
    Tcl_AppendResult(interp, Tcl_GetString(msg), (char *) NULL);
    Tcl_DecrRefCount(msg);
    Tcl_SetErrorCode(interp, "VUPRAW", kind, (char *) NULL);
    return TCL_ERROR;
}

int
rawError(Tcl_Interp *interp, const char *kind, ...)
{
    Tcl_Obj *msg = Tcl_NewObj();
    va_list pieces;

    va_start(pieces, kind);
    for (const char *p = va_arg(pieces, const char *); p != NULL;
	    p = va_arg(pieces, const char *)) {
	Tcl_AppendToObj(msg, p, -1);
    }
    va_end(pieces);
    return rawErrorObj(interp, kind, msg);
}

int
channelCountError(Tcl_Interp *interp, int64_t count)
{
    char text[32];

    snprintf(text, sizeof(text), "%lld", (long long) count);
    return rawError(interp, VUPRAW_CHANNELS, "invalid channel count \"", text,
	    "\": should be 1, 3 or 4", (char *) NULL);
}

int
rowMemoryError(Tcl_Interp *interp)
{
    return rawError(interp, VUPRAW_MEMORY,
	    "not enough memory for a row of the raw image", (char *) NULL);
}
