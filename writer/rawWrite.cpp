/*
 * rawWrite.cpp --
 *
 *	Writing a photo as raw data: the seven header lines, then the photo's
 *	8-bit samples, 1, 3 or 4 per pixel, one row per write, in the scan
 *	order the header names.
 */

#include "rawWrite.h"
#include "rowPack.h"
#include "../format/byteOrder.h"
#include "../format/formatOpts.h"
#include "../format/rawImage.h"
#include "../format/report.h"
#include "../handler/tkvupStubs.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

namespace {

enum { HEADER_BUF_SIZE = 1024 };

/*
 * checkWriteOpts --
 *	Parses the format options and refuses channel counts the writer does
 *	not know. TCL_ERROR with the one message in the interpreter result.
 */

int
checkWriteOpts(Tcl_Interp *interp, Tcl_Obj *format, FormatOpts *opts)
{
    if (ParseFormatOpts(interp, format, opts) != TCL_OK) {
	return TCL_ERROR;
    }
    if (opts->nchan != 1 && opts->nchan != 3 && opts->nchan != 4) {
	char count[32];

	snprintf(count, sizeof(count), "%d", opts->nchan);
	Tcl_AppendResult(interp, "invalid channel count \"", count,
		"\": should be 1, 3 or 4", (char *) NULL);
	return TCL_ERROR;
    }
    return TCL_OK;
}

/*
 * writeHeader --
 *	The seven header lines of img; ByteOrder names the host's order.
 *	Returns 0 when a line was not taken whole.
 */

int
writeHeader(DataHandle *handle, const RawImage *img)
{
    char line[HEADER_BUF_SIZE];

    for (int i = 0; i < 7; i++) {
	int len = 0;

	switch (i) {
	case 0:
	    len = snprintf(line, sizeof(line), "Magic=%s\n", img->magic);
	    break;
	case 1:
	    len = snprintf(line, sizeof(line), "Width=%d\n", img->width);
	    break;
	case 2:
	    len = snprintf(line, sizeof(line), "Height=%d\n", img->height);
	    break;
	case 3:
	    len = snprintf(line, sizeof(line), "NumChan=%d\n", img->nChans);
	    break;
	case 4:
	    len = snprintf(line, sizeof(line), "ByteOrder=%s\n",
		    hostByteOrderName());
	    break;
	case 5:
	    len = snprintf(line, sizeof(line), "ScanOrder=%s\n",
		    img->scanOrder == TOP_DOWN ? "TopDown" : "BottomUp");
	    break;
	default:
	    len = snprintf(line, sizeof(line), "PixelType=%s\n", "byte");
	    break;
	}
	if (WriteBytes(handle, line, len) != len) {
	    return 0;
	}
    }
    return 1;
}

/*
 * writeFailed --
 *	A header line or row was not taken whole. A channel's error is kept
 *	by Tcl only as errno and its output is dropped (closing then
 *	succeeds), so when no one left a message the failure is named here.
 */

int
writeFailed(Tcl_Interp *interp, const char *name, const DataHandle *handle)
{
    int err = Tcl_GetErrno();

    if (*Tcl_GetStringResult(interp) == '\0') {
	if (handle->mode == MODE_CHANNEL && err != 0) {
	    Tcl_SetErrno(err);
	    Tcl_AppendResult(interp, "error writing \"", name, "\": ",
		    Tcl_PosixError(interp), (char *) NULL);
	} else {
	    Tcl_AppendResult(interp, "error writing \"", name, "\"",
		    (char *) NULL);
	}
    }
    return TCL_ERROR;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * CommonWrite --
 *
 *	Writes the block through the handle: header, then every row of
 *	width × nchan samples, top row first under TopDown, bottom row first
 *	under BottomUp. With -verbose the report follows the last row.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR: refused options (their message), a row too long
 *	or no memory for it (a message), or a header line or row not taken
 *	whole (the destination's text, else "error writing" and the name).
 *
 * Side effects:
 *	Bytes go to the handle; what was written before a failure stays.
 *
 *----------------------------------------------------------------------
 */

int
CommonWrite(Tcl_Interp *interp, const char *name, Tcl_Obj *format,
	DataHandle *handle, Tk_PhotoImageBlock *blockPtr)
{
    FormatOpts opts;
    RawImage img;

    memset(&img, 0, sizeof(img));
    if (checkWriteOpts(interp, format, &opts) != TCL_OK) {
	return TCL_ERROR;
    }

    const PixelLayout layout = blockLayout(blockPtr);
    RowPackProc *const pack = rowPacker(opts.nchan, &layout);

    memcpy(img.magic, "RAW", 4);
    img.nChans = opts.nchan;
    img.width = blockPtr->width;
    img.height = blockPtr->height;
    img.scanOrder = opts.scanOrder;
    img.byteOrder = INTEL;
    img.pixelType = TYPE_BYTE;

    if (!writeHeader(handle, &img)) {
	return writeFailed(interp, name, handle);
    }

    const int64_t width = blockPtr->width > 0 ? blockPtr->width : 0;
    const int64_t height = blockPtr->height > 0 ? blockPtr->height : 0;
    const int64_t rowBytes = width * opts.nchan;

    if (rowBytes > INT_MAX) {
	char size[32];

	snprintf(size, sizeof(size), "%lld", (long long) rowBytes);
	Tcl_AppendResult(interp, "raw image row of ", size,
		" bytes is too long to write", (char *) NULL);
	return TCL_ERROR;
    }

    RawImageGuard guard(&img);

    img.byteData = rowBytes > VUP_ALLOC_MAX ? NULL
	    : (unsigned char *) attemptckalloc((size_t) (rowBytes > 0 ? rowBytes : 1));
    if (img.byteData == NULL) {
	Tcl_AppendResult(interp, "not enough memory for a row of the raw image",
		(char *) NULL);
	return TCL_ERROR;
    }

    const bool topDown = opts.scanOrder == TOP_DOWN;
    /* An empty photo's block has no pixels (pixelPtr NULL). */
    const unsigned char *first = blockPtr->pixelPtr != NULL
	    ? blockPtr->pixelPtr + layout.red : NULL;
    const int64_t pitch = blockPtr->pitch;

    for (int64_t i = 0; i < height; i++) {
	int64_t row = topDown ? i : height - 1 - i;

	pack(first + row * pitch, width, &layout, img.byteData);
	if (WriteBytes(handle, img.byteData, (int) rowBytes) != rowBytes) {
	    return writeFailed(interp, name, handle);
	}
    }
    if (opts.verbose) {
	printVupInfo(&img, &opts, name, "Saving image:");
    }
    return TCL_OK;
}

/*
 *----------------------------------------------------------------------
 *
 * ChnWrite --
 *
 *	Tk's file write procedure. The options are checked before the file
 *	is opened, so a refused option leaves an existing file as it was;
 *	the file is created with permissions 0644 and closed on every path.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR when the options are refused, the file cannot be
 *	opened, the write fails or closing it fails.
 *
 *----------------------------------------------------------------------
 */

int
ChnWrite(Tcl_Interp *interp, const char *fileName, Tcl_Obj *format,
	Tk_PhotoImageBlock *blockPtr)
{
    FormatOpts opts;
    DataHandle handle;

    if (checkWriteOpts(interp, format, &opts) != TCL_OK) {
	return TCL_ERROR;
    }
    Tcl_Channel chan = OpenOutputChannel(interp, fileName, 0644);

    if (chan == NULL) {
	return TCL_ERROR;
    }
    memset(&handle, 0, sizeof(handle));
    handle.source = chan;
    handle.mode = MODE_CHANNEL;

    int status = CommonWrite(interp, fileName, format, &handle, blockPtr);

    if (Tcl_Close(interp, chan) != TCL_OK) {
	return TCL_ERROR;
    }
    return status;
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
    Tcl_DString data;
    DataHandle handle;

    Tcl_DStringInit(&data);
    memset(&handle, 0, sizeof(handle));
    InitStringWriter(&data, &handle);

    int status = CommonWrite(interp, "InlineData", format, &handle, blockPtr);

    PutCode(MODE_END, &handle);
    if (status == TCL_OK) {
	Tcl_DStringResult(interp, &data);
    } else {
	Tcl_DStringFree(&data);
    }
    return status;
}
