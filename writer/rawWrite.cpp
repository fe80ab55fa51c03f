/*
 * rawWrite.cpp --
 *
 *	Writing a photo as raw data: the seven header lines, then the photo's
 *	8-bit samples, 1, 3 or 4 per pixel, one row per write, in the scan
 *	order the header names.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rawWrite.h"
#include "rowPack.h"
#include "../format/errors.h"
#include "../format/header.h"
#include "../format/layoutWords.h"
#include "../format/report.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

namespace {

/* One packed row of the writer, released when the write ends. */
struct PackedRow {
    unsigned char *bytes = NULL;	/* width × nchan samples */

    PackedRow() = default;
    PackedRow(const PackedRow &) = delete;
    PackedRow &operator=(const PackedRow &) = delete;
    ~PackedRow() { if (bytes != NULL) ckfree((char *) bytes); }
};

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
	    rawError(interp, VUPRAW_WRITE, "error writing \"", name, "\"",
		    (char *) NULL);
	}
    }
    return TCL_ERROR;
}

} // namespace

int
CheckWriteChannels(Tcl_Interp *interp, const FormatOpts *opts)
{
    if (opts->nchan != 1 && opts->nchan != 3 && opts->nchan != 4) {
	return channelCountError(interp, opts->nchan);
    }
    return TCL_OK;
}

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
 *	TCL_OK, or TCL_ERROR: a channel count it does not know, a row too long
 *	or no memory for it (a message), or a header line or row not taken
 *	whole (the destination's text, else "error writing" and the name).
 *
 * Side effects:
 *	Bytes go to the handle; what was written before a failure stays.
 *
 *----------------------------------------------------------------------
 */

int
CommonWrite(Tcl_Interp *interp, const char *name, const FormatOpts *opts,
	DataHandle *handle, Tk_PhotoImageBlock *blockPtr)
{
    RawImage img;

    if (CheckWriteChannels(interp, opts) != TCL_OK) {
	return TCL_ERROR;
    }

    const PixelLayout layout = blockLayout(blockPtr);
    RowPackProc *const pack = rowPacker(opts->nchan, &layout);

    memcpy(img.magic, "RAW", 4);
    img.nChans = opts->nchan;
    img.width = blockPtr->width;
    img.height = blockPtr->height;
    img.scanOrder = opts->scanOrder;
    img.byteOrder = hostByteOrder();
    img.pixelType = TYPE_BYTE;

    if (!WriteHeader(handle, &img)) {
	return writeFailed(interp, name, handle);
    }

    const int64_t width = blockPtr->width > 0 ? blockPtr->width : 0;
    const int64_t height = blockPtr->height > 0 ? blockPtr->height : 0;
    const int64_t rowBytes = width * opts->nchan;

    if (rowBytes > INT_MAX) {
	char size[32];

	snprintf(size, sizeof(size), "%lld", (long long) rowBytes);
	return rawError(interp, VUPRAW_SIZE, "raw image row of ", size,
		" bytes is too long to write", (char *) NULL);
    }

    PackedRow row;

    row.bytes = rowBytes > VUP_ALLOC_MAX ? NULL
	    : (unsigned char *) attemptckalloc((size_t) (rowBytes > 0 ? rowBytes : 1));
    if (row.bytes == NULL) {
	return rowMemoryError(interp);
    }

    const bool topDown = opts->scanOrder == TOP_DOWN;
    /* An empty photo's block has no pixels (pixelPtr NULL). */
    const unsigned char *first = blockPtr->pixelPtr != NULL
	    ? blockPtr->pixelPtr + layout.red : NULL;
    const int64_t pitch = blockPtr->pitch;

    for (int64_t i = 0; i < height; i++) {
	int64_t y = topDown ? i : height - 1 - i;

	pack(first + y * pitch, width, &layout, row.bytes);
	if (WriteBytes(handle, row.bytes, (int) rowBytes) != rowBytes) {
	    return writeFailed(interp, name, handle);
	}
    }
    if (opts->verbose) {
	printVupInfo(&img, opts, name, "Saving image:");
    }
    return TCL_OK;
}

/*
 *----------------------------------------------------------------------
 *
 * WriteRawFile --
 *
 *	Writes the block as raw data to the file: to a temporary file beside
 *	a regular one, renamed over it once written and closed; in place
 *	where the base package writes in place (devices, FIFOs, files of
 *	several links).
 *
 * Results:
 *	TCL_OK, or TCL_ERROR: the file cannot be opened, the write fails, or
 *	closing or renaming fails. The message stays in the result.
 *
 * Side effects:
 *	Creates or replaces the file; a failure leaves a replaced file as it
 *	was and a new one not at all.
 *
 *----------------------------------------------------------------------
 */

int
WriteRawFile(Tcl_Interp *interp, const char *fileName,
	const FormatOpts *opts, Tk_PhotoImageBlock *blockPtr)
{
    OutputFile file;

    if (OpenOutputFile(interp, fileName, 0644, &file) != TCL_OK) {
	return TCL_ERROR;
    }

    DataHandle handle = ChannelHandle(file.chan);
    int status = CommonWrite(interp, fileName, opts, &handle, blockPtr);

    if (CloseOutputFile(interp, &file, status == TCL_OK) != TCL_OK) {
	return TCL_ERROR;
    }
    return status;
}
