/*
 * photoProcs.cpp --
 *
 *	Tk's six procedures of the "raw" format. Each parses the format list
 *	once, prepares the byte stream of its source or destination, and
 *	hands both to the shared match, read or write.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "photoProcs.h"
#include "../binding/baseCalls.h"
#include "../format/formatOpts.h"
#include "../format/header.h"
#include "../format/stringData.h"
#include "../reader/rawRead.h"
#include "../writer/rawWrite.h"

#include <string.h>

namespace {

/*
 * objHandle --
 *	String data: through the string reader (base64 unless it begins with
 *	"M", the first letter of the header), or its bytes as they stand.
 *	TCL_ERROR when the data, to be read as bytes, have none (a character
 *	above U+00FF under Tcl 9) or too many, and when base64 text holds a
 *	character base64 cannot: *flaw then gets its place (else -1).
 */

int
objHandle(Tcl_Obj *dataObj, bool uuencode, DataHandle *handle, int64_t *flaw)
{
    memset(handle, 0, sizeof(*handle));
    *flaw = -1;
    if (uuencode) {
	if (InitStringReader(dataObj, 'M', handle) != TCL_OK) {
	    return TCL_ERROR;
	}
	*flaw = Base64Flaw(handle);
	return *flaw < 0 ? TCL_OK : TCL_ERROR;
    }
    handle->source = GetObjBytes(dataObj, &handle->length);
    handle->mode = MODE_BYTES;
    return handle->source != NULL ? TCL_OK : TCL_ERROR;
}

/*
 * matchLeavingNoTrace --
 *	Tk tries this format first for data of any format, so a refusal
 *	leaves the interpreter result as it found it.
 */

int
matchLeavingNoTrace(Tcl_Interp *interp, DataHandle *handle,
	const FormatOpts *opts, int *widthPtr, int *heightPtr)
{
    Tcl_InterpState saved = Tcl_SaveInterpState(interp, TCL_OK);
    RawImage img;
    int answer = CommonMatch(interp, handle, opts, &img);

    if (answer == 0) {
	Tcl_RestoreInterpState(interp, saved);
    } else {
	Tcl_DiscardInterpState(saved);
	/* An overview's photo is the overview's size. */
	const int64_t n = opts->decimate;

	*widthPtr = (int) ((img.width + n - 1) / n);
	*heightPtr = (int) ((img.height + n - 1) / n);
    }
    return answer;
}

/*
 * refusedSize --
 *	For a format list that ParseFormatOpts refused (its message in the
 *	interpreter result): the size of the data by the options it accepts,
 *	each refused pair left out, so that Tk's check of -from against the
 *	size lets the read report the refusal. *widthPtr and *heightPtr stay
 *	0 where no size comes; the result and error code stay the refusal's.
 */

void
refusedSize(Tcl_Interp *interp, DataHandle *handle, Tcl_Obj *format,
	int *widthPtr, int *heightPtr)
{
    Tcl_InterpState refusal = Tcl_SaveInterpState(interp, TCL_ERROR);
    int count = 0;
    Tcl_Obj **words = NULL;

    if (SplitList(interp, format, &count, &words) == TCL_OK && count > 0) {
	Tcl_Obj *kept = Tcl_NewListObj(1, words);
	FormatOpts opts;

	Tcl_IncrRefCount(kept);
	for (int p = 1; p + 1 < count; p += 2) {
	    Tcl_Obj *trial = Tcl_DuplicateObj(kept);

	    Tcl_IncrRefCount(trial);
	    Tcl_ListObjAppendElement(NULL, trial, words[p]);
	    Tcl_ListObjAppendElement(NULL, trial, words[p + 1]);
	    Tcl_ResetResult(interp);
	    if (ParseFormatOpts(interp, trial, &opts) == TCL_OK) {
		Tcl_DecrRefCount(kept);
		kept = trial;
	    } else {
		Tcl_DecrRefCount(trial);
	    }
	}
	Tcl_ResetResult(interp);
	/* A size past the base package's photo limit (2^29 pixels) stays
	 * 0 x 0: Tk would make the photo before the read refuses it. */
	if (ParseFormatOpts(interp, kept, &opts) != TCL_OK
		|| matchLeavingNoTrace(interp, handle, &opts, widthPtr,
		heightPtr) == 0
		|| (int64_t) *widthPtr * *heightPtr >= (int64_t) 1 << 29) {
	    *widthPtr = *heightPtr = 0;
	}
	Tcl_DecrRefCount(kept);
    }
    Tcl_RestoreInterpState(interp, refusal);
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * ChnMatch, ObjMatch --
 *
 *	Tk's match procedures for channels and string data.
 *
 * Results:
 *	1 when the data is raw data, with its size stored; 0 when it is not,
 *	the interpreter result untouched. Refused options answer 1 with the
 *	size 0 x 0 and their message in the result, so that the read which
 *	follows reports them (Tk would otherwise try other formats, or size
 *	the photo from whatever its variables held). String data without
 *	bytes, and base64 text with a character base64 cannot hold, are no
 *	raw data; asked for by name, the match takes them so that the read
 *	can say why they cannot be read.
 *
 * Side effects:
 *	Consumes the header from the data.
 *
 *----------------------------------------------------------------------
 */

int
ChnMatch(Tcl_Channel chan, const char *, Tcl_Obj *format, int *widthPtr,
	int *heightPtr, Tcl_Interp *interp)
{
    FormatOpts opts;

    DataHandle handle = ChannelHandle(chan);

    *widthPtr = 0;
    *heightPtr = 0;
    if (ParseFormatOpts(interp, format, &opts) != TCL_OK) {
	refusedSize(interp, &handle, format, widthPtr, heightPtr);
	return 1;
    }
    return matchLeavingNoTrace(interp, &handle, &opts, widthPtr, heightPtr);
}

int
ObjMatch(Tcl_Obj *dataObj, Tcl_Obj *format, int *widthPtr, int *heightPtr,
	Tcl_Interp *interp)
{
    FormatOpts opts;

    *widthPtr = 0;
    *heightPtr = 0;
    if (ParseFormatOpts(interp, format, &opts) != TCL_OK) {
	return 1;
    }

    DataHandle handle;
    int64_t flaw;

    if (objHandle(dataObj, opts.uuencode, &handle, &flaw) != TCL_OK) {
	return format != NULL;
    }
    return matchLeavingNoTrace(interp, &handle, &opts, widthPtr, heightPtr);
}

/*
 *----------------------------------------------------------------------
 *
 * ChnRead, ObjRead --
 *
 *	Tk's read procedures. Tk leaves the match procedure's result in the
 *	interpreter (a refused option's message, which the read is about to
 *	report itself), so each starts with a clean result.
 *
 * Results:
 *	As CommonRead; TCL_ERROR with the message of refused options.
 *
 *----------------------------------------------------------------------
 */

int
ChnRead(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
	Tcl_Obj *format, Tk_PhotoHandle imageHandle, int destX, int destY,
	int width, int height, int srcX, int srcY)
{
    return ReadChannel(interp, chan, fileName, format, imageHandle, destX,
	    destY, width, height, srcX, srcY, NULL);
}

int
ObjRead(Tcl_Interp *interp, Tcl_Obj *dataObj, Tcl_Obj *format,
	Tk_PhotoHandle imageHandle, int destX, int destY, int width,
	int height, int srcX, int srcY)
{
    return ReadObj(interp, dataObj, format, imageHandle, destX, destY, width,
	    height, srcX, srcY, NULL);
}

/*
 *----------------------------------------------------------------------
 *
 * ReadChannel, ReadObj --
 *
 *	The bodies of the read procedures: parse the options, prepare the
 *	stream and read; outcome (when not NULL) learns what was read.
 *
 *----------------------------------------------------------------------
 */

int
ReadChannel(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
	Tcl_Obj *format, Tk_PhotoHandle imageHandle, int destX, int destY,
	int width, int height, int srcX, int srcY, ReadOutcome *outcome)
{
    FormatOpts opts;

    Tcl_ResetResult(interp);
    if (ParseFormatOpts(interp, format, &opts) != TCL_OK) {
	return TCL_ERROR;
    }

    DataHandle handle = ChannelHandle(chan);

    return CommonRead(interp, &handle, fileName, &opts, SettingsOf(interp),
	    imageHandle, destX, destY, width, height, srcX, srcY, outcome);
}

int
ReadObj(Tcl_Interp *interp, Tcl_Obj *dataObj, Tcl_Obj *format,
	Tk_PhotoHandle imageHandle, int destX, int destY, int width,
	int height, int srcX, int srcY, ReadOutcome *outcome)
{
    FormatOpts opts;

    Tcl_ResetResult(interp);
    if (ParseFormatOpts(interp, format, &opts) != TCL_OK) {
	return TCL_ERROR;
    }

    DataHandle handle;

    if (StringDataHandle(interp, dataObj, opts.uuencode, &handle) != TCL_OK) {
	return TCL_ERROR;
    }
    return CommonRead(interp, &handle, "InlineData", &opts,
	    SettingsOf(interp), imageHandle, destX, destY, width, height, srcX,
	    srcY, outcome);
}

/*
 *----------------------------------------------------------------------
 *
 * ChnWrite --
 *
 *	Tk's file write procedure. The options are checked before the file
 *	is opened, so a refused option leaves an existing file as it was;
 *	the write itself replaces the file only once complete (WriteRawFile).
 *
 * Results:
 *	TCL_OK, or TCL_ERROR when the options are refused, the file cannot be
 *	opened, the write fails or closing or renaming it fails.
 *
 *----------------------------------------------------------------------
 */

int
ChnWrite(Tcl_Interp *interp, const char *fileName, Tcl_Obj *format,
	Tk_PhotoImageBlock *blockPtr)
{
    FormatOpts opts;

    if (ParseFormatOpts(interp, format, &opts) != TCL_OK
	    || CheckWriteChannels(interp, &opts) != TCL_OK) {
	return TCL_ERROR;
    }

    return WriteRawFile(interp, fileName, &opts, blockPtr);
}

/*
 *----------------------------------------------------------------------
 *
 * StringWrite --
 *
 *	Tk's string write procedure: the data is collected by the base
 *	package's string writer, completed with MODE_END on every path.
 *
 * Results:
 *	TCL_OK with the data as the interpreter result, or TCL_ERROR with
 *	the error text left there.
 *
 *----------------------------------------------------------------------
 */

int
StringWrite(Tcl_Interp *interp, Tcl_Obj *format, Tk_PhotoImageBlock *blockPtr)
{
    FormatOpts opts;

    if (ParseFormatOpts(interp, format, &opts) != TCL_OK) {
	return TCL_ERROR;
    }

    Tcl_DString data;
    DataHandle handle;

    Tcl_DStringInit(&data);
    memset(&handle, 0, sizeof(handle));
    InitStringWriter(&data, &handle);

    int status = CommonWrite(interp, "InlineData", &opts, &handle, blockPtr);

    PutCode(MODE_END, &handle);
    if (status == TCL_OK) {
	Tcl_DStringResult(interp, &data);
    } else {
	Tcl_DStringFree(&data);
    }
    return status;
}

/*
 * StringDataHandle --
 *	The stream over string data that the read procedures use; TCL_ERROR
 *	with the reason appended when the data hold no bytes or base64 text
 *	holds a character base64 cannot.
 */

int
StringDataHandle(Tcl_Interp *interp, Tcl_Obj *dataObj, bool uuencode,
	DataHandle *handle)
{
    int64_t flaw;

    if (objHandle(dataObj, uuencode, handle, &flaw) == TCL_OK) {
	return TCL_OK;
    }
    if (flaw >= 0) {
	appendNotBase64(interp, dataObj, flaw);
    } else {
	appendNotBytes(interp, dataObj, uuencode);
    }
    return TCL_ERROR;
}
