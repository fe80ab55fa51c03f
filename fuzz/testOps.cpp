/*
 * testOps.cpp --
 *
 *	The harness's table of base-package operations. Reads go through Tcl
 *	channels, over bytes, or through the real string reader of vup::base;
 *	photo operations check what the library hands them and fold every
 *	pixel it puts into a digest.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "testOps.h"
#include "binding/baseCalls.h"
#include "vupbase/baseInternal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>

void
contractFailure(const char *what)
{
    fprintf(stderr, "vupraw fuzz: %s\n", what);
    fflush(stderr);
    abort();
}

uint64_t
digestBytes(uint64_t h, const void *bytes, size_t count)
{
    const unsigned char *p = (const unsigned char *) bytes;

    for (size_t i = 0; i < count; i++) {
	h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

namespace {

int readPiece = 0;
bool sizeKnown = true;

/*
 * touchEnds --
 *	Rewrites the first and last byte of a destination, so that ASan sees
 *	a destination shorter than the count it was offered for.
 */

void
touchEnds(void *dest, int count)
{
    volatile unsigned char *p = (volatile unsigned char *) dest;

    p[0] = p[0];
    p[count - 1] = p[count - 1];
}

int
testReadBytes(DataHandle *handle, void *dest, int count)
{
    if (count <= 0) {
	return 0;
    }
    if (dest == NULL) {
	contractFailure("ReadBytes into a null destination");
    }
    touchEnds(dest, count);
    switch (handle->mode) {
    case MODE_CHANNEL: {
	int n = readPiece > 0 && count > readPiece ? readPiece : count;
	int got = Tcl_Read((Tcl_Channel) handle->source, (char *) dest, n);

	return got < 0 ? 0 : got;
    }
    case MODE_BYTES:
	return VupReadMemory(handle, (unsigned char *) dest, count);
    case MODE_STRING_READ:
	return VupDecodeBase64(handle, (unsigned char *) dest, count);
    default:
	contractFailure("ReadBytes on a handle of unknown mode");
    }
}

/*
 * testBytesLeft --
 *	vup::base's own answer, but -1 for a channel whose size the scenario
 *	hides, and a contract failure for a handle of no reading mode.
 */

int64_t
testBytesLeft(DataHandle *handle)
{
    if (handle->mode != MODE_BYTES && handle->mode != MODE_STRING_READ
	    && handle->mode != MODE_CHANNEL) {
	contractFailure("BytesLeft on a handle of unknown mode");
    }
    return handle->mode == MODE_CHANNEL && !sizeKnown ? -1
	    : VupBytesLeft(handle);
}

/*
 * testSeek --
 *	vup::base's own seek, but -1 for a channel whose size the scenario
 *	hides (a pipe cannot seek).
 */

int64_t
testSeek(DataHandle *handle, int64_t offset, int whence)
{
    return handle->mode == MODE_CHANNEL && !sizeKnown ? -1
	    : VupSeek(handle, offset, whence);
}

void
refuse(Tcl_Interp *interp)
{
    Tcl_AppendResult(interp, "not enough free memory for image buffer",
	    (char *) NULL);
}

int
testExpandPhoto(Tcl_Interp *interp, Tk_PhotoHandle handle, int width,
	int height)
{
    TestPhoto *photo = (TestPhoto *) handle;

    if (width < 0 || height < 0) {
	contractFailure("ExpandPhoto to a negative size");
    }

    int64_t w = width > photo->width ? width : photo->width;
    int64_t h = height > photo->height ? height : photo->height;

    if (++photo->expands == photo->failExpand || w * h > photo->maxPixels) {
	refuse(interp);
	return TCL_ERROR;
    }
    if (w != photo->width || h != photo->height) {
	std::vector<uint32_t> grown((size_t) (w * h), 0);

	for (int64_t y = 0; y < photo->height; y++) {
	    std::copy_n(photo->picture.begin() + y * photo->width,
		    photo->width, grown.begin() + y * w);
	}
	photo->picture.swap(grown);
    }
    photo->width = w;
    photo->height = h;
    return TCL_OK;
}

/*
 * testPutPhotoBlock --
 *	Checks the block and the target rectangle as Tk would use them, reads
 *	every component Tk reads, and folds them into the digest.
 */

int
testPutPhotoBlock(Tcl_Interp *interp, Tk_PhotoHandle handle,
	Tk_PhotoImageBlock *b, int x, int y, int width, int height,
	int compRule)
{
    TestPhoto *photo = (TestPhoto *) handle;

    if (compRule != 0) {
	contractFailure("PutPhotoBlock with a composite rule");
    }
    if (x < 0 || y < 0 || width < 0 || height < 0) {
	contractFailure("PutPhotoBlock at a negative place or size");
    }
    if (x + (int64_t) width > photo->width
	    || y + (int64_t) height > photo->height) {
	contractFailure("PutPhotoBlock outside the expanded photo");
    }
    if (width > b->width || height > b->height) {
	contractFailure("PutPhotoBlock larger than its block");
    }
    if (b->pixelSize < 1 || b->pixelSize > 4) {
	contractFailure("block pixel size outside 1..4");
    }
    for (int k = 0; k < 3; k++) {
	if (b->offset[k] < 0 || b->offset[k] >= b->pixelSize) {
	    contractFailure("block colour offset outside its pixel");
	}
    }
    if (b->pitch < (int64_t) width * b->pixelSize) {
	contractFailure("block pitch shorter than its rows");
    }
    if (width > 0 && height > 0 && b->pixelPtr == NULL) {
	contractFailure("block without pixels");
    }
    if (++photo->puts == photo->failPut) {
	refuse(interp);
	return TCL_ERROR;
    }

    const bool alpha = b->offset[3] >= 0 && b->offset[3] < b->pixelSize
	    && b->offset[3] != b->offset[0];
    int32_t place[4] = {x, y, width, height};
    uint64_t h = digestBytes(photo->digest, place, sizeof(place));

    for (int r = 0; r < height; r++) {
	const unsigned char *row = b->pixelPtr + (int64_t) r * b->pitch;

	for (int c = 0; c < width; c++) {
	    const unsigned char *px = row + (int64_t) c * b->pixelSize;
	    unsigned char rgba[4] = {px[b->offset[0]], px[b->offset[1]],
		    px[b->offset[2]], alpha ? px[b->offset[3]] : (unsigned char) 255};

	    h = digestBytes(h, rgba, 4);
	    memcpy(&photo->picture[(size_t) ((y + r) * photo->width + x + c)],
		    rgba, 4);
	}
    }
    photo->digest = h;
    photo->placed.push_back({x, y, width, height});
    return TCL_OK;
}

TkvupStubs testTable;

} // namespace

void
checkCoverage(const TestPhoto *photo, int64_t x, int64_t y, int64_t width,
	int64_t height)
{
    std::vector<PutRect> rows = photo->placed;
    int64_t next = y;

    if (width <= 0 || height <= 0) {
	if (!rows.empty()) {
	    contractFailure("puts for a region outside the image");
	}
	return;
    }
    std::sort(rows.begin(), rows.end(),
	    [](const PutRect &a, const PutRect &b) { return a.y < b.y; });
    for (const PutRect &r : rows) {
	if (r.x != x || r.width != width || r.y != next) {
	    contractFailure("puts do not cover the region row by row");
	}
	next += r.height;
    }
    if (next != y + height) {
	contractFailure("puts do not cover the region row by row");
    }
}

uint64_t
pictureDigest(const TestPhoto *photo)
{
    int64_t size[2] = {photo->width, photo->height};
    uint64_t h = digestBytes(1469598103934665603ull, size, sizeof(size));

    return digestBytes(h, photo->picture.data(),
	    photo->picture.size() * sizeof(uint32_t));
}

void
setReadPiece(int piece)
{
    readPiece = piece;
}

void
setSizeKnown(bool known)
{
    sizeKnown = known;
}

void
installTestOps()
{
    memset(&testTable, 0, sizeof(testTable));
    testTable.InitStringReader = VupInitStringReader;
    testTable.InitStringWriter = VupInitStringWriter;
    testTable.ReadBytes = testReadBytes;
    testTable.BytesLeft = testBytesLeft;
    testTable.ReadLines = VupReadLines;
    testTable.Seek = testSeek;
    testTable.PutPhotoBlock = testPutPhotoBlock;
    testTable.ExpandPhoto = testExpandPhoto;
    testTable.GetObjBytes = VupGetObjBytes;
    testTable.SplitList = VupSplitList;
    tkvupStubsPtr = &testTable;
}
