/*
 * streamRead.cpp --
 *
 *	Streaming reads: the stored rows in chunks through one small buffer,
 *	each chunk's rows of the region put as a raster of its own (PutRows
 *	with a plan of the chunk), so the photo and what the data deliver
 *	decide everything as on the held path. Statistics that must be
 *	known before the first row is mapped come from a first pass over a
 *	seekable channel.
 *
 *	Measured at 4096 x 4096 RGB (bench/run.sh, see streamRead.h): one
 *	pass is 10 to 20 % faster than holding the raster (no fresh pages to
 *	fault in and zero); two passes cost a second read of the file from
 *	the page cache, 10 to 20 ms per 96 MB on four threads, which the
 *	maps and puts, bound by memory bandwidth there, do not hide.
 *	Reading the next chunk on a thread of its own (pread of the file)
 *	while the current one is put was tried and gained nothing steady.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "streamRead.h"
#include "../workers/parallelRows.h"
#include "raster.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"

#include <stdio.h>

namespace {

/* Largest chunk the test hook may ask for. */
constexpr int64_t MAX_CHUNK_BYTES = 64 << 20;

/* Bytes of one stored sample. */
int64_t
sampleBytes(int pixelType)
{
    return pixelType == TYPE_FLOAT ? 4 : pixelType == TYPE_SHORT ? 2 : 1;
}

/*
 * chunkRowsFor --
 *	Stored rows per chunk: about chunkBytes, at least one row, and a
 *	whole number of the region's bands where a chunk holds several; no
 *	more than the known bytes left can fill (known -1: unknown).
 */

int64_t
chunkRowsFor(const ReadPlan *plan, int64_t rowBytes, int64_t chunkBytes,
	int64_t known)
{
    int64_t rows = chunkBytes / rowBytes;
    int64_t band = bandRows(plan->img.nChans * plan->width, plan->height);

    rows = rows < 1 ? 1 : rows;
    rows = rows > band ? rows - rows % band : rows;
    if (known >= 0 && known / rowBytes + 1 < rows) {
	rows = known / rowBytes + 1;
    }
    return rows;
}

/*
 * takeChunk --
 *	Takes the chunk buffer once. False with the message of a raster that
 *	cannot be had when memory runs out.
 */

bool
takeChunk(Tcl_Interp *interp, RowStream *stream, int64_t height)
{
    if (stream->chunk.bytes != NULL) {
	return true;
    }
    stream->chunk.bytes = (unsigned char *) attemptckalloc(
	    (unsigned) (stream->chunkRows * stream->rowBytes));
    if (stream->chunk.bytes == NULL) {
	char size[64];

	snprintf(size, sizeof(size), "%lld",
		(long long) (stream->rowBytes * height));
	rawError(interp, VUPRAW_MEMORY,
		"not enough memory to read a raw image of ", size, " bytes",
		(char *) NULL);
	return false;
    }
    return true;
}

/*
 * readChunk --
 *	Reads up to n stored rows into the chunk buffer: the chunk's rows
 *	become the complete ones, its partialBytes what came of the next.
 *	Returns whether all n arrived.
 */

bool
readChunk(DataHandle *handle, RowStream *stream, int64_t n)
{
    Raster *chunk = &stream->chunk;
    int64_t got = readFully(handle, chunk->bytes, n * stream->rowBytes);

    chunk->rows = got / stream->rowBytes;
    chunk->partialBytes = got - chunk->rows * stream->rowBytes;
    return chunk->rows == n;
}

/*
 * skipRows --
 *	Brings the handle to stored row first: a seek from the first sample
 *	byte with STREAM_TWICE (which also takes it back after the first
 *	pass), else reading the rows before it. Returns false when the data
 *	end before it or the seek fails (then no row of the region arrives).
 */

bool
skipRows(DataHandle *handle, RowStream *stream, int64_t first)
{
    if (stream->way == STREAM_TWICE) {
	int64_t at = stream->start + first * stream->rowBytes;

	return SeekHandle(handle, at, SEEK_SET) == at;
    }
    for (int64_t s = 0; s < first; s += stream->chunkRows) {
	int64_t n = first - s < stream->chunkRows ? first - s
		: stream->chunkRows;

	if (!readChunk(handle, stream, n)) {
	    return false;
	}
    }
    return true;
}

/*
 * chunkPlan --
 *	The plan of stored rows s to s + count - 1, all inside the region:
 *	an image of count rows in the data's scan order, whose region is all
 *	of it, put at the rows of the photo those rows belong to.
 */

ReadPlan
chunkPlan(const ReadPlan *plan, int64_t s, int64_t count)
{
    ReadPlan part = *plan;
    int64_t top = plan->topDown ? s : plan->img.height - s - count;

    part.img.height = (int32_t) count;
    part.srcY = 0;
    part.height = count;
    part.destY = plan->destY + top - plan->srcY;
    part.whole = false;
    return part;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * ChooseStream --
 *
 *	See streamRead.h.
 *
 * Side effects:
 *	Reads VUPRAW_STREAM_MIN_BYTES and VUPRAW_STREAM_CHUNK_BYTES; for a
 *	read that streams, asks the handle's length (a channel drops what it
 *	has buffered, not its place) and, with statistics needed, its place.
 *
 *----------------------------------------------------------------------
 */

void
ChooseStream(DataHandle *handle, const ReadPlan *plan, RowStream *stream)
{
    const RawImage *img = &plan->img;
    const int64_t rowBytes = (int64_t) img->width * img->nChans
	    * sampleBytes(img->pixelType);
    const int64_t least = wholeNumber("VUPRAW_STREAM_MIN_BYTES");
    int64_t chunkBytes = wholeNumber("VUPRAW_STREAM_CHUNK_BYTES");

    stream->way = STREAM_NONE;
    if (plan->height <= 0 || rowBytes <= 0 || rowBytes > STREAM_MAX_ROW) {
	return;
    }

    const int64_t bytes = rowBytes * img->height;
    const bool once = !plan->stats
	    && bytes >= (least >= 0 ? least : STREAM_ONCE_MIN_BYTES);
    const bool twice = plan->stats && handle->mode == MODE_CHANNEL
	    && bytes >= (least >= 0 ? least : STREAM_TWICE_MIN_BYTES);

    if (!once && !twice) {
	return;
    }

    const int64_t known = BytesLeft(handle);

    if (twice) {
	stream->start = known >= 0 ? SeekHandle(handle, 0, SEEK_CUR) : -1;
	if (stream->start < 0) {
	    return;
	}
    }
    chunkBytes = chunkBytes < 1 ? STREAM_CHUNK_BYTES
	    : chunkBytes > MAX_CHUNK_BYTES ? MAX_CHUNK_BYTES : chunkBytes;
    stream->way = once ? STREAM_ONCE : STREAM_TWICE;
    stream->rowBytes = rowBytes;
    stream->chunkRows = chunkRowsFor(plan, rowBytes, chunkBytes, known);
}

/*
 *----------------------------------------------------------------------
 *
 * StreamStatistics --
 *
 *	See streamRead.h.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with a message.
 *
 * Side effects:
 *	Takes the chunk buffer; with STREAM_TWICE, consumes the data to
 *	their end or the image's.
 *
 *----------------------------------------------------------------------
 */

int
StreamStatistics(Tcl_Interp *interp, DataHandle *handle,
	const LoadRequest *req, RowStream *stream, ChannelRange *range)
{
    const int size = (int) sampleBytes(req->pixelType);
    const int64_t rowSamples = req->width * req->nChans;

    for (int c = 0; c < 4; c++) {
	range->min[c] = START_MIN;
	range->max[c] = START_MAX;
    }
    stream->rows = 0;
    if (!takeChunk(interp, stream, req->height)) {
	return TCL_ERROR;
    }
    if (stream->way != STREAM_TWICE) {
	return TCL_OK;
    }
    for (int64_t s = 0; s < req->height; s += stream->chunkRows) {
	int64_t n = req->height - s < stream->chunkRows ? req->height - s
		: stream->chunkRows;
	bool all = readChunk(handle, stream, n);

	PassSamples(req->workers, stream->chunk.bytes,
		stream->chunk.rows * rowSamples, size, req->nChans,
		size > 1 && req->swap, req->stats, range->min, range->max);
	stream->rows += stream->chunk.rows;
	if (!all) {
	    break;
	}
    }
    return TCL_OK;
}

/*
 *----------------------------------------------------------------------
 *
 * StreamRegion --
 *
 *	See streamRead.h.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with the message of Tk, of the base package
 *	or of a buffer's allocation.
 *
 * Side effects:
 *	The photo grows to hold the region and receives its pixels; the
 *	data are consumed up to the region's last stored row.
 *
 *----------------------------------------------------------------------
 */

int
StreamRegion(Tcl_Interp *interp, DataHandle *handle, Tk_PhotoHandle photo,
	const ReadPlan *plan, RowStream *stream, const SampleMap *map,
	Workers *workers)
{
    const RawImage *img = &plan->img;
    const int size = (int) sampleBytes(img->pixelType);
    const int64_t rowSamples = (int64_t) img->width * img->nChans;
    const int64_t first = plan->topDown ? plan->srcY
	    : img->height - plan->srcY - plan->height;
    const int64_t end = first + plan->height;
    const bool swap = plan->swap && size > 1;
    float unused[2][4] = {};
    PutBuffers buffers;

    if (ExpandPhoto(interp, photo, (int) (plan->destX + plan->width),
	    (int) (plan->destY + plan->height)) == TCL_ERROR
	    || !takeChunk(interp, stream, img->height)) {
	return TCL_ERROR;
    }

    /* Once the data end, the last chunk's plan takes every row left. */
    bool more = skipRows(handle, stream, first);

    if (!more) {
	stream->chunk.rows = stream->chunk.partialBytes = 0;
    }
    for (int64_t s = first; s < end; ) {
	int64_t n = end - s < stream->chunkRows ? end - s : stream->chunkRows;

	more = more && readChunk(handle, stream, n);
	if (swap) {
	    PassSamples(workers, stream->chunk.bytes,
		    stream->chunk.rows * rowSamples, size, img->nChans, true,
		    false, unused[0], unused[1]);
	}

	int64_t count = more ? n : end - s;
	ReadPlan part = chunkPlan(plan, s, count);

	if (PutRows(interp, photo, &part, &stream->chunk, map, workers, 0,
		&buffers) != TCL_OK) {
	    return TCL_ERROR;
	}
	s += count;
    }
    return TCL_OK;
}
