/*
 * raster.cpp --
 *
 *	The raster buffer of a read. When the stream tells how many bytes it
 *	still holds (a file, a byte array, base64 text) the buffer is taken
 *	once at the size that can be filled, backed by huge pages; otherwise
 *	it starts small, doubles as rows arrive (a large realloc moves pages,
 *	not bytes) and stops at the image size.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "raster.h"
#include "../format/errors.h"

#include <limits.h>
#include <stdio.h>

namespace {

/* Rows are read in chunks of about this many bytes, whole rows each. */
constexpr int64_t CHUNK_BYTES = 4 << 20;

/* The first allocation: enough for a modest image at once. */
constexpr int64_t INITIAL_BYTES = 16 << 20;

/* Below this the stream's length is not asked for: the first allocation
 * is the whole image anyway, and too small for huge pages to matter. */
constexpr int64_t ASK_LENGTH_BYTES = 4 << 20;

/* The largest raster one Tcl allocation holds: 4 GiB on 8.6. */
constexpr int64_t MAX_BUFFER = VUP_ALLOC_MAX;

/*
 * grow --
 *	Makes the buffer hold at least needed bytes (at most total). The
 *	first allocation takes known bytes when the stream's length is known
 *	(known > 0), else INITIAL_BYTES; later ones double. Returns false
 *	with a message when memory cannot be had.
 */

bool
grow(Tcl_Interp *interp, unsigned char **bufferPtr, int64_t *capacity,
	int64_t needed, int64_t total, int64_t known)
{
    int64_t limit = total < MAX_BUFFER ? total : MAX_BUFFER;
    int64_t cap = *capacity;
    unsigned char *p = NULL;

    if (needed <= cap) {
	return true;
    }
    /* A stream known to hold more than one allocation takes fails now,
     * not after that much has been read. */
    if (needed <= limit && !(known >= total && total > MAX_BUFFER)) {
	int64_t first = known > 0 ? known : INITIAL_BYTES;

	cap = cap == 0 ? (limit < first ? limit : first) : cap;
	while (cap < needed) {
	    cap = cap > limit / 2 ? limit : cap * 2;
	}
	p = (unsigned char *) attemptckrealloc((char *) *bufferPtr,
		(size_t) cap);
    }
    if (p == NULL) {
	RasterMemoryError(interp, total);
	return false;
    }

    /* Huge pages only for a buffer taken whole: moving one splits them. */
    if (*capacity == 0 && known > 0) {
	SystemAdviseHugePages(p, cap);
    }
    *bufferPtr = p;
    *capacity = cap;
    return true;
}

} // namespace

int
RasterMemoryError(Tcl_Interp *interp, int64_t bytes)
{
    char size[64];

    snprintf(size, sizeof(size), "%lld", (long long) bytes);
    return rawError(interp, VUPRAW_MEMORY,
	    "not enough memory to read a raw image of ", size, " bytes",
	    (char *) NULL);
}

int
readRaster(Tcl_Interp *interp, ByteSource *source, int64_t rowBytes,
	int64_t rows, Raster *raster, RowsProc *onRows, void *clientData,
	int *error)
{
    unsigned char **bufferPtr = &raster->bytes;
    int64_t total = rows > INT64_MAX / rowBytes ? INT64_MAX : rowBytes * rows;
    int64_t capacity = 0;
    int64_t chunkRows = rowBytes >= CHUNK_BYTES ? 1 : CHUNK_BYTES / rowBytes;
    int64_t known = total >= ASK_LENGTH_BYTES ? SourceBytesLeft(source)
	    : -1;

    raster->rows = 0;
    raster->partialBytes = 0;
    *error = 0;
    for (int64_t row = 0; row < rows; row += chunkRows) {
	int64_t n = rows - row < chunkRows ? rows - row : chunkRows;
	int64_t offset = row * rowBytes;

	/* Piece by piece, the buffer growing just ahead of the data: a
	 * header's huge row costs memory only as its bytes arrive. */
	int64_t want = n * rowBytes, got = 0;

	while (got < want) {
	    int64_t piece = want - got < CHUNK_BYTES ? want - got : CHUNK_BYTES;

	    if (!grow(interp, bufferPtr, &capacity, offset + got + piece,
		    total, known)) {
		return TCL_ERROR;
	    }
	    int64_t in = ReadSourceBytes(source, offset + got, piece,
		    *bufferPtr + offset + got, error);

	    got += in;
	    if (in < piece) {
		break;
	    }
	}
	int64_t complete = got / rowBytes;

	if (complete > 0 && onRows != NULL) {
	    onRows(clientData, *bufferPtr + offset, complete);
	}
	raster->rows += complete;
	if (complete < n || *error != 0) {
	    raster->partialBytes = got - complete * rowBytes;
	    break;
	}
    }
    return TCL_OK;
}
