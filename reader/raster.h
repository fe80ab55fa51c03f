/*
 * raster.h --
 *
 *	Reading stored rows into a raster buffer that grows with the data, so
 *	a header that claims a huge image costs memory only as rows arrive.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RASTER_H
#define VUPRAW_RASTER_H

#include "byteSource.h"

/* The stored rows of one read, owned by the read that loaded them. */
struct Raster {
    unsigned char *bytes = NULL;	/* rows as stored, samples in host order */
    int64_t rows = 0;			/* complete stored rows */
    int64_t partialBytes = 0;		/* bytes of the next, incomplete row */

    Raster() = default;
    Raster(const Raster &) = delete;
    Raster &operator=(const Raster &) = delete;
    ~Raster() { if (bytes != NULL) ckfree((char *) bytes); }
};

/*
 * readRaster --
 *	Reads up to rows × rowBytes bytes from offset 0 of the source into
 *	the raster's buffer (taken and grown here; the raster owns it even
 *	on failure) and counts the rows that arrived. After each chunk of
 *	complete rows, onRows(rows, count) is called on them. A read that
 *	fails stops the loading with *error its errno code (0: none).
 *	Returns TCL_OK, or TCL_ERROR with a message when memory runs out.
 */

typedef void (RowsProc)(void *clientData, unsigned char *rows,
	int64_t count);

int readRaster(Tcl_Interp *interp, ByteSource *source, int64_t rowBytes,
	int64_t rows, Raster *raster, RowsProc *onRows, void *clientData,
	int *error);

/*
 * RasterMemoryError --
 *	Leaves the message of a raster of bytes bytes that memory cannot
 *	hold, with its error code; returns TCL_ERROR.
 */

int RasterMemoryError(Tcl_Interp *interp, int64_t bytes);

#endif /* VUPRAW_RASTER_H */
