/*
 * floorHelper.cpp --
 *
 *	The benchmark's own Tcl extension (never installed): it writes the
 *	test data, and it measures the floor of a read or a write, that is
 *	what moving the finished bytes costs with nothing else to do: bytes
 *	read through a Tcl channel in large blocks plus Tk_PhotoPutBlock of
 *	the finished 8-bit pixels, and the same bytes written through a
 *	channel. It also times plain channel reads against the base package's
 *	ReadBytes, and reloads the settings of reads from the environment, so
 *	that one process measures several thread counts. Load it with
 *	[load path Vupbench].
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "vupbase/tkvupBase.h"
#include "platform/system.h"
#include "reader/settings.h"

#include <tcl.h>
#include <tk.h>

#include <chrono>
#include <stdio.h>
#include <string.h>

namespace {

/* Block size of the floor's channel reads and writes. */
constexpr int BLOCK = 1 << 20;

double
seconds()
{
    return std::chrono::duration<double>(
	    std::chrono::steady_clock::now().time_since_epoch()).count();
}

int
usage(Tcl_Interp *interp, Tcl_Obj *const objv[], const char *args)
{
    Tcl_WrongNumArgs(interp, 1, objv, args);
    return TCL_ERROR;
}

/* A binary channel on a file, as Tk opens the files it reads (binary
 * translation alone: it sets the encoding too, and Tcl 9 has no
 * "-encoding binary"). */
Tcl_Channel
openBinary(Tcl_Interp *interp, const char *path, const char *mode)
{
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, path, mode, 0644);

    if (chan != NULL
	    && Tcl_SetChannelOption(interp, chan, "-translation", "binary")
	    != TCL_OK) {
	Tcl_Close(NULL, chan);
	chan = NULL;
    }
    return chan;
}

/*
 * Test pattern: a diagonal ramp per channel with noise, 16-bit values in
 * roughly 1000..62000 so that the data's own range is not the full one.
 */

struct Pattern {
    uint32_t state = 2463534242u;

    uint16_t
    next(int64_t x, int64_t y, int c, int64_t w, int64_t h)
    {
	state ^= state << 13;
	state ^= state >> 17;
	state ^= state << 5;

	int64_t v = 1000 + (x * 40000) / w + (y * 20000) / h + c * 700
		+ (int64_t) (state & 1023) - 512;

	return (uint16_t) (v < 0 ? 0 : v > 65535 ? 65535 : v);
    }
};

/*
 *----------------------------------------------------------------------
 *
 * MakeCmd --
 *
 *	vupbench::make path width height nchan type form
 *	Writes the test image: type byte, short or float (the 16-bit pattern,
 *	its high byte, or the pattern scaled onto -1..3), form raw (samples
 *	only), header (the seven header lines first) or ppm (byte samples as
 *	P6 for three channels, P5 for one). Samples in the host's byte order.
 *
 *----------------------------------------------------------------------
 */

int
MakeCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    static const char *types[] = {"byte", "short", "float", NULL};
    static const char *forms[] = {"raw", "header", "ppm", NULL};
    int w, h, n, type, form;

    if (objc != 7) {
	return usage(interp, objv, "path width height nchan type form");
    }
    if (Tcl_GetIntFromObj(interp, objv[2], &w) != TCL_OK
	    || Tcl_GetIntFromObj(interp, objv[3], &h) != TCL_OK
	    || Tcl_GetIntFromObj(interp, objv[4], &n) != TCL_OK
	    || Tcl_GetIndexFromObj(interp, objv[5], types, "type", 0, &type)
	    != TCL_OK
	    || Tcl_GetIndexFromObj(interp, objv[6], forms, "form", 0, &form)
	    != TCL_OK) {
	return TCL_ERROR;
    }
    if (form == 2 && (type != 0 || (n != 1 && n != 3))) {
	Tcl_SetResult(interp, (char *) "ppm takes byte samples, 1 or 3 channels",
		TCL_STATIC);
	return TCL_ERROR;
    }

    Tcl_Channel chan = openBinary(interp, Tcl_GetString(objv[1]), "w");

    if (chan == NULL) {
	return TCL_ERROR;
    }

    char head[256];
    int len = 0;

    if (form == 1) {
	static const char *typeNames[] = {"byte", "short", "float"};

	len = snprintf(head, sizeof(head), "Magic=RAW\nWidth=%d\nHeight=%d\n"
		"NumChan=%d\nByteOrder=Intel\nScanOrder=TopDown\n"
		"PixelType=%s\n", w, h, n, typeNames[type]);
    } else if (form == 2) {
	len = snprintf(head, sizeof(head), "P%d\n%d %d\n255\n",
		n == 3 ? 6 : 5, w, h);
    }
    Tcl_Write(chan, head, len);

    const int size = type == 0 ? 1 : type == 1 ? 2 : 4;
    const int64_t rowBytes = (int64_t) w * n * size;
    char *row = (char *) ckalloc((size_t) rowBytes);
    Pattern pattern;

    for (int64_t y = 0; y < h; y++) {
	for (int64_t x = 0; x < w; x++) {
	    for (int c = 0; c < n; c++) {
		uint16_t v = pattern.next(x, y, c, w, h);
		char *p = row + (x * n + c) * size;

		if (type == 0) {
		    *p = (char) (v >> 8);
		} else if (type == 1) {
		    memcpy(p, &v, 2);
		} else {
		    float f = (float) v / 65535.0f * 4.0f - 1.0f;
		    memcpy(p, &f, 4);
		}
	    }
	}
	Tcl_Write(chan, row, (int) rowBytes);
    }
    ckfree(row);
    return Tcl_Close(interp, chan);
}

/*
 * putPixels --
 *	Puts the w x h pixels of n samples of size bytes each (the first byte
 *	of each sample shown) into the photo: in one put when whole, else a
 *	row at a time. Returns Tk's result.
 */

int
putPixels(Tcl_Interp *interp, Tk_PhotoHandle photo, unsigned char *pixels,
	int w, int h, int n, int size, bool whole)
{
    Tk_PhotoImageBlock block;
    int status = TCL_OK;

    block.pixelPtr = pixels;
    block.width = w;
    block.height = whole ? h : 1;
    block.pitch = w * n * size;
    block.pixelSize = n;
    block.offset[0] = 0;
    block.offset[1] = n > 1 ? 1 : 0;
    block.offset[2] = n > 1 ? 2 : 0;
    block.offset[3] = 0;
    if (whole) {
	return Tk_PhotoPutBlock(interp, photo, &block, 0, 0, w, h,
		TK_PHOTO_COMPOSITE_SET);
    }
    for (int y = 0; y < h && status == TCL_OK; y++) {
	block.pixelPtr = pixels + (int64_t) y * w * n * size;
	status = Tk_PhotoPutBlock(interp, photo, &block, 0, y, w, 1,
		TK_PHOTO_COMPOSITE_SET);
    }
    return status;
}

/*
 *----------------------------------------------------------------------
 *
 * FloorReadCmd --
 *
 *	vupbench::floorRead path offset width height nchan photo whole|rows
 *		?sampleSize?
 *	The floor of a read: opens path as Tk does, reads the pixels that
 *	start at offset through the channel in 1 MiB blocks straight from its
 *	driver (Tcl_ReadRaw) into a new buffer backed by huge pages, and puts
 *	them into the photo as one block (whole) or one put per row (rows).
 *	With sampleSize 2 or 4 (16-bit or float data) it reads that many
 *	bytes per sample and puts, per row, the first width × nchan bytes of
 *	the stored row: what a read of such data cannot do without.
 *
 *----------------------------------------------------------------------
 */

int
FloorReadCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    static const char *modes[] = {"whole", "rows", NULL};
    int offset, w, h, n, mode, size = 1;

    if (objc != 8 && objc != 9) {
	return usage(interp, objv,
		"path offset width height nchan photo whole|rows ?sampleSize?");
    }
    if (objc == 9 && (Tcl_GetIntFromObj(interp, objv[8], &size) != TCL_OK
	    || (size != 1 && size != 2 && size != 4))) {
	Tcl_SetResult(interp, (char *) "sampleSize must be 1, 2 or 4",
		TCL_STATIC);
	return TCL_ERROR;
    }
    if (Tcl_GetIntFromObj(interp, objv[2], &offset) != TCL_OK
	    || Tcl_GetIntFromObj(interp, objv[3], &w) != TCL_OK
	    || Tcl_GetIntFromObj(interp, objv[4], &h) != TCL_OK
	    || Tcl_GetIntFromObj(interp, objv[5], &n) != TCL_OK
	    || Tcl_GetIndexFromObj(interp, objv[7], modes, "mode", 0, &mode)
	    != TCL_OK) {
	return TCL_ERROR;
    }

    Tk_PhotoHandle photo = Tk_FindPhoto(interp, Tcl_GetString(objv[6]));

    if (photo == NULL) {
	Tcl_SetResult(interp, (char *) "no such photo", TCL_STATIC);
	return TCL_ERROR;
    }

    Tcl_Channel chan = openBinary(interp, Tcl_GetString(objv[1]), "r");

    if (chan == NULL) {
	return TCL_ERROR;
    }

    const int64_t total = (int64_t) w * h * n * size;
    char *pixels = total > VUP_ALLOC_MAX ? NULL
	    : (char *) attemptckalloc((size_t) total);
    int64_t done = 0;
    int status = TCL_ERROR;

    SystemAdviseHugePages(pixels, total);
    if (pixels != NULL && Tcl_Seek(chan, offset, SEEK_SET) == offset) {
	while (done < total) {
	    int want = total - done < BLOCK ? (int) (total - done) : BLOCK;
	    int got = Tcl_ReadRaw(chan, pixels + done, want);

	    if (got <= 0) {
		break;
	    }
	    done += got;
	}
    }
    if (done == total) {
	status = putPixels(interp, photo, (unsigned char *) pixels, w, h, n,
		size, mode == 0);
    } else {
	Tcl_SetResult(interp, (char *) "short read", TCL_STATIC);
    }
    if (pixels != NULL) {
	ckfree(pixels);
    }
    Tcl_Close(NULL, chan);
    return status;
}

/*
 *----------------------------------------------------------------------
 *
 * FloorWriteCmd --
 *
 *	vupbench::floorWrite path bytes
 *	The floor of a write: the finished bytes through a new binary
 *	channel on path in 1 MiB blocks straight to its driver
 *	(Tcl_WriteRaw), then the close.
 *
 *----------------------------------------------------------------------
 */

int
FloorWriteCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    Tcl_Size length = 0;

    if (objc != 3) {
	return usage(interp, objv, "path bytes");
    }

    const char *bytes = (const char *) Tcl_GetByteArrayFromObj(objv[2],
	    &length);

    if (bytes == NULL) {
	Tcl_SetResult(interp, (char *) "not bytes", TCL_STATIC);
	return TCL_ERROR;
    }
    Tcl_Channel chan = openBinary(interp, Tcl_GetString(objv[1]), "w");

    if (chan == NULL) {
	return TCL_ERROR;
    }
    for (Tcl_Size done = 0; done < length; done += BLOCK) {
	int n = length - done < BLOCK ? (int) (length - done) : BLOCK;

	if (Tcl_WriteRaw(chan, bytes + done, n) != n) {
	    Tcl_Close(NULL, chan);
	    Tcl_SetResult(interp, (char *) "short write", TCL_STATIC);
	    return TCL_ERROR;
	}
    }
    return Tcl_Close(interp, chan);
}

/*
 *----------------------------------------------------------------------
 *
 * CpusCmd --
 *
 *	vupbench::cpus
 *	Processors this process may run on (its CPU affinity, so taskset
 *	counts), as the reads count them.
 *
 *----------------------------------------------------------------------
 */

int
CpusCmd(ClientData, Tcl_Interp *interp, int, Tcl_Obj *const[])
{
    Tcl_SetObjResult(interp, Tcl_NewIntObj(SystemProcessors()));
    return TCL_OK;
}

/*
 * readAll --
 *	Reads total bytes of chan into buffer in blocks of block bytes, the
 *	way how names (ChannelReadCmd); returns the bytes read.
 */

int64_t
readAll(Tcl_Channel chan, int how, const TkvupStubs *base, char *buffer,
	int64_t total, int block)
{
    DataHandle handle;
    int64_t done = 0;

    memset(&handle, 0, sizeof(handle));
    handle.source = chan;
    handle.mode = MODE_CHANNEL;
    while (done < total) {
	int want = total - done < block ? (int) (total - done) : block;
	int got = how == 1 ? base->ReadBytes(&handle, buffer + done, want)
		: how == 3 ? Tcl_ReadRaw(chan, buffer + done, want)
		: Tcl_Read(chan, buffer + done, want);

	if (got <= 0) {
	    break;
	}
	done += got;
    }
    return done;
}

/*
 *----------------------------------------------------------------------
 *
 * ChannelReadCmd --
 *
 *	vupbench::channelRead path how ?block?
 *	Reads the whole file through a binary channel into a buffer that is
 *	touched beforehand, and returns the seconds the reading took: how is
 *	"tclread" (Tcl_Read in blocks of block bytes, default 1 MiB),
 *	"bigbuffer" (the same with the channel's buffer at 1 MiB), "readraw"
 *	(Tcl_ReadRaw in such blocks) or "readbytes" (the base package's
 *	ReadBytes in MODE_CHANNEL, in blocks of block bytes, default the
 *	whole file).
 *
 *----------------------------------------------------------------------
 */

int
ChannelReadCmd(ClientData, Tcl_Interp *interp, int objc,
	Tcl_Obj *const objv[])
{
    static const char *hows[] = {"tclread", "readbytes", "bigbuffer",
	    "readraw", NULL};
    int how, block = 0;
    Tcl_StatBuf *stat = Tcl_AllocStatBuf();

    if (objc != 3 && objc != 4) {
	ckfree((char *) stat);
	return usage(interp, objv,
		"path tclread|bigbuffer|readraw|readbytes ?block?");
    }
    if (Tcl_GetIndexFromObj(interp, objv[2], hows, "how", 0, &how) != TCL_OK
	    || (objc == 4 && Tcl_GetIntFromObj(interp, objv[3], &block)
	    != TCL_OK)) {
	ckfree((char *) stat);
	return TCL_ERROR;
    }
    if (Tcl_FSStat(objv[1], stat) != 0) {
	ckfree((char *) stat);
	Tcl_SetResult(interp, (char *) "cannot stat file", TCL_STATIC);
	return TCL_ERROR;
    }

    int64_t total = (int64_t) Tcl_GetSizeFromStat(stat);

    ckfree((char *) stat);
    if (block <= 0) {
	block = how == 0 ? BLOCK : (int) total;
    }

    const TkvupStubs *base = NULL;

    if (how == 1 && Tcl_PkgRequireEx(interp, TKVUP_BASE_NAME,
	    TKVUP_BASE_VERSION, 0, (void *) &base) == NULL) {
	return TCL_ERROR;
    }

    char *buffer = total >= VUP_ALLOC_MAX ? NULL
	    : (char *) attemptckalloc((size_t) total + 1);

    if (buffer == NULL) {
	Tcl_SetResult(interp, (char *) "no memory", TCL_STATIC);
	return TCL_ERROR;
    }
    memset(buffer, 1, (size_t) total + 1);

    Tcl_Channel chan = openBinary(interp, Tcl_GetString(objv[1]), "r");

    if (chan == NULL) {
	ckfree(buffer);
	return TCL_ERROR;
    }

    if (how == 2) {
	Tcl_SetChannelBufferSize(chan, 1 << 20);
    }

    double start = seconds();
    int64_t done = readAll(chan, how, base, buffer, total, block);
    double elapsed = seconds() - start;

    Tcl_Close(NULL, chan);
    ckfree(buffer);
    if (done != total) {
	Tcl_SetResult(interp, (char *) "short read", TCL_STATIC);
	return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, Tcl_NewDoubleObj(elapsed));
    return TCL_OK;
}

/*
 *----------------------------------------------------------------------
 *
 * LoadSettingsCmd --
 *
 *	vupbench::loadSettings
 *	The reads of this interpreter take their settings from ::env as it
 *	is now, as at the package's load (VUPRAW_THREADS and the others).
 *
 *----------------------------------------------------------------------
 */

int
LoadSettingsCmd(ClientData, Tcl_Interp *interp, int, Tcl_Obj *const[])
{
    LoadSettings(interp);
    return TCL_OK;
}

} // namespace

extern "C" DLLEXPORT int
Vupbench_Init(Tcl_Interp *interp)
{
    if (Tcl_InitStubs(interp, "8.6-", 0) == NULL
	    || Tk_InitStubs(interp, "8.6-", 0) == NULL) {
	return TCL_ERROR;
    }
    Tcl_CreateObjCommand(interp, "vupbench::make", MakeCmd, NULL, NULL);
    Tcl_CreateObjCommand(interp, "vupbench::cpus", CpusCmd, NULL, NULL);
    Tcl_CreateObjCommand(interp, "vupbench::floorRead", FloorReadCmd, NULL,
	    NULL);
    Tcl_CreateObjCommand(interp, "vupbench::floorWrite", FloorWriteCmd, NULL,
	    NULL);
    Tcl_CreateObjCommand(interp, "vupbench::channelRead", ChannelReadCmd,
	    NULL, NULL);
    Tcl_CreateObjCommand(interp, "vupbench::loadSettings", LoadSettingsCmd,
	    NULL, NULL);
    return TCL_OK;
}
