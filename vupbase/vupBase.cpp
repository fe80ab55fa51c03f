/*
 * vupBase.cpp --
 *
 *	The "vup::base" package: byte streams over channels, byte arrays and
 *	base64 text, and photo expansion and block transfer. Providing the
 *	package hands Tcl the table of these operations as client data.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "baseInternal.h"

#include <stdio.h>
#include <string.h>

/*
 *----------------------------------------------------------------------
 *
 * VupConfigureOutput --
 *
 *	Sets an output file's binary translation (which also sets the
 *	encoding that writes bytes unchanged: Tcl 9 knows no "-encoding
 *	binary") and a 64 KB buffer: Tcl's 4 KB default makes large images
 *	cost one system call per 4 KB.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with Tcl's message.
 *
 *----------------------------------------------------------------------
 */

int
VupConfigureOutput(Tcl_Interp *interp, Tcl_Channel chan)
{
    if (Tcl_SetChannelOption(interp, chan, "-translation", "binary")
	    != TCL_OK
	    || Tcl_SetChannelOption(interp, chan, "-buffersize", "65536")
	    != TCL_OK) {
	return TCL_ERROR;
    }
    return TCL_OK;
}

/*
 *----------------------------------------------------------------------
 *
 * VupOpenOutputChannel --
 *
 *	Opens (creating or truncating) a file for writing in place, with the
 *	given permissions, configured by VupConfigureOutput.
 *
 * Results:
 *	The channel, or NULL with Tcl's message in the interpreter result.
 *
 *----------------------------------------------------------------------
 */

Tcl_Channel
VupOpenOutputChannel(Tcl_Interp *interp, const char *fileName, int permissions)
{
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, fileName, "w",
	    permissions);

    if (chan == NULL) {
	return NULL;
    }
    if (VupConfigureOutput(interp, chan) != TCL_OK) {
	Tcl_Close(NULL, chan);
	return NULL;
    }
    return chan;
}

/*
 *----------------------------------------------------------------------
 *
 * VupReadBytes --
 *
 *	Reads up to count bytes from the handle's source into dest.
 *
 * Results:
 *	The number of bytes delivered: less than count at the end of the
 *	data or on a read error.
 *
 * Side effects:
 *	The handle moves past the bytes delivered.
 *
 *----------------------------------------------------------------------
 */

static int
VupReadBytes(DataHandle *handle, void *dest, int count)
{
    if (count <= 0) {
	return 0;
    }
    switch (handle->mode) {
    case MODE_CHANNEL:
	return VupReadChannel((Tcl_Channel) handle->source, (char *) dest, count);
    case MODE_BYTES:
	return VupReadMemory(handle, (unsigned char *) dest, count);
    case MODE_STRING_READ:
	return VupDecodeBase64(handle, (unsigned char *) dest, count);
    default:
	return 0;
    }
}

/*
 *----------------------------------------------------------------------
 *
 * VupWriteBytes --
 *
 *	Writes count bytes from src to the handle's destination.
 *
 * Results:
 *	The number of bytes taken; any other number than count is a failure.
 *
 *----------------------------------------------------------------------
 */

static int
VupWriteBytes(DataHandle *handle, const void *src, int count)
{
    if (count <= 0) {
	return 0;
    }
    switch (handle->mode) {
    case MODE_CHANNEL: {
	Tcl_Size put = Tcl_Write((Tcl_Channel) handle->source,
		(const char *) src, count);
	return put < 0 ? 0 : (int) put;
    }
    case MODE_STRING_WRITE:
	return VupEncodeBase64(handle, (const unsigned char *) src, count);
    default:
	return 0;
    }
}

/*
 *----------------------------------------------------------------------
 *
 * VupPutCode --
 *
 *	Control codes of a stream. MODE_END completes the text of a string
 *	writer (the final base64 group and its padding).
 *
 * Results:
 *	TCL_OK, or TCL_ERROR for a code the handle does not know.
 *
 *----------------------------------------------------------------------
 */

static int
VupPutCode(int code, DataHandle *handle)
{
    if (code == MODE_END && handle->mode == MODE_STRING_WRITE) {
	VupEndBase64(handle);
	return TCL_OK;
    }
    return code == MODE_END ? TCL_OK : TCL_ERROR;
}

/*
 *----------------------------------------------------------------------
 *
 * BindTk --
 *
 *	Binds Tk's stubs table on first use of a photo operation, so the
 *	package itself can be loaded without Tk (and without a display).
 *	"8.5-": Tk 8.5 or later, Tk 9 included.
 *
 *----------------------------------------------------------------------
 */

static int
BindTk(Tcl_Interp *interp)
{
    return tkStubsPtr != NULL || Tk_InitStubs(interp, "8.5-", 0) != NULL;
}

static int
VupPutPhotoBlock(Tcl_Interp *interp, Tk_PhotoHandle photo,
	Tk_PhotoImageBlock *block, int x, int y, int width, int height,
	int compRule)
{
    if (!BindTk(interp)) {
	return TCL_ERROR;
    }
    return Tk_PhotoPutBlock(interp, photo, block, x, y, width, height,
	    compRule);
}

static int
VupExpandPhoto(Tcl_Interp *interp, Tk_PhotoHandle photo, int width, int height)
{
    if (!BindTk(interp)
	    || VupCheckPhotoGrowth(interp, photo, width, height) != TCL_OK) {
	return TCL_ERROR;
    }
    return Tk_PhotoExpand(interp, photo, width, height);
}

static const TkvupStubs vupBaseStubs = [] {
    TkvupStubs table;

    memset(&table, 0, sizeof(table));
    table.OpenOutputChannel = VupOpenOutputChannel;
    table.InitStringReader = VupInitStringReader;
    table.InitStringWriter = VupInitStringWriter;
    table.ReadBytes = VupReadBytes;
    table.PutCode = VupPutCode;
    table.WriteBytes = VupWriteBytes;
    table.BytesLeft = VupBytesLeft;
    table.ReadLines = VupReadLines;
    table.Seek = VupSeek;
    table.PutPhotoBlock = VupPutPhotoBlock;
    table.ExpandPhoto = VupExpandPhoto;
    table.OpenOutputFile = VupOpenOutputFile;
    table.CloseOutputFile = VupCloseOutputFile;
    table.Base64Flaw = VupBase64Flaw;
    table.GetObjBytes = VupGetObjBytes;
    table.SplitList = VupSplitList;
    return table;
}();

/*
 *----------------------------------------------------------------------
 *
 * Vupbase_Init, Vupbase_SafeInit --
 *
 *	Package entry: binds Tcl's stubs (and Tk's when Tk is present) and
 *	provides "vup::base" with its table of operations. The versions end
 *	in "-" so that Tcl and Tk 9 satisfy them as well as 8.5 and 8.6.
 *
 *----------------------------------------------------------------------
 */

extern "C" DLLEXPORT int
Vupbase_Init(Tcl_Interp *interp)
{
    if (Tcl_InitStubs(interp, "8.5-", 0) == NULL) {
	return TCL_ERROR;
    }
    if (Tcl_PkgPresentEx(interp, "Tk", "8.5-", 0, NULL) != NULL) {
	Tk_InitStubs(interp, "8.5-", 0);
    } else {
	Tcl_ResetResult(interp);
    }
    return Tcl_PkgProvideEx(interp, TKVUP_BASE_NAME, TKVUP_BASE_VERSION,
	    (void *) &vupBaseStubs);
}

extern "C" DLLEXPORT int
Vupbase_SafeInit(Tcl_Interp *interp)
{
    return Vupbase_Init(interp);
}
