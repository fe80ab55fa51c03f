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
#include "storedRows.h"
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

/* One positional read of a chunk: a part's rows each. */
struct FilePart {
    int64_t got;		/* bytes of pixel rows made */
    int error;			/* errno code, 0 none */
};

struct FileChunk {
    RowSource *source;
    int64_t first;		/* stored row of the chunk's first */
    FilePart part[MAX_THREADS];
};

/* Line and plane rows are read and converted in blocks of about this
 * many bytes, which stay in the caches between the two. */
constexpr int64_t STORED_BLOCK = 128 << 10;

/*
 * readStoredBlock --
 *	Rows first..first + rows - 1 of line- or plane-interleaved data read
 *	at their offsets into scratch (planes: each a piece of rows rows).
 *	Returns the rows of which every sample arrived, and *error.
 */

int64_t
readStoredBlock(const RowSource *source, int64_t first, int64_t rows,
	unsigned char *scratch, int *error)
{
    const ReadPlan *plan = source->plan;
    const int64_t rowBytes = plan->rowBytes, planeRow = PlaneRowBytes(plan);

    if (plan->interleave == INTERLEAVE_LINE) {
	int64_t got = SystemReadAt(source->file, scratch, rows * rowBytes,
		source->start + first * rowBytes, error);

	*error = got < 0 && *error == 0 ? EIO : *error;
	return got < 0 ? 0 : got / rowBytes;
    }

    int64_t have = rows;

    for (int c = 0; c < plan->img.nChans && have > 0; c++) {
	int64_t got = SystemReadAt(source->file, scratch + c * rows * planeRow,
		have * planeRow, source->start + PlaneAt(plan, c, first), error);

	*error = got < 0 && *error == 0 ? EIO : *error;
	have = got < 0 ? 0 : got / planeRow < have ? got / planeRow : have;
    }
    return have;
}

/*
 * readStoredPart --
 *	Rows begin..end of a line- or plane-interleaved chunk made pixel
 *	rows at dest, a block at a time through the part's own room of the
 *	stored bytes. Returns the rows of which every sample arrived (the
 *	first block that comes short ends them), and *error.
 */

int64_t
readStoredPart(const FileChunk *c, int64_t begin, int64_t end,
	unsigned char *dest, int *error)
{
    const RowSource *source = c->source;
    const ReadPlan *plan = source->plan;
    unsigned char *scratch = source->stored.bytes + begin * plan->rowBytes;
    int64_t block = STORED_BLOCK / plan->rowBytes;
    int64_t done = 0;

    block = block < 1 ? 1 : block;
    while (begin + done < end) {
	int64_t rows = end - begin - done < block ? end - begin - done : block;
	int64_t got = readStoredBlock(source, c->first + begin + done, rows,
		scratch, error);
	StoredRows stored = plan->interleave == INTERLEAVE_LINE
		? LineRows(plan, scratch) : PlaneRows(plan, scratch, rows);

	ToPixelRows(NULL, plan, &stored, 0, got, dest + done * plan->rowBytes);
	done += got;
	if (got < rows || *error != 0) {
	    break;
	}
    }
    return done;
}

/*
 * readPart --
 *	Rows begin..end of the chunk read at their offset in the file (line
 *	and plane data as stored, then made pixel rows), the complete ones
 *	swapped. Runs on the workers: no Tcl.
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
    if (plan->interleave == INTERLEAVE_PIXEL) {
	part->got = SystemReadAt(source->file, dest, (end - begin)
		* plan->rowBytes, source->start + (c->first + begin)
		* plan->rowBytes, &part->error);
    } else {
	part->got = readStoredPart(c, begin, end, dest, &part->error)
		* plan->rowBytes;
    }
    if (part->got < 0) {
	part->got = 0;
	part->error = part->error != 0 ? part->error : EIO;
	return;
    }
    if (plan->swap) {
	PassSamples(NULL, dest, part->got / plan->rowBytes
		* (plan->rowBytes / plan->sampleBytes), plan->img.pixelType,
		plan->img.nChans, true, NULL);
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
    source->readEnd = source->start + first * rowBytes + got;
    if (source->plan->interleave == INTERLEAVE_PLANE) {
	source->readEnd = source->start + PlaneAt(source->plan,
		source->plan->img.nChans - 1, first + source->buffer.rows);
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
 * readPlaneChunk --
 *	Each plane's rows first..first + count - 1 sought and read into the
 *	stored bytes, each plane a piece of count rows. Returns the rows of
 *	which every plane delivered its samples; *error as readFully.
 */

int64_t
readPlaneChunk(RowSource *source, int64_t first, int64_t count, int *error)
{
    const ReadPlan *plan = source->plan;
    const int64_t planeRow = PlaneRowBytes(plan);
    int64_t rows = count;

    source->next = -1;
    for (int c = 0; c < plan->img.nChans && rows > 0 && *error == 0; c++) {
	int64_t at = source->start + PlaneAt(plan, c, first);
	int64_t got = SeekHandle(source->handle, at, SEEK_SET) != at ? 0
		: readFully(source->handle, source->stored.bytes + c * count
		* planeRow, rows * planeRow, error);

	rows = got / planeRow < rows ? got / planeRow : rows;
    }
    return rows;
}

/*
 * readChannelChunk --
 *	Stored rows first..first + count - 1 through the handle into the
 *	buffer: pixel rows as they stand, line and plane data through the
 *	stored bytes (only rows whose samples all arrived). Returns the
 *	errno code of a failed read, or 0.
 */

int
readChannelChunk(RowSource *source, int64_t first, int64_t count)
{
    const ReadPlan *plan = source->plan;
    Raster *buffer = &source->buffer;
    const bool pixel = plan->interleave == INTERLEAVE_PIXEL;
    int error = 0;
    int64_t got = 0;

    if (plan->interleave == INTERLEAVE_PLANE) {
	got = readPlaneChunk(source, first, count, &error) * plan->rowBytes;
    } else if (moveTo(source, first, &error)) {
	got = readFully(source->handle, pixel ? buffer->bytes
		: source->stored.bytes, count * plan->rowBytes, &error);
	source->next = got == count * plan->rowBytes ? first + count : -1;
    }
    buffer->rows = got / plan->rowBytes;
    buffer->partialBytes = pixel ? got - buffer->rows * plan->rowBytes : 0;
    if (!pixel) {
	StoredRows stored = plan->interleave == INTERLEAVE_LINE
		? LineRows(plan, source->stored.bytes)
		: PlaneRows(plan, source->stored.bytes, count);

	ToPixelRows(source->workers, plan, &stored, 0, buffer->rows,
		buffer->bytes);
    }
    return error;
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

    int error = source->kind == SOURCE_FILE
	    ? readFileChunk(source, first, count)
	    : readChannelChunk(source, first, count);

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
		== source->start ? TCL_OK : readError(interp, source, EIO);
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
    return error == 0 ? TCL_OK : readError(interp, source, error);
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

    StartRange(range);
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
	    return readError(interp, source, into->error);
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
CloseRowSource(RowSource *source)
{
    if (source->kind == SOURCE_FILE && source->readEnd >= 0) {
	SeekHandle(source->handle, source->readEnd, SEEK_SET);
    }
}
