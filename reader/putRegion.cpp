/*
 * putRegion.cpp --
 *
 *	Putting a read's region into the photo.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "putRegion.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"

#include <string.h>

namespace {

/* The row buffer of the row path, released when the put ends. */
struct RowBuffer {
    unsigned char *bytes = NULL;	/* one row of the region, 8-bit */

    RowBuffer() = default;
    RowBuffer(const RowBuffer &) = delete;
    RowBuffer &operator=(const RowBuffer &) = delete;
    ~RowBuffer() { if (bytes != NULL) ckfree((char *) bytes); }
};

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
 * PutRegion --
 *
 *	See putRegion.h.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with the message of Tk, of the base package
 *	or of the row buffer's allocation.
 *
 * Side effects:
 *	The photo grows to hold the region and receives its pixels.
 *
 *----------------------------------------------------------------------
 */

int
PutRegion(Tcl_Interp *interp, Tk_PhotoHandle photo, const ReadPlan *plan,
	const Raster *raster, const SampleMap *map)
{
    const RawImage *img = &plan->img;
    const int64_t N = img->nChans;
    const int64_t W = img->width;
    const int64_t H = img->height;
    const int pixelType = img->pixelType;

    if (ExpandPhoto(interp, photo, (int) (plan->destX + plan->width),
	    (int) (plan->destY + plan->height)) == TCL_ERROR) {
	return TCL_ERROR;
    }

    /* A stored row, and a row of the region (the whole image's on the
     * whole-image path): the row buffer holds only the region's. */
    const int64_t pitch = N * W;
    const int64_t regionRow = N * plan->width;
    Tk_PhotoImageBlock block;

    block.width = (int) plan->width;
    block.pitch = (int) regionRow;
    block.pixelSize = (int) N;
    block.offset[0] = 0;
    block.offset[1] = N >= 2 ? 1 : 0;
    block.offset[2] = N >= 2 ? 2 : 0;
    block.offset[3] = 0;

    /* Whole image, all rows delivered: the raster itself is the block. */
    int64_t firstRow = plan->srcY;
    const int64_t endRow = plan->srcY + plan->height;

    if (plan->whole && raster->rows > 0) {
	block.pixelPtr = raster->bytes;
	block.height = (int) raster->rows;
	if (PutPhotoBlock(interp, photo, &block, (int) plan->destX,
		(int) plan->destY, (int) plan->width, (int) raster->rows, 0)
		== TCL_ERROR) {
	    return TCL_ERROR;
	}
	firstRow += raster->rows;
    }
    if (firstRow >= endRow) {
	return TCL_OK;
    }

    /* The rest goes row by row through a row buffer of its own. */
    RowBuffer row;

    row.bytes = (unsigned char *) attemptckalloc(
	    (unsigned) (regionRow > 0 ? regionRow : 1));
    if (row.bytes == NULL) {
	return rowMemoryError(interp);
    }
    block.height = 1;

    /* Whether the row buffer holds the output of a row never delivered. */
    bool zeroReady = false;
    unsigned char *out = row.bytes;
    const int64_t count = regionRow;

    for (int64_t y = firstRow; y < endRow; y++) {
	int64_t s = plan->topDown ? y : H - 1 - y;
	int64_t first = s * pitch + plan->srcX * N;

	if (s < raster->rows) {
	    if (pixelType == TYPE_BYTE) {
		block.pixelPtr = raster->bytes + first;
	    } else {
		if (pixelType == TYPE_SHORT) {
		    MapShortRow(map, (const uint16_t *) raster->bytes + first,
			    count, out);
		} else {
		    MapFloatRow(map, (const float *) raster->bytes + first,
			    count, out);
		}
		block.pixelPtr = out;
		zeroReady = false;
	    }
	} else if (s == raster->rows && raster->partialBytes > 0
		&& pixelType == TYPE_BYTE) {
	    /* The partial last row of byte data keeps what arrived. */
	    int64_t from = plan->srcX * N;
	    int64_t have = raster->partialBytes > from
		    ? raster->partialBytes - from : 0;

	    have = have < count ? have : count;
	    memcpy(out, raster->bytes + s * pitch + from, (size_t) have);
	    memset(out + have, 0, (size_t) (count - have));
	    block.pixelPtr = out;
	    zeroReady = false;
	} else {
	    if (!zeroReady) {
		zeroRow(map, pixelType, (int) N, count, out);
		zeroReady = true;
	    }
	    block.pixelPtr = out;
	}
	if (PutPhotoBlock(interp, photo, &block, (int) plan->destX,
		(int) (plan->destY + y - plan->srcY), (int) plan->width, 1, 0)
		== TCL_ERROR) {
	    return TCL_ERROR;
	}
    }
    return TCL_OK;
}
