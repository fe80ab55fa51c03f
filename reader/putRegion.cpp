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

/* What turns stored rows into rows of the region's 8-bit pixels. */
struct RowMaker {
    const ReadPlan *plan;	/* the region and the data's layout */
    const Raster *raster;	/* the stored rows that arrived */
    const SampleMap *map;	/* 16-bit and float samples to bytes */
    unsigned char *out;		/* one row of the region */
    bool zeroReady;		/* out holds the output of a missing row */
};

/*
 * regionRow --
 *	The 8-bit samples of the region's part of stored row s: in the raster
 *	itself for delivered byte rows, else made in the maker's row buffer.
 */

const unsigned char *
regionRow(RowMaker *m, int64_t s)
{
    const RawImage *img = &m->plan->img;
    const int64_t N = img->nChans;
    const int64_t pitch = N * img->width;
    const int64_t from = m->plan->srcX * N;
    const int64_t count = N * m->plan->width;
    if (s < m->raster->rows) {
	int64_t first = s * pitch + from;

	switch (img->pixelType) {
	case TYPE_BYTE:
	    return m->raster->bytes + first;
	case TYPE_SHORT:
	    MapShortRow(m->map, (const uint16_t *) m->raster->bytes + first,
		    count, m->out);
	    break;
	default:
	    MapFloatRow(m->map, (const float *) m->raster->bytes + first,
		    count, m->out);
	    break;
	}
	m->zeroReady = false;
    } else if (s == m->raster->rows && m->raster->partialBytes > 0
	    && img->pixelType == TYPE_BYTE) {
	/* The partial last row of byte data keeps what arrived. */
	int64_t have = m->raster->partialBytes > from
		? m->raster->partialBytes - from : 0;

	have = have < count ? have : count;
	memcpy(m->out, m->raster->bytes + s * pitch + from, (size_t) have);
	memset(m->out + have, 0, (size_t) (count - have));
	m->zeroReady = false;
    } else if (!m->zeroReady) {
	zeroRow(m->map, img->pixelType, (int) N, count, m->out);
	m->zeroReady = true;
    }
    return m->out;
}

/*
 * regionBlock --
 *	The block that carries the region's rows: N interleaved samples per
 *	pixel, a fourth one carried but not shown.
 */

Tk_PhotoImageBlock
regionBlock(const ReadPlan *plan)
{
    const int N = plan->img.nChans;
    Tk_PhotoImageBlock block;

    block.pixelPtr = NULL;
    block.width = (int) plan->width;
    block.height = 1;
    block.pitch = (int) (N * plan->width);
    block.pixelSize = N;
    block.offset[0] = 0;
    block.offset[1] = N >= 2 ? 1 : 0;
    block.offset[2] = N >= 2 ? 2 : 0;
    block.offset[3] = 0;
    return block;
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
    const int destX = (int) plan->destX;
    const int width = (int) plan->width;
    const int64_t endRow = plan->srcY + plan->height;
    int64_t y = plan->srcY;
    Tk_PhotoImageBlock block = regionBlock(plan);

    if (ExpandPhoto(interp, photo, destX + width,
	    (int) (plan->destY + plan->height)) == TCL_ERROR) {
	return TCL_ERROR;
    }

    /* Whole image: the rows that arrived are the block as they stand. */
    if (plan->whole && raster->rows > 0) {
	block.pixelPtr = raster->bytes;
	block.height = (int) raster->rows;
	if (PutPhotoBlock(interp, photo, &block, destX, (int) plan->destY,
		width, block.height, 0) == TCL_ERROR) {
	    return TCL_ERROR;
	}
	y += raster->rows;
	block.height = 1;
    }
    if (y >= endRow) {
	return TCL_OK;
    }

    /* The rest goes row by row through a row buffer of its own. */
    RowBuffer row;

    row.bytes = (unsigned char *) attemptckalloc(
	    (unsigned) (block.pitch > 0 ? block.pitch : 1));
    if (row.bytes == NULL) {
	return rowMemoryError(interp);
    }

    RowMaker maker = {plan, raster, map, row.bytes, false};
    const int64_t H = plan->img.height;

    for (; y < endRow; y++) {
	block.pixelPtr = (unsigned char *) regionRow(&maker,
		plan->topDown ? y : H - 1 - y);
	if (PutPhotoBlock(interp, photo, &block, destX,
		(int) (plan->destY + y - plan->srcY), width, 1, 0)
		== TCL_ERROR) {
	    return TCL_ERROR;
	}
    }
    return TCL_OK;
}

