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
#include "../format/errors.h"
#include "../workers/parallelRows.h"
#include "../workers/rowPass.h"

#include <stdio.h>

namespace {

/* Largest chunk the settings may ask for. */
constexpr int64_t MAX_CHUNK_BYTES = 64 << 20;

/*
 * readError --
 *	Fails the read with Tcl's message of the errno code and its POSIX
 *	error code. Returns TCL_ERROR.
 */

int
readError(Tcl_Interp *interp, const RowSource *source, int code)
{
    Tcl_SetErrno(code);

    const char *message = Tcl_PosixError(interp);

    Tcl_AppendResult(interp, "error reading raw image \"", source->name,
	    "\": ", message, (char *) NULL);
    return TCL_ERROR;
}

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
 *	The kind of source for the read, with its start, chunk rows and
 *	file. Held where the rows are too long for a chunk, where the
 *	settings hold the raster, or where the statistics need all rows
 *	before the first is mapped and the data can be read only once and
 *	do not fit one chunk.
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

    /* Every kind puts the same chunks, so that the puts come in one order. */
    const int64_t known = BytesLeft(source->handle);

    source->chunkRows = chunkRowsFor(plan, chunkBytes, known);

    const bool fits = source->chunkRows >= H
	    || (known >= 0 && source->chunkRows * plan->rowBytes > known);

    if (plan->rowBytes > MAX_CHUNK_ROW
	    || (held > 0 && plan->rowBytes * H < held)
	    || (plan->stats && source->start < 0 && !fits)) {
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
    float unused[2][4];

    PassSamples(source->workers, rows,
	    count * (plan->rowBytes / plan->sampleBytes), plan->sampleBytes,
	    plan->img.nChans, swap, range != NULL,
	    range != NULL ? range->min : unused[0],
	    range != NULL ? range->max : unused[1]);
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

/* One positional read of a chunk: a part's rows each. */
struct FilePart {
    int64_t got;		/* bytes read */
    int error;			/* errno code, 0 none */
};

struct FileChunk {
    RowSource *source;
    int64_t first;		/* stored row of the chunk's first */
    FilePart part[MAX_THREADS];
};

/*
 * readPart --
 *	Rows begin..end of the chunk read at their offset in the file, the
 *	complete ones swapped. Runs on the workers: no Tcl.
 */

void
readPart(void *clientData, int p, int64_t begin, int64_t end)
{
    FileChunk *c = (FileChunk *) clientData;
    RowSource *source = c->source;
    const ReadPlan *plan = source->plan;
    unsigned char *dest = source->buffer.bytes + begin * plan->rowBytes;
    FilePart *part = &c->part[p];

    part->error = 0;
    part->got = SystemReadAt(source->file, dest, (end - begin)
	    * plan->rowBytes, source->start + (c->first + begin)
	    * plan->rowBytes, &part->error);
    if (part->got < 0) {
	part->got = 0;
	part->error = part->error != 0 ? part->error : EIO;
	return;
    }
    if (plan->swap) {
	swapSamples(dest, part->got / plan->rowBytes
		* (plan->rowBytes / plan->sampleBytes), plan->sampleBytes);
    }
}

/*
 * readFileChunk --
 *	Stored rows first..first + count - 1 into the buffer by positional
 *	reads on the workers. The data end at the first part that comes
 *	short; what later parts read is not used. Returns 0, or the errno
 *	code of a part before the end that failed.
 */

int
readFileChunk(RowSource *source, int64_t first, int64_t count)
{
    const int64_t rowBytes = source->plan->rowBytes;
    FileChunk c;

    c.source = source;
    c.first = first;

    int parts = RunParts(source->workers, count, readPart, &c);
    int64_t got = 0;

    for (int p = 0; p < parts; p++) {
	int64_t rows = PartStart(count, parts, p + 1) - PartStart(count,
		parts, p);

	if (c.part[p].error != 0) {
	    return c.part[p].error;
	}
	got += c.part[p].got;
	if (c.part[p].got < rows * rowBytes) {
	    break;
	}
    }
    source->buffer.rows = got / rowBytes;
    source->buffer.partialBytes = got - source->buffer.rows * rowBytes;

    /* A chunk past the end of the data reads nothing and moves nothing. */
    if (got > 0) {
	source->readEnd = source->start + first * rowBytes + got;
    }
    return 0;
}

/*
 * moveTo --
 *	Brings the channel to stored row first: a seek where it can seek,
 *	else reading the rows before it. False when the data end before it,
 *	a seek fails, or the rows lie behind a channel that cannot seek (then
 *	none of them arrives); *error is the errno code of a failed read.
 */

bool
moveTo(RowSource *source, int64_t first, int *error)
{
    const int64_t rowBytes = source->plan->rowBytes;

    *error = 0;
    if (source->next == first) {
	return true;
    }
    if (source->start >= 0) {
	int64_t at = source->start + first * rowBytes;

	source->next = SeekHandle(source->handle, at, SEEK_SET) == at
		? first : -1;
	return source->next == first;
    }
    while (source->next >= 0 && source->next < first) {
	int64_t n = first - source->next < source->chunkRows
		? first - source->next : source->chunkRows;
	int64_t got = readFully(source->handle, source->buffer.bytes,
		n * rowBytes, error);

	source->next = got == n * rowBytes ? source->next + n : -1;
    }
    return source->next == first;
}

/*
 * fillChunk --
 *	Reads stored rows first..first + count - 1 into the buffer, swapped
 *	(and with range, gathered). TCL_OK, or TCL_ERROR with the message of
 *	a failed read.
 */

int
fillChunk(Tcl_Interp *interp, RowSource *source, int64_t first,
	int64_t count, ChannelRange *range)
{
    const int64_t rowBytes = source->plan->rowBytes;
    Raster *buffer = &source->buffer;
    int error = 0;

    source->first = first;
    buffer->rows = buffer->partialBytes = 0;
    if (source->kind == SOURCE_FILE) {
	error = readFileChunk(source, first, count);
    } else if (moveTo(source, first, &error)) {
	int64_t got = readFully(source->handle, buffer->bytes,
		count * rowBytes, &error);

	buffer->rows = got / rowBytes;
	buffer->partialBytes = got - buffer->rows * rowBytes;
	source->next = buffer->rows == count ? first + count : -1;
    }
    if (error != 0) {
	return readError(interp, source, error);
    }
    source->ended = buffer->rows < count;

    /* The workers swapped the rows of a file as they read them. */
    const bool swap = source->plan->swap && source->kind != SOURCE_FILE;

    if (swap || range != NULL) {
	passRows(source, buffer->bytes, buffer->rows, swap, range);
    }
    return TCL_OK;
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
    source->next = 0;
    if (source->kind == SOURCE_HELD) {
	return TCL_OK;
    }
    if (source->kind == SOURCE_FILE) {
	SystemAdviseWillRead(source->file, source->start + (plan->stats ? 0
		: plan->firstStored * plan->rowBytes), (plan->stats
		? plan->img.height : plan->height) * plan->rowBytes);
    }
    source->buffer.bytes = (unsigned char *) attemptckalloc(
	    (size_t) (source->chunkRows * plan->rowBytes));
    if (source->buffer.bytes == NULL) {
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

    StartRange(range);
    *complete = false;
    if (source->kind == SOURCE_HELD) {
	HeldPass pass = {source, stats ? range : NULL};

	if (readRaster(interp, source->handle, plan->rowBytes, H,
		&source->buffer, onHeldRows, &pass) != TCL_OK) {
	    return TCL_ERROR;
	}
	if (source->buffer.error != 0) {
	    return readError(interp, source, source->buffer.error);
	}
	source->first = 0;
	source->ended = source->buffer.rows < H;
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
CloseRowSource(RowSource *source)
{
    if (source->kind == SOURCE_FILE && source->readEnd >= 0) {
	SeekHandle(source->handle, source->readEnd, SEEK_SET);
    }
}
