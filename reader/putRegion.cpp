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

#include <limits.h>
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
    RowBuffer zero;		/* the output of a missing row, once needed */
};

/*
 * regionRow --
 *	The 8-bit samples of the region's part of stored row s: in the raster
 *	itself for delivered byte rows, in the maker's zero row for rows the
 *	data never delivered (NULL when it cannot be had), else made in out.
 */

const unsigned char *
regionRow(RowMaker *m, int64_t s, unsigned char *out)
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
		    count, out);
	    return out;
	default:
	    MapFloatRow(m->map, (const float *) m->raster->bytes + first,
		    count, out);
	    return out;
	}
    }
    if (s == m->raster->rows && m->raster->partialBytes > 0
	    && img->pixelType == TYPE_BYTE) {
	/* The partial last row of byte data keeps what arrived. */
	int64_t have = m->raster->partialBytes > from
		? m->raster->partialBytes - from : 0;

	have = have < count ? have : count;
	memcpy(out, m->raster->bytes + s * pitch + from, (size_t) have);
	memset(out + have, 0, (size_t) (count - have));
	return out;
    }
    if (m->zero.bytes == NULL) {
	m->zero.bytes = (unsigned char *) attemptckalloc((unsigned) count);
	if (m->zero.bytes != NULL) {
	    zeroRow(m->map, img->pixelType, (int) N, count, m->zero.bytes);
	}
    }
    return m->zero.bytes;
}

/*
 * bandRows --
 *	Rows per put: as many as fill BAND_BYTES, at least one. Tk's cost of
 *	a put is mostly per call, but a band past the caches costs more than
 *	it saves.
 */

constexpr int64_t BAND_BYTES = 256 << 10;

int64_t
bandRows(int64_t rowBytes)
{
    return rowBytes >= BAND_BYTES ? 1 : BAND_BYTES / rowBytes;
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

    /* The rest goes in bands of rows. Delivered top-down byte rows are
     * put from the raster as they stand; other rows are made in a band
     * buffer of the region's width. */
    const int64_t rowBytes = block.pitch;
    const int64_t storedPitch = plan->img.nChans * plan->img.width;
    const int64_t H = plan->img.height;
    const int64_t band = bandRows(rowBytes);
    const bool direct = plan->img.pixelType == TYPE_BYTE && plan->topDown
	    && storedPitch <= INT_MAX;
    RowBuffer buffer;
    RowMaker maker = {plan, raster, map, RowBuffer()};

    for (; y < endRow; y += block.height) {
	block.height = (int) (endRow - y < band ? endRow - y : band);
	if (direct && y + block.height <= raster->rows) {
	    block.pixelPtr = raster->bytes + y * storedPitch
		    + plan->srcX * plan->img.nChans;
	    block.pitch = (int) storedPitch;
	} else {
	    if (buffer.bytes == NULL) {
		buffer.bytes = (unsigned char *) attemptckalloc(
			(unsigned) (band * rowBytes));
		if (buffer.bytes == NULL) {
		    return rowMemoryError(interp);
		}
	    }
	    for (int i = 0; i < block.height; i++) {
		unsigned char *out = buffer.bytes + i * rowBytes;
		const unsigned char *row = regionRow(&maker,
			plan->topDown ? y + i : H - 1 - y - i, out);

		if (row == NULL) {
		    return rowMemoryError(interp);
		}
		if (row != out) {
		    memcpy(out, row, (size_t) rowBytes);
		}
	    }
	    block.pixelPtr = buffer.bytes;
	    block.pitch = (int) rowBytes;
	}
	if (PutPhotoBlock(interp, photo, &block, destX,
		(int) (plan->destY + y - plan->srcY), width, block.height, 0)
		== TCL_ERROR) {
	    return TCL_ERROR;
	}
    }
    return TCL_OK;
}

