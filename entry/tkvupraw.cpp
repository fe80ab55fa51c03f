/*
 * tkvupraw.cpp --
 *
 *	Package entry of "vup::raw": binds Tcl, Tk and "vup::base" and
 *	registers the photo image format "raw".
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "photoProcs.h"
#include "../binding/baseCalls.h"
#include "../reader/settings.h"

#define VUPRAW_VERSION VUP_VERSION	/* the build's, from CMake */

/*
 * The format record handed to Tk (Tk keeps its own copy). Tk 9 gets the
 * version 3 record of metadataProcs.cpp instead, which leaves what a read
 * found in the image's -metadata. Tk 9 asks version 3 formats after all
 * others, also for a write without -format whose file's extension names
 * no format: there Tk takes the newest ordinary format that writes, and
 * "rawwrite", the writer alone under a name of its own, keeps that raw
 * data as under Tk 8.6.
 */

#if TK_MAJOR_VERSION >= 9
static const Tk_PhotoImageFormat writer = {
    "rawwrite",			/* name */
    NULL,			/* fileMatchProc: reads go to "raw" */
    NULL,			/* stringMatchProc */
    NULL,			/* fileReadProc */
    NULL,			/* stringReadProc */
    ChnWrite,			/* fileWriteProc */
    StringWrite,		/* stringWriteProc */
    NULL			/* nextPtr: Tk's to use */
};
#else
static Tk_PhotoImageFormat format = {
    (char *) "raw",		/* name */
    ChnMatch,			/* fileMatchProc */
    ObjMatch,			/* stringMatchProc */
    ChnRead,			/* fileReadProc */
    ObjRead,			/* stringReadProc */
    ChnWrite,			/* fileWriteProc */
    StringWrite,		/* stringWriteProc */
    NULL			/* nextPtr: Tk's to use */
};
#endif

/*
 *----------------------------------------------------------------------
 *
 * Tkvupraw_Init --
 *
 *	Binds the three stubs tables, reads the settings of the
 *	interpreter's reads from its environment, registers "raw" and
 *	provides the package. Each step runs only when the one before succeeded. Tcl and
 *	Tk are asked for as "8.3-": 8.3 or later of any major, Tcl/Tk 9
 *	included (a plain "8.3" means 8.x only).
 *
 * Results:
 *	TCL_OK or TCL_ERROR, with the message the failing step left.
 *
 *----------------------------------------------------------------------
 */

extern "C" DLLEXPORT int
Tkvupraw_Init(Tcl_Interp *interp)
{
    if (Tcl_InitStubs(interp, "8.3-", 0) == NULL) {
	return TCL_ERROR;
    }
    if (Tk_InitStubs(interp, "8.3-", 0) == NULL) {
	return TCL_ERROR;
    }
    if (Tkvup_InitStubs(interp, VUPRAW_VERSION, 0) == NULL) {
	return TCL_ERROR;
    }
    LoadSettings(interp);
#if TK_MAJOR_VERSION >= 9
    Tk_CreatePhotoImageFormatVersion3(&rawFormatVersion3);
    Tk_CreatePhotoImageFormat(&writer);
#else
    Tk_CreatePhotoImageFormat(&format);
#endif
    if (Tcl_PkgProvide(interp, "vup::raw", VUPRAW_VERSION) != TCL_OK) {
	return TCL_ERROR;
    }
    return TCL_OK;
}

/*
 * Tkvupraw_SafeInit --
 *	A safe interpreter gets exactly the same format.
 */

extern "C" DLLEXPORT int
Tkvupraw_SafeInit(Tcl_Interp *interp)
{
    return Tkvupraw_Init(interp);
}
