/*
 * commonRead.cpp --
 *
 *	The read driver: learns the layout, loads the raster, maps it to
 *	8 bits and puts the requested region into the photo, either as one
 *	block (unmapped top-down bytes read whole) or row by row.
 */

#include "rawRead.h"
#include "loaders.h"
#include "toneMap.h"
#include "../format/byteOrder.h"
#include "../format/formatOpts.h"
#include "../format/rawMatch.h"
#include "../format/report.h"
#include "../format/stringData.h"
#include "../handler/tkvupStubs.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

namespace {

/* Frees a sample map when the read ends. */
struct SampleMapGuard {
    SampleMap *map = NULL;
    ~SampleMapGuard() { if (map != NULL) FreeSampleMap(map); }
};

/* The region of the image that is read, and where it goes. */
struct Region {
    int64_t srcX, srcY, w, h, destX, destY;
};

void
tooLarge(Tcl_Interp *interp, int64_t w, int64_t h)
{
    char size[64];

    snprintf(size, sizeof(size), "%lld x %lld", (long long) w, (long long) h);
    Tcl_AppendResult(interp, "raw image region of ", size,
	    " pixels is too large for a photo", (char *) NULL);
}

unsigned char *
allocRow(Tcl_Interp *interp, int64_t bytes)
{
    unsigned char *row = bytes > VUP_ALLOC_MAX ? NULL
	    : (unsigned char *) attemptckalloc((size_t) (bytes > 0 ? bytes : 1));

    if (row == NULL) {
	Tcl_AppendResult(interp, "not enough memory for a row of the raw image",
		(char *) NULL);
    }
    return row;
}

/*
 * zeroRow --
 *	The 8-bit output of a stored row that the data never delivered:
 *	samples of value zero, mapped as any other sample would be.
 */

void
zeroRow(const SampleMap *map, int pixelType, int nChans, int64_t count,
	unsigned char *out)
{
    unsigned char pixel[4] = {0, 0, 0, 0};

    if (pixelType == TYPE_SHORT) {
	const uint16_t zeros[4] = {0, 0, 0, 0};
	MapShortRow(map, zeros, nChans, pixel);
    } else if (pixelType == TYPE_FLOAT) {
	const float zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	MapFloatRow(map, zeros, nChans, pixel);
    }
    for (int64_t i = 0; i < count; i++) {
	out[i] = pixel[i % nChans];
    }
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * CommonRead --
 *
 *	Reads the region (srcX, srcY, width, height) of the raw data at the
 *	handle into the photo at (destX, destY).
 *
 * Results:
 *	TCL_OK also when the data end early or the region lies outside the
 *	image; TCL_ERROR with a message for refused options, a channel count
 *	other than 1, 3 or 4, a region too large for a photo, memory that
 *	cannot be had, or a failed expansion or put.
 *
 * Side effects:
 *	Consumes the data from the handle; may print the report and the
 *	statistics lines; expands the photo and puts the region's pixels.
 *
 *----------------------------------------------------------------------
 */

int
CommonRead(Tcl_Interp *interp, DataHandle *handle, const char *name,
	Tcl_Obj *format, Tk_PhotoHandle imageHandle, int destX, int destY,
	int width, int height, int srcX, int srcY)
{
    FormatOpts opts;
    RawImage img;
    int W = 0, H = 0;

    memset(&img, 0, sizeof(img));
    memcpy(img.magic, "RAW", 4);
    img.nChans = 1;
    img.width = 128;
    img.height = 128;
    img.scanOrder = TOP_DOWN;
    img.byteOrder = INTEL;
    img.pixelType = TYPE_BYTE;

    /* Options first: a refusal is reported once, before anything else. */
    if (ParseFormatOpts(interp, format, &opts) != TCL_OK) {
	return TCL_ERROR;
    }
    CommonMatch(interp, handle, format, &W, &H, &img);
    if (opts.verbose) {
	printVupInfo(&img, &opts, name, "Reading image:");
    }

    const int64_t N = img.nChans;

    if (W > 0 && H > 0 && N != 1 && N != 3 && N != 4) {
	char count[32];

	snprintf(count, sizeof(count), "%d", img.nChans);
	Tcl_AppendResult(interp, "invalid channel count \"", count,
		"\": should be 1, 3 or 4", (char *) NULL);
	return TCL_ERROR;
    }

    /* Clip the region to the image. */
    Region r;
    r.srcX = srcX;
    r.srcY = srcY;
    r.destX = destX;
    r.destY = destY;
    r.w = (int64_t) srcX + width > W ? (int64_t) W - srcX : width;
    r.h = (int64_t) srcY + height > H ? (int64_t) H - srcY : height;
    if (r.w <= 0 || r.h <= 0 || srcX >= W || srcY >= H) {
	return TCL_OK;
    }
    if (r.destX + r.w > INT_MAX || r.destY + r.h > INT_MAX
	    || N * r.w > INT_MAX) {
	tooLarge(interp, r.destX + r.w, r.destY + r.h);
	return TCL_ERROR;
    }

    const int pixelType = img.pixelType;
    const bool topDown = img.scanOrder == TOP_DOWN;
    const bool swap = (img.byteOrder == MOTOROLA) == hostIsIntel();
    const bool whole = opts.nomap && pixelType == TYPE_BYTE && topDown
	    && width == W && height == H && srcX == 0 && srcY == 0;
    float chanMin[4] = {0, 0, 0, 0}, chanMax[4] = {0, 0, 0, 0};
    float gammaTable[GAMMA_TABLE_SIZE];
    RawImageGuard guard(&img);
    SampleMapGuard mapGuard;

    /* Byte data only need the check, and gamma 1.0 always passes it. */
    if (!whole && (pixelType != TYPE_BYTE || opts.gamma != 1.0f)) {
	BuildGammaTable(opts.gamma, gammaTable);
    }

    /* Statistics are gathered only where they are shown or used. */
    const bool rangeGiven = opts.minVal != 0.0f || opts.maxVal != 0.0f;
    LoadRequest req;
    req.width = W;
    req.height = H;
    req.nChans = (int) N;
    req.swap = swap;
    req.report = opts.verbose && !opts.nomap;
    req.stats = !opts.nomap && (req.report
	    || (pixelType != TYPE_BYTE && !rangeGiven));

    LoadResult got;
    int status = pixelType == TYPE_SHORT
	    ? LoadShortData(interp, handle, &img, &req, chanMin, chanMax, &got)
	    : pixelType == TYPE_FLOAT
	    ? LoadFloatData(interp, handle, &img, &req, chanMin, chanMax, &got)
	    : LoadByteData(interp, handle, &img, &req, chanMin, chanMax, &got);

    if (status != TCL_OK) {
	return TCL_ERROR;
    }
    SetMapRange(&opts, (int) N, chanMin, chanMax);
    if (pixelType != TYPE_BYTE) {
	mapGuard.map = PrepareSampleMap(pixelType, (int) N, chanMin, chanMax,
		opts.gamma, gammaTable);
	if (mapGuard.map == NULL) {
	    Tcl_AppendResult(interp, "not enough memory to map the raw image",
		    (char *) NULL);
	    return TCL_ERROR;
	}
    }

    if (ExpandPhoto(interp, imageHandle, (int) (r.destX + r.w),
	    (int) (r.destY + r.h)) == TCL_ERROR) {
	return TCL_ERROR;
    }

    /* A stored row, and a row of the region (the whole image's on the
     * whole-image path): the row buffer holds only the region's. */
    const int64_t pitch = N * W;
    const int64_t regionRow = N * r.w;
    Tk_PhotoImageBlock block;
    block.width = (int) r.w;
    block.pitch = (int) regionRow;
    block.pixelSize = (int) N;
    block.offset[0] = 0;
    block.offset[1] = N >= 2 ? 1 : 0;
    block.offset[2] = N >= 2 ? 2 : 0;
    block.offset[3] = 0;

    /* Whole image, all rows delivered: the raster itself is the block. */
    int64_t firstRow = r.srcY;
    if (whole) {
	guard.rowBufShared = true;
	img.rowBuf = img.byteData;
	if (got.rows > 0) {
	    int64_t rows = got.rows;

	    block.pixelPtr = img.byteData;
	    block.height = (int) rows;
	    if (PutPhotoBlock(interp, imageHandle, &block, (int) r.destX,
		    (int) r.destY, (int) r.w, (int) rows, 0) == TCL_ERROR) {
		return TCL_ERROR;
	    }
	    firstRow += rows;
	}
	if (firstRow >= r.srcY + r.h) {
	    return TCL_OK;
	}
	/* The rest goes row by row through a row buffer of its own. */
	guard.rowBufShared = false;
	img.rowBuf = NULL;
    }

    img.rowBuf = allocRow(interp, regionRow);
    if (img.rowBuf == NULL) {
	return TCL_ERROR;
    }
    block.height = 1;

    /* Whether the row buffer holds the output of a row never delivered. */
    bool zeroReady = false;

    for (int64_t row = firstRow; row < r.srcY + r.h; row++) {
	int64_t s = topDown ? row : H - 1 - row;
	int64_t first = s * pitch + r.srcX * N;
	unsigned char *out = img.rowBuf;
	int64_t count = regionRow;

	if (s < got.rows) {
	    if (pixelType == TYPE_BYTE) {
		block.pixelPtr = img.byteData + first;
	    } else {
		if (pixelType == TYPE_SHORT) {
		    MapShortRow(mapGuard.map, img.shortData + first, count, out);
		} else {
		    MapFloatRow(mapGuard.map, img.floatData + first, count, out);
		}
		block.pixelPtr = out;
		zeroReady = false;
	    }
	} else if (s == got.rows && got.partialBytes > 0
		&& pixelType == TYPE_BYTE) {
	    /* The partial last row of byte data keeps what arrived. */
	    int64_t from = r.srcX * N;
	    int64_t have = got.partialBytes > from ? got.partialBytes - from : 0;

	    have = have < count ? have : count;
	    memcpy(out, img.byteData + s * pitch + from, (size_t) have);
	    memset(out + have, 0, (size_t) (count - have));
	    block.pixelPtr = out;
	    zeroReady = false;
	} else {
	    if (!zeroReady) {
		zeroRow(mapGuard.map, pixelType, (int) N, count, out);
		zeroReady = true;
	    }
	    block.pixelPtr = out;
	}
	if (PutPhotoBlock(interp, imageHandle, &block, (int) r.destX,
		(int) (r.destY + row - r.srcY), (int) r.w, 1, 0) == TCL_ERROR) {
	    return TCL_ERROR;
	}
    }
    return TCL_OK;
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
 *----------------------------------------------------------------------
 */

int
ChnRead(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
	Tcl_Obj *format, Tk_PhotoHandle imageHandle, int destX, int destY,
	int width, int height, int srcX, int srcY)
{
    DataHandle handle;

    Tcl_ResetResult(interp);
    memset(&handle, 0, sizeof(handle));
    handle.source = chan;
    handle.mode = MODE_CHANNEL;
    return CommonRead(interp, &handle, fileName, format, imageHandle, destX,
	    destY, width, height, srcX, srcY);
}

int
ObjRead(Tcl_Interp *interp, Tcl_Obj *dataObj, Tcl_Obj *format,
	Tk_PhotoHandle imageHandle, int destX, int destY, int width,
	int height, int srcX, int srcY)
{
    FormatOpts opts;
    DataHandle handle;

    Tcl_ResetResult(interp);
    if (ParseFormatOpts(interp, format, &opts) != TCL_OK) {
	return TCL_ERROR;
    }
    memset(&handle, 0, sizeof(handle));
    if (initObjHandle(dataObj, opts.uuencode, &handle) != TCL_OK) {
	appendNotBytes(interp, dataObj);
	return TCL_ERROR;
    }
    return CommonRead(interp, &handle, "InlineData", format, imageHandle,
	    destX, destY, width, height, srcX, srcY);
}
