/*
 * putRegion.cpp --
 *
 *	Putting a read's region into the photo.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "putRegion.h"
#include "../workers/parallelRows.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"

#include <limits.h>
#include <string.h>

namespace {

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
    unsigned char **zero;	/* the output of a missing row, once needed */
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
    if (*m->zero == NULL) {
	*m->zero = (unsigned char *) attemptckalloc((size_t) count);
	if (*m->zero != NULL) {
	    zeroRow(m->map, img->pixelType, (int) N, count, *m->zero);
	}
    }
    return *m->zero;
}

} // namespace

/*
 * bandRows --
 *	Rows per band of a region of rows rows of rowBytes bytes: a small
 *	region goes at once; a larger one in bands of BAND_ROWS rows (at most
 *	BAND_BYTES, at least one row). Measured at 4096 x 4096: 32-row bands
 *	beat 16 rows by 5 to 10 ms on four threads, and 1-row puts cost about
 *	12 ms more on one.
 */

constexpr int64_t SMALL_REGION = 256 << 10;
constexpr int64_t BAND_ROWS = 32;
constexpr int64_t BAND_BYTES = 2 << 20;

int64_t
bandRows(int64_t rowBytes, int64_t rows)
{
    if (rowBytes * rows <= SMALL_REGION) {
	return rows;
    }

    int64_t n = BAND_BYTES / rowBytes;

    return n < 1 ? 1 : n > BAND_ROWS ? BAND_ROWS : n;
}

namespace {

/* Where the bands of a run of rows go. */
struct BandPut {
    Tcl_Interp *interp;
    Tk_PhotoHandle photo;
    Tk_PhotoImageBlock block;	/* the region's block; pixels per band */
    int destX;			/* the photo's column of the region */
    int64_t destY;		/* the photo's row of the run's first row */
    int width;			/* the region's width */
    int64_t putRows;		/* rows per put */
};

/*
 * putBand --
 *	Puts rows rows of 8-bit pixels (first the run's row of the first,
 *	bytes at the block's pitch) in puts of putRows rows: pixels of four
 *	bytes go a row at a time, as Tk rescans the photo after each put of
 *	them. Non-zero when a put fails. Called on the main thread only.
 */

int
putBand(void *clientData, int64_t first, int64_t rows, unsigned char *bytes)
{
    BandPut *p = (BandPut *) clientData;

    for (int64_t done = 0; done < rows; done += p->putRows) {
	int64_t n = rows - done < p->putRows ? rows - done : p->putRows;

	p->block.pixelPtr = bytes + done * p->block.pitch;
	p->block.height = (int) n;
	if (PutPhotoBlock(p->interp, p->photo, &p->block, p->destX,
		(int) (p->destY + first + done), p->width, (int) n, 0)
		== TCL_ERROR) {
	    return 1;
	}
    }
    return 0;
}

/*
 * holdBand --
 *	Makes the buffers' band hold at least bytes. False when memory
 *	cannot be had (the band is then gone).
 */

bool
holdBand(PutBuffers *buffers, int64_t bytes)
{
    if (buffers->bandBytes >= bytes) {
	return true;
    }
    if (buffers->band != NULL) {
	ckfree((char *) buffers->band);
    }
    buffers->bandBytes = 0;
    buffers->band = bytes > VUP_ALLOC_MAX ? NULL
	    : (unsigned char *) attemptckalloc((size_t) bytes);
    if (buffers->band == NULL) {
	return false;
    }
    buffers->bandBytes = bytes;
    return true;
}

/*
 * makeBand --
 *	Makes rows rows of the region from row y on in band, rowBytes bytes
 *	apart. False when the zero row cannot be had.
 */

bool
makeBand(RowMaker *maker, int64_t y, int64_t rows, unsigned char *band,
	int64_t rowBytes)
{
    const ReadPlan *plan = maker->plan;

    for (int64_t i = 0; i < rows; i++) {
	unsigned char *out = band + i * rowBytes;
	const unsigned char *row = regionRow(maker,
		plan->topDown ? y + i : plan->img.height - 1 - y - i, out);

	if (row == NULL) {
	    return false;
	}
	if (row != out) {
	    memcpy(out, row, (size_t) rowBytes);
	}
    }
    return true;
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
	const Raster *raster, const SampleMap *map, Workers *workers)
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

    PutBuffers buffers;

    return PutRows(interp, photo, plan, raster, map, workers, y, &buffers);
}

/*
 *----------------------------------------------------------------------
 *
 * PutRows --
 *
 *	See putRegion.h.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with the message of Tk, of the base package
 *	or of the band buffer's allocation.
 *
 * Side effects:
 *	The photo receives the rows; the buffers may be taken or grown.
 *
 *----------------------------------------------------------------------
 */

int
PutRows(Tcl_Interp *interp, Tk_PhotoHandle photo, const ReadPlan *plan,
	const Raster *raster, const SampleMap *map, Workers *workers,
	int64_t y, PutBuffers *buffers)
{
    const int destX = (int) plan->destX;
    const int width = (int) plan->width;
    const int64_t endRow = plan->srcY + plan->height;
    const Tk_PhotoImageBlock block = regionBlock(plan);

    /* Rows go in bands. Runs of delivered 16-bit or float rows are
     * mapped on the workers while this thread puts; delivered top-down
     * byte rows go from the raster as they stand; other rows are made in
     * a band buffer of the region's width. */
    const RawImage *img = &plan->img;
    const int64_t N = img->nChans;
    const int64_t rowBytes = block.pitch;
    const int64_t storedPitch = N * img->width;
    const int64_t H = img->height;
    const int64_t band = bandRows(rowBytes, endRow - y);
    const bool mapped = img->pixelType != TYPE_BYTE;
    const bool direct = !mapped && plan->topDown && storedPitch <= INT_MAX;
    const int64_t size = img->pixelType == TYPE_FLOAT ? 4 : mapped ? 2 : 1;
    const int64_t bandBytes = band * rowBytes;
    RowMaker maker = {plan, raster, map, &buffers->zero};
    BandPut put = {interp, photo, block, destX, 0, width, N == 4 ? 1 : band};

    while (y < endRow) {
	int64_t s = plan->topDown ? y : H - 1 - y;
	int64_t rows = endRow - y < band ? endRow - y : band;

	const bool fromRaster = direct && y + rows <= raster->rows;

	put.destY = plan->destY + y - plan->srcY;
	if (!fromRaster && !holdBand(buffers, bandBytes)) {
	    return rowMemoryError(interp);
	}
	if (mapped && s < raster->rows) {
	    int64_t run = plan->topDown ? raster->rows - s : s + 1;

	    run = run < endRow - y ? run : endRow - y;
	    if (MapBands(workers, map, raster->bytes
		    + (s * storedPitch + plan->srcX * N) * size,
		    plan->topDown ? storedPitch : -storedPitch, plan->width,
		    run, band, buffers->band, putBand, &put) != 0) {
		return TCL_ERROR;
	    }
	    y += run;
	    continue;
	}
	if (mapped && !plan->topDown && H - raster->rows - y < rows) {
	    rows = H - raster->rows - y;	/* up to the delivered rows */
	}

	unsigned char *bytes = buffers->band;

	if (fromRaster) {
	    bytes = raster->bytes + y * storedPitch + plan->srcX * N;
	    put.block.pitch = (int) storedPitch;
	} else if (!makeBand(&maker, y, rows, buffers->band, rowBytes)) {
	    return rowMemoryError(interp);
	} else {
	    put.block.pitch = (int) rowBytes;
	}
	if (putBand(&put, 0, rows, bytes) != 0) {
	    return TCL_ERROR;
	}
	put.block.pitch = (int) rowBytes;
	y += rows;
    }
    return TCL_OK;
}

