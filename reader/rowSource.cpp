/*
 * rowSource.cpp --
 *
 *	The row source of a read: which kind serves it, its chunk buffer,
 *	the pass that gathers the statistics, and the runs of rows it hands
 *	out. A run always lies in the buffer, which holds the last chunk
 *	read (or, held, all rows); a chunk that is there already, as the
 *	one chunk of a small image after the first pass, is not read again.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rowSource.h"
#include "putRegion.h"
#include "storedChunks.h"
#include "storedRows.h"
#include "../format/errors.h"
#include "../tonemap/samplePasses.h"

#include <stdio.h>

namespace {

/* Largest chunk the settings may ask for. */
constexpr int64_t MAX_CHUNK_BYTES = 64 << 20;

/*
 * chunkRowsFor --
 *	Stored rows per chunk: about chunkBytes, at least one row, a whole
 *	number of the region's bands where a chunk holds several, no more
 *	than the image has, and no more than the known bytes left can fill
 *	(known -1: unknown).
 */

int64_t
chunkRowsFor(const ReadPlan *plan, int64_t chunkBytes, int64_t known)
{
    const int64_t rowBytes = plan->rowBytes;
    int64_t rows = chunkBytes / rowBytes;
    int64_t band = bandRows(plan->img.nChans * plan->width, plan->height);

    rows = rows < 1 ? 1 : rows;
    rows = rows > band ? rows - rows % band : rows;
    if (known >= 0 && known / rowBytes + 1 < rows) {
	rows = known / rowBytes + 1;
    }
    return rows < plan->img.height ? rows : plan->img.height;
}

/*
 * chooseKind --
 *	The kind of source for the read, with its start (the frame's first
 *	byte), chunk rows and file. Held where the rows are too long for a
 *	chunk, where the settings hold the raster, where the statistics need
 *	all rows before the first is mapped and the data can be read only
 *	once and do not fit one chunk, and for planes that cannot be sought.
 */

void
chooseKind(RowSource *source, const Settings *settings)
{
    const ReadPlan *plan = source->plan;
    const int64_t H = plan->img.height;
    const int64_t held = settings->heldBelowBytes;
    int64_t chunkBytes = settings->chunkBytes < 1 ? CHUNK_BYTES
	    : settings->chunkBytes;

    chunkBytes = chunkBytes > MAX_CHUNK_BYTES ? MAX_CHUNK_BYTES : chunkBytes;
    if (settings->positional && PlainFile(source->handle, &source->file,
	    &source->start)) {
	source->kind = SOURCE_FILE;
    } else {
	source->kind = SOURCE_CHANNEL;
	source->start = SeekHandle(source->handle, 0, SEEK_CUR);
    }
    if (source->start >= 0 && __builtin_add_overflow(source->start,
	    plan->skip, &source->start)) {
	source->start = -1;
	source->kind = SOURCE_CHANNEL;
    }

    /* Every kind puts the same chunks, so that the puts come in one order. */
    const int64_t known = plan->known;

    source->chunkRows = chunkRowsFor(plan, chunkBytes, known);

    const bool fits = source->chunkRows >= H
	    || (known >= 0 && source->chunkRows * plan->rowBytes > known);

    /* Planes are read at their offsets: from what cannot seek, held. */
    if (plan->rowBytes > MAX_CHUNK_ROW
	    || (held > 0 && plan->rowBytes * H < held)
	    || (plan->stats && source->start < 0 && !fits)
	    || (plan->interleave == INTERLEAVE_PLANE && source->start < 0)) {
	source->kind = SOURCE_HELD;
    }
}

/*
 * passRows --
 *	Swaps (when swap) and, with range, gathers count complete rows at
 *	rows on the workers.
 */

void
passRows(RowSource *source, unsigned char *rows, int64_t count, bool swap,
	ChannelRange *range)
{
    const ReadPlan *plan = source->plan;

    PassSamples(source->workers, rows,
	    count * (plan->rowBytes / plan->sampleBytes), plan->img.pixelType,
	    plan->img.nChans, swap, range);
}

/* Called by the held load on each chunk of complete rows as it arrives. */
struct HeldPass {
    RowSource *source;
    ChannelRange *range;	/* NULL: no statistics */
};

void
onHeldRows(void *clientData, unsigned char *rows, int64_t count)
{
    HeldPass *pass = (HeldPass *) clientData;

    passRows(pass->source, rows, count, pass->source->plan->swap,
	    pass->range);
}

/*
 * fillChunk --
 *	Reads stored rows first..first + count - 1 into the buffer as pixel
 *	rows, swapped (and with range, gathered). TCL_OK, or TCL_ERROR with
 *	the message of a failed read.
 */

int
fillChunk(Tcl_Interp *interp, RowSource *source, int64_t first,
	int64_t count, ChannelRange *range)
{
    Raster *buffer = &source->buffer;

    source->first = first;
    buffer->rows = buffer->partialBytes = 0;

    /* A file's rows give their statistics a block at a time, unkept, in
     * the pass of an image of several chunks, which reads them again. */
    ChannelRange *stored = source->kind == SOURCE_FILE
	    && source->chunkRows < source->plan->img.height ? range : NULL;
    int error = source->kind == SOURCE_FILE
	    ? ReadFileChunk(source, first, count, stored)
	    : ReadChannelChunk(source, first, count);

    if (error != 0) {
	return SourceReadError(interp, source, error);
    }
    source->ended = buffer->rows < count;
    if (stored != NULL) {
	source->first = -1;
	return TCL_OK;
    }

    /* The workers swapped the rows of a file as they read them. */
    const bool swap = source->plan->swap && source->kind != SOURCE_FILE;

    if (swap || range != NULL) {
	passRows(source, buffer->bytes, buffer->rows, swap, range);
    }
    return TCL_OK;
}

/*
 * skipToFrame --
 *	Brings a held source, or a channel that cannot seek, to the frame's
 *	first byte: a seek where it can, else reading past the bytes before
 *	it (data that end there deliver no rows). TCL_ERROR with the
 *	message of a failed read.
 */

int
skipToFrame(Tcl_Interp *interp, RowSource *source)
{
    const int64_t skip = source->plan->skip;

    if (skip == 0 || source->kind == SOURCE_FILE
	    || (source->kind == SOURCE_CHANNEL && source->start >= 0)) {
	return TCL_OK;
    }
    if (source->start >= 0) {
	return SeekHandle(source->handle, source->start, SEEK_SET)
		== source->start ? TCL_OK : SourceReadError(interp, source, EIO);
    }

    unsigned char discard[64 << 10];
    int error = 0;

    for (int64_t left = skip; left > 0 && error == 0;) {
	int64_t n = left < (int64_t) sizeof(discard) ? left
		: (int64_t) sizeof(discard);

	if (readFully(source->handle, discard, n, &error) < n) {
	    break;
	}
	left -= n;
    }
    return error == 0 ? TCL_OK : SourceReadError(interp, source, error);
}

/*
 * heldStoredRows --
 *	Where the held line or plane frame's rows lie.
 */

StoredRows
heldStoredRows(const RowSource *source)
{
    const ReadPlan *plan = source->plan;

    return plan->interleave == INTERLEAVE_LINE
	    ? LineRows(plan, source->stored.bytes)
	    : PlaneRows(plan, source->stored.bytes, plan->img.height);
}

/*
 * heldStored --
 *	After a held line or plane frame arrived (its complete rows swapped
 *	as they came): swaps the samples of its partial end, counts the rows
 *	whose samples all arrived, and with range gathers their statistics
 *	a chunk at a time as pixel rows.
 */

void
heldStored(RowSource *source, ChannelRange *range)
{
    const ReadPlan *plan = source->plan;
    const Raster *stored = &source->stored;
    const int64_t H = plan->img.height;
    const int64_t got = stored->rows * plan->rowBytes + stored->partialBytes;

    if (plan->swap) {
	PassSamples(source->workers, stored->bytes + stored->rows
		* plan->rowBytes, stored->partialBytes / plan->sampleBytes,
		plan->img.pixelType, 1, true, NULL);
    }
    if (plan->interleave == INTERLEAVE_LINE) {
	source->heldRows = stored->rows;
    } else {
	int64_t last = got - (plan->img.nChans - 1) * PlaneBytes(plan);

	source->heldRows = last <= 0 ? 0 : last / PlaneRowBytes(plan);
	source->heldRows = source->heldRows > H ? H : source->heldRows;
    }

    const StoredRows rows = heldStoredRows(source);

    for (int64_t s = 0; range != NULL && s < source->heldRows;
	    s += source->chunkRows) {
	int64_t n = source->heldRows - s < source->chunkRows
		? source->heldRows - s : source->chunkRows;

	ToPixelRows(source->workers, plan, &rows, s, n, source->buffer.bytes);
	passRows(source, source->buffer.bytes, n, false, range);
    }
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * OpenRowSource --
 *
 *	See rowSource.h.
 *
 * Side effects:
 *	May ask the handle's length and place (a channel keeps its place).
 *
 *----------------------------------------------------------------------
 */

int
OpenRowSource(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const Settings *settings, Workers *workers,
	RowSource *source)
{
    source->handle = handle;
    source->name = name;
    source->plan = plan;
    source->workers = workers;
    chooseKind(source, settings);

    /* A channel that can seek starts with a seek to the frame. */
    source->next = source->kind == SOURCE_CHANNEL && source->start >= 0
	    && plan->skip > 0 ? -1 : 0;
    if (skipToFrame(interp, source) != TCL_OK) {
	return TCL_ERROR;
    }

    const bool pixel = plan->interleave == INTERLEAVE_PIXEL;
    const int64_t chunkBytes = source->chunkRows * plan->rowBytes;

    if (source->kind == SOURCE_HELD && pixel) {
	return TCL_OK;
    }
    if (source->kind == SOURCE_FILE) {
	bool all = plan->stats || !pixel;

	SystemAdviseWillRead(source->file, source->start + (all ? 0
		: plan->firstStored * plan->rowBytes), (all
		? plan->img.height : plan->height) * plan->rowBytes);
    }
    source->buffer.bytes = (unsigned char *) attemptckalloc(
	    (size_t) chunkBytes);
    if (!pixel && source->kind != SOURCE_HELD
	    && source->buffer.bytes != NULL) {
	source->stored.bytes = (unsigned char *) attemptckalloc(
		(size_t) chunkBytes);
    }
    if (source->buffer.bytes == NULL || (!pixel
	    && source->kind != SOURCE_HELD && source->stored.bytes == NULL)) {
	return RasterMemoryError(interp, plan->rowBytes * plan->img.height);
    }
    source->first = -1;
    return TCL_OK;
}

/*
 *----------------------------------------------------------------------
 *
 * FirstPass --
 *
 *	See rowSource.h.
 *
 * Side effects:
 *	Reads the data (all of them for a held source or with stats).
 *
 *----------------------------------------------------------------------
 */

int
FirstPass(Tcl_Interp *interp, RowSource *source, bool stats,
	ChannelRange *range, bool *complete)
{
    const ReadPlan *plan = source->plan;
    const int64_t H = plan->img.height;

    StartRange(range, plan->img.pixelType);
    *complete = false;
    if (source->kind == SOURCE_HELD) {
	const bool pixel = plan->interleave == INTERLEAVE_PIXEL;
	Raster *into = pixel ? &source->buffer : &source->stored;
	HeldPass pass = {source, stats && pixel ? range : NULL};

	if (readRaster(interp, source->handle, plan->rowBytes, H, into,
		onHeldRows, &pass) != TCL_OK) {
	    return TCL_ERROR;
	}
	if (into->error != 0) {
	    return SourceReadError(interp, source, into->error);
	}
	source->first = 0;
	if (!pixel) {
	    heldStored(source, stats ? range : NULL);
	}
	source->ended = (pixel ? source->buffer.rows : source->heldRows) < H;
	*complete = !source->ended;
	return TCL_OK;
    }
    if (!stats) {
	return TCL_OK;
    }
    for (int64_t s = 0; s < H; s += source->chunkRows) {
	int64_t n = H - s < source->chunkRows ? H - s : source->chunkRows;

	if (fillChunk(interp, source, s, n, range) != TCL_OK) {
	    return TCL_ERROR;
	}
	if (source->ended) {
	    return TCL_OK;
	}
    }
    *complete = true;
    return TCL_OK;
}

/*
 *----------------------------------------------------------------------
 *
 * FetchRows --
 *
 *	See rowSource.h.
 *
 * Side effects:
 *	Reads the chunk unless the buffer holds it.
 *
 *----------------------------------------------------------------------
 */

int
FetchRows(Tcl_Interp *interp, RowSource *source, int64_t first,
	int64_t count, RowRun *run)
{
    const Raster *buffer = &source->buffer;
    const int64_t rowBytes = source->plan->rowBytes;
    const bool again = source->kind == SOURCE_FILE || source->start >= 0;

    /* Held line or plane data are made pixel rows a chunk at a time. */
    if (source->kind == SOURCE_HELD
	    && source->plan->interleave != INTERLEAVE_PIXEL) {
	const StoredRows rows = heldStoredRows(source);
	int64_t n = source->heldRows - first;

	n = n < 0 ? 0 : n > count ? count : n;
	ToPixelRows(source->workers, source->plan, &rows, first, n,
		source->buffer.bytes);
	run->bytes = source->buffer.bytes;
	run->rows = n;
	run->partialBytes = 0;
	return TCL_OK;
    }
    const bool from = source->first >= 0 && first >= source->first;

    /* Data that can be read again are, where the buffer lacks rows. */
    const bool there = source->kind == SOURCE_HELD || (from
	    && (first + count <= source->first + buffer->rows
	    || (source->ended && !again)));

    if (!there && fillChunk(interp, source, first, count, NULL) != TCL_OK) {
	return TCL_ERROR;
    }

    int64_t skip = first - source->first;
    int64_t rows = buffer->rows - skip;

    rows = rows < 0 ? 0 : rows > count ? count : rows;
    run->bytes = buffer->bytes + (skip <= buffer->rows ? skip * rowBytes : 0);
    run->rows = rows;
    run->partialBytes = rows < count && skip + rows == buffer->rows
	    ? buffer->partialBytes : 0;
    return TCL_OK;
}

void
LeaveRows(RowSource *source)
{
    if (source->kind == SOURCE_FILE
	    && source->chunkRows < source->plan->img.height) {
	source->first = -1;
    }
}

int
SourceReadError(Tcl_Interp *interp, const RowSource *source, int code)
{
    Tcl_SetErrno(code);

    const char *message = Tcl_PosixError(interp);

    Tcl_AppendResult(interp, "error reading raw image \"", source->name,
	    "\": ", message, (char *) NULL);
    return TCL_ERROR;
}

void
CloseRowSource(RowSource *source)
{
    if (source->kind == SOURCE_FILE && source->readEnd >= 0) {
	SeekHandle(source->handle, source->readEnd, SEEK_SET);
    }
}
