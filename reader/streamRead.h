/*
 * streamRead.h --
 *
 *	Reads that do not hold a large raster beside the photo: the stored
 *	rows are read in chunks of a few MB, and each chunk's rows of the
 *	region are swapped, mapped and put before the next chunk is read.
 *	When the mapping range (or the verbose report) needs the statistics
 *	of all rows, a first pass over a seekable channel gathers them and
 *	the channel is taken back to the first sample byte for the second.
 *	The photo, the statistics lines and the messages are those of a read
 *	that holds the raster.
 *
 *	Two environment variables, for tests, change the sizes: rasters of
 *	VUPRAW_STREAM_MIN_BYTES bytes or more stream (in place of both
 *	thresholds below), in chunks of about VUPRAW_STREAM_CHUNK_BYTES
 *	bytes (default STREAM_CHUNK_BYTES, at least one row); each is read
 *	per read, a whole number of bytes (anything else is ignored).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_STREAMREAD_H
#define VUPRAW_STREAMREAD_H

#include "loaders.h"
#include "putRegion.h"
#include "readPlan.h"
#include "../tonemap/toneMap.h"
#include "../workers/workers.h"

/* How a read takes its rows. */
enum {
    STREAM_NONE,		/* held whole in a raster (loaders.h) */
    STREAM_ONCE,		/* in chunks, one pass: no statistics needed */
    STREAM_TWICE		/* in chunks, statistics first, then the rows */
};

/*
 * Rasters of at least these many bytes stream. Measured with 16-bit and
 * float RGB from 1024^2 to 4096^2 (1, 2 and 4 threads): one pass is as
 * fast as holding the raster at 24 MB and 10 to 25 % faster from 48 MB
 * on; two passes take 5 to 15 % longer on one thread and 15 to 50 % on
 * four (the second read of the file), so they start only where the held
 * raster would be 64 MB or more. 8-bit images, unmapped, take one pass;
 * the whole-image byte path too (6 % faster into a new photo, 20 % into
 * an existing one, than its one put of the held raster).
 */
constexpr int64_t STREAM_ONCE_MIN_BYTES = 32 << 20;
constexpr int64_t STREAM_TWICE_MIN_BYTES = 64 << 20;

/* Chunks of about this many bytes, whole rows (and whole bands) each. */
constexpr int64_t STREAM_CHUNK_BYTES = 4 << 20;

/* Stored rows longer than this keep the held raster, which takes memory
 * only as a row's bytes arrive: a huge row a header claims costs none. */
constexpr int64_t STREAM_MAX_ROW = 16 << 20;

/* The state of one streaming read. */
struct RowStream {
    int way = STREAM_NONE;	/* STREAM_NONE, STREAM_ONCE or STREAM_TWICE */
    int64_t start = -1;		/* channel place of the first sample byte
				 * (STREAM_TWICE) */
    int64_t rowBytes = 0;	/* bytes of a stored row */
    int64_t chunkRows = 0;	/* stored rows per chunk */
    int64_t rows = 0;		/* complete rows the first pass saw */
    Raster chunk;		/* the chunk buffer (chunkRows rows); rows
				 * and partialBytes those of the last read */
};

/*
 * ChooseStream --
 *	Decides how the read of the plan takes its rows: STREAM_NONE for
 *	stored rows above STREAM_MAX_ROW; else STREAM_ONCE when no
 *	statistics are needed (a given range, -nomap, byte data not
 *	reported) and the raster has STREAM_ONCE_MIN_BYTES, STREAM_TWICE
 *	when they are, the raster has STREAM_TWICE_MIN_BYTES and the handle
 *	is a channel that can tell and seek its place; STREAM_NONE
 *	otherwise. Fills the stream's way and sizes.
 */

void ChooseStream(DataHandle *handle, const ReadPlan *plan,
	RowStream *stream);

/*
 * StreamStatistics --
 *	With STREAM_TWICE, the first pass: reads every stored row in chunks
 *	and gathers each channel's extremes into range as LoadRaster does,
 *	counting the complete rows in stream->rows; with STREAM_ONCE, range
 *	as an image without rows has it. TCL_OK, or TCL_ERROR with a message
 *	when the chunk buffer cannot be had.
 */

int StreamStatistics(Tcl_Interp *interp, DataHandle *handle,
	const LoadRequest *req, RowStream *stream, ChannelRange *range);

/*
 * StreamRegion --
 *	Expands the photo to hold the region, then reads the stored rows the
 *	region needs in chunks (with STREAM_TWICE first seeking back to
 *	them) and puts each chunk's rows through map as PutRegion does: rows
 *	the data do not deliver (also a second pass that finds fewer rows)
 *	as mapped zero samples, the partial last row of byte data keeping
 *	what arrived. TCL_OK, or TCL_ERROR when the expansion or a put fails
 *	or a buffer cannot be had.
 */

int StreamRegion(Tcl_Interp *interp, DataHandle *handle,
	Tk_PhotoHandle photo, const ReadPlan *plan, RowStream *stream,
	const SampleMap *map, Workers *workers);

#endif /* VUPRAW_STREAMREAD_H */
