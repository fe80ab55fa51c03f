/*
 * examineCmd.cpp --
 *
 *	::vup::raw::inspect -file NAME|-data DATA ?-format LIST?: the layout
 *	a read would take and how much of it the data hold, as a dict,
 *	without reading the samples.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "commands.h"
#include "commandArgs.h"
#include "examineStats.h"
#include "../format/errors.h"
#include "../format/header.h"
#include "../format/layoutWords.h"
#include "../format/yuvLayout.h"
#include "../format/sampleTypes.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <vector>

namespace {

/* Bytes that hold any header the format reads: seven lines of 100. */
constexpr int HEADER_MAX = 700;

/* Bytes counted at a time in data of unknown size. */
constexpr int COUNT_PIECE = 1 << 16;

/* Bytes read at most to tell the size of data of unknown size. */
constexpr int64_t UNSIZED_COUNT_BYTES = 4 << 20;

/* The header's fields, one a line, in their order. */
const char *const HEADER_FIELDS[] = {"Magic", "Width", "Height", "NumChan",
    "ByteOrder", "ScanOrder", "PixelType"};

/*
 * appendHeaderLine --
 *	Appends " (line N of the header)" to a header message that names a
 *	field, so that the line is told by number too.
 */

void
appendHeaderLine(Tcl_Obj *msg)
{
    const char *text = Tcl_GetString(msg);
    const char *at = strstr(text, "header field ");

    for (const char *next = at; next != NULL; next = strstr(next + 1,
	    "header field ")) {
	at = next;
    }
    if (at == NULL) {
	return;
    }
    at += strlen("header field ");
    for (int line = 0; line < 7; line++) {
	size_t n = strlen(HEADER_FIELDS[line]);
	char number[32];

	if (strncmp(at, HEADER_FIELDS[line], n) == 0
		&& (at[n] == '\0' || at[n] == ':' || at[n] == '\n')) {
	    snprintf(number, sizeof(number), " (line %d of the header)",
		    line + 1);
	    Tcl_AppendToObj(msg, number, -1);
	    return;
	}
    }
}

/*
 * headerOf --
 *	The layout the data have by their header (read from the first bytes,
 *	held in prefix) or by the options, and the header's bytes. On a
 *	refused header TCL_ERROR with the header's own message, which says
 *	which line and why, and the code {VUPRAW HEADER}.
 */

int
headerOf(Tcl_Interp *interp, const FormatOpts *opts,
	const std::vector<unsigned char> &prefix, RawImage *img,
	int64_t *headerBytes)
{
    DataHandle mem;

    memset(&mem, 0, sizeof(mem));
    mem.source = (void *) prefix.data();
    mem.mode = MODE_BYTES;
    mem.length = (int32_t) prefix.size();
    if (!CommonMatch(interp, &mem, opts, img)) {
	Tcl_Obj *msg = Tcl_DuplicateObj(Tcl_GetObjResult(interp));
	Tcl_Size length = 0;
	const char *text = Tcl_GetStringFromObj(msg, &length);

	/* The header messages end in a newline, which an error does not. */
	Tcl_SetObjLength(msg, length > 0 && text[length - 1] == '\n'
		? length - 1 : length);
	appendHeaderLine(msg);
	Tcl_SetObjResult(interp, msg);
	Tcl_SetErrorCode(interp, "VUPRAW", VUPRAW_HEADER, (char *) NULL);
	return TCL_ERROR;
    }
    *headerBytes = (int64_t) prefix.size() - mem.length;
    return TCL_OK;
}

/*
 * dataSize --
 *	Bytes of the data from the start, already of them read: a sized
 *	file's by its seek end; base64 text's, whose size is only known
 *	decoded, by decoding the rest; an unsized file's (a pipe, a device)
 *	by reading at most UNSIZED_COUNT_BYTES more, -1 when it goes on
 *	(unknown). -2 with *error set when a read fails.
 */

int64_t
dataSize(DataHandle *handle, bool unsized, int64_t already, int *error)
{
    if (handle->mode != MODE_STRING_READ && !unsized) {
	int64_t left = BytesLeft(handle);

	return left < 0 ? -1 : already + left;
    }

    std::vector<unsigned char> piece(COUNT_PIECE);
    int64_t more = 0;

    /* One byte more than counted tells data of unknown size that go on. */
    while (!unsized || more <= UNSIZED_COUNT_BYTES) {
	const int want = unsized ? (int) std::min<int64_t>(COUNT_PIECE,
		UNSIZED_COUNT_BYTES + 1 - more) : COUNT_PIECE;
	int got = ReadBytes(handle, piece.data(), want);

	more += got > 0 ? got : 0;
	if (got < want) {
	    /* String data end where their bytes do; a channel may fail. */
	    *error = handle->mode != MODE_CHANNEL ? 0
		    : ReadFailure(handle) != 0 ? ReadFailure(handle)
		    : got < 0 ? EIO : 0;
	    return *error != 0 ? -2 : already + more;
	}
    }
    return -1;
}

/* Appends key and value to the dict. */
void
put(Tcl_Obj *dict, const char *key, Tcl_Obj *value)
{
    Tcl_DictObjPut(NULL, dict, Tcl_NewStringObj(key, -1), value);
}

/*
 * layoutDict --
 *	The dict of the layout, the header and the frame's bytes; with the
 *	data's size (>= 0) also what of the frame read they hold.
 */

Tcl_Obj *
layoutDict(const RawImage *img, const FormatOpts *opts, int64_t headerBytes,
	int64_t size)
{
    const bool yuv = opts->yuv != YUV_NONE;
    const YuvFrame yuvFrame = YuvFrameOf(yuv ? opts->yuv : YUV_I420,
	    img->width, img->height);
    const int64_t rowBytes = StoredRowBytes(SampleTypeOf(img->pixelType),
	    img->width, img->nChans);
    const int64_t frameBytes = yuv ? yuvFrame.bytes
	    : SaturatedProduct(rowBytes, img->height);
    Tcl_Obj *d = Tcl_NewDictObj();

    /* A YUV frame is read as 8-bit RGB, or grey where its Y alone is. */
    put(d, "width", Tcl_NewIntObj(img->width));
    put(d, "height", Tcl_NewIntObj(img->height));
    put(d, "channels", Tcl_NewIntObj(yuv ? (opts->yuvLuma ? 1 : 3)
	    : img->nChans));
    put(d, "pixeltype", Tcl_NewStringObj(layoutWordOf(pixelTypeWords,
	    yuv ? TYPE_BYTE : img->pixelType, "byte"), -1));
    if (yuv) {
	put(d, "yuv", Tcl_NewStringObj(YuvValueOf(opts->yuv,
		opts->yuvLuma).c_str(), -1));
	put(d, "yuvmatrix", Tcl_NewStringObj(layoutWordOf(yuvMatrixWords,
		opts->yuvMatrix, "bt601"), -1));
	put(d, "yuvrange", Tcl_NewStringObj(layoutWordOf(yuvRangeWords,
		opts->yuvRange, "limited"), -1));
    }
    put(d, "byteorder", Tcl_NewStringObj(layoutWordOf(byteOrderWords,
	    img->byteOrder, "Intel"), -1));
    put(d, "scanorder", Tcl_NewStringObj(layoutWordOf(scanOrderWords,
	    img->scanOrder, "BottomUp"), -1));
    put(d, "header", Tcl_NewIntObj(opts->useHeader ? 1 : 0));
    put(d, "offset", Tcl_NewWideIntObj(opts->offset));
    put(d, "index", Tcl_NewWideIntObj(opts->frameIndex));
    put(d, "interleave", Tcl_NewStringObj(layoutWordOf(interleaveWords,
	    opts->interleave, "pixel"), -1));
    put(d, "order", Tcl_NewStringObj(layoutWordOf(orderWords,
	    img->nChans > 1 ? opts->order : ORDER_RGB, "rgb"), -1));
    put(d, "framegap", Tcl_NewWideIntObj(opts->frameGap));
    if (opts->decimate > 1) {
	const int64_t n = opts->decimate;
	Tcl_Obj *size[2] = {Tcl_NewWideIntObj((img->width + n - 1) / n),
		Tcl_NewWideIntObj((img->height + n - 1) / n)};

	/* What a read with the same list holds: the overview's size; of
	 * an averaging one, the option's value as given ({N mean}). */
	Tcl_Obj *step = Tcl_NewIntObj(opts->decimate);

	if (opts->decimateWay == DECIMATE_MEAN) {
	    step = Tcl_NewListObj(1, &step);
	    Tcl_ListObjAppendElement(NULL, step, Tcl_NewStringObj(
		    layoutWordOf(decimateWords, DECIMATE_MEAN, "mean"), -1));
	}
	put(d, "decimate", step);
	put(d, "overview", Tcl_NewListObj(2, size));
    }
    /* A colour filter, only where the options give one. */
    if (opts->mosaic != MOSAIC_NONE) {
	put(d, "mosaic", Tcl_NewStringObj(layoutWordOf(mosaicWords,
		opts->mosaic, "none"), -1));
	put(d, "demosaic", Tcl_NewStringObj(layoutWordOf(demosaicWords,
		opts->demosaic, "bilinear"), -1));
    }
    put(d, "headerbytes", Tcl_NewWideIntObj(headerBytes));
    put(d, "framebytes", Tcl_NewWideIntObj(frameBytes));
    if (size < 0) {
	return d;
    }

    const int64_t start = headerBytes + opts->offset;
    const int64_t data = size > start ? size - start : 0;
    /* Frame k begins k steps of a frame and its gap after the offset; a
     * gap after the last whole frame is surplus. */
    const int64_t step = frameBytes < INT64_MAX - opts->frameGap
	    ? frameBytes + opts->frameGap : INT64_MAX;
    const int64_t frames = frameBytes > 0 && data >= frameBytes
	    ? (data - frameBytes) / step + 1 : 0;
    const int64_t inFrame = data - SaturatedProduct(opts->frameIndex, step);
    int64_t rows = yuv ? YuvRowsThere(&yuvFrame, img->height, inFrame)
	    : rowBytes > 0 && inFrame > 0 ? inFrame / rowBytes : 0;

    rows = rows > img->height ? img->height : rows;
    put(d, "databytes", Tcl_NewWideIntObj(data));
    put(d, "frames", Tcl_NewWideIntObj(frames));
    put(d, "complete", Tcl_NewIntObj(frameBytes > 0 && opts->frameIndex < frames));
    put(d, "rows", Tcl_NewWideIntObj(rows));
    put(d, "surplus", Tcl_NewWideIntObj(frames > 0 ? data - (frames - 1)
	    * step - frameBytes : data));
    return d;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * InspectObjCmd --
 *
 *	Reads the header (at most its 700 bytes) and the size of the data
 *	and answers with the layout dict: width, height, channels,
 *	pixeltype, byteorder, scanorder, header, offset, index, interleave,
 *	headerbytes, framebytes, and where the size is known databytes (the
 *	bytes after header and offset), frames, complete, rows, surplus.
 *
 * Results:
 *	TCL_OK with the dict, or TCL_ERROR: bad arguments, a file that
 *	cannot be opened, a header the format refuses ({VUPRAW HEADER}).
 *
 *----------------------------------------------------------------------
 */

int
InspectObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    CommandData cmd;

    if (ParseCommandData(interp, objc, objv, true, &cmd) != TCL_OK) {
	return TCL_ERROR;
    }

    std::vector<unsigned char> prefix(HEADER_MAX);
    int got = cmd.opts.useHeader ? ReadBytes(&cmd.handle, prefix.data(),
	    HEADER_MAX) : 0;
    RawImage img;
    int64_t headerBytes = 0;

    int failure = got < HEADER_MAX && cmd.opts.useHeader
	    ? ReadFailure(&cmd.handle) : 0;

    if (got < 0 || failure != 0) {
	CommandReadError(interp, &cmd, failure != 0 ? failure : EIO);
	CloseCommandData(&cmd);
	return TCL_ERROR;
    }
    prefix.resize((size_t) got);

    int status = headerOf(interp, &cmd.opts, prefix, &img, &headerBytes);

    const int64_t size = status == TCL_OK ? dataSize(&cmd.handle, cmd.unsized,
	    (int64_t) prefix.size(), &failure) : 0;

    if (size == -2) {
	status = CommandReadError(interp, &cmd, failure);
    }
    if (status == TCL_OK) {
	Tcl_Obj *dict = layoutDict(&img, &cmd.opts, headerBytes, size);
	const InspectAsk &a = cmd.ask;

	Tcl_IncrRefCount(dict);
	if ((a.statistics || a.bins > 0 || a.fromCount > 0)
		&& cmd.opts.yuv != YUV_NONE) {
	    status = rawError(interp, VUPRAW_OPTION, "inspect takes no "
		    "statistics of YUV frames: read the frame into a photo",
		    (char *) NULL);
	} else if (a.statistics || a.bins > 0 || a.fromCount > 0) {
	    status = PutInspectStatistics(interp, &cmd, dict);
	}
	if (status == TCL_OK) {
	    Tcl_SetObjResult(interp, dict);
	}
	Tcl_DecrRefCount(dict);
    }
    CloseCommandData(&cmd);
    return status;
}
