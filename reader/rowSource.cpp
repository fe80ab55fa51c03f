/*
 * rowSource.cpp --
 *
 *	The row source of a read: whether it streams or holds, its chunk
 *	buffers, the pass that gathers the statistics, and the runs of rows
 *	it hands out. A run always lies in the chunk fetched last (in the
 *	buffer, or in the held bytes); a chunk that is there already, as the
 *	one chunk of a small image after the first pass, is not read again.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rowSource.h"
#include "bands.h"
#include "chunkReads.h"
#include "storedBlocks.h"
#include "../tonemap/samplePasses.h"

namespace {

/* Largest chunk the settings may ask for. */
constexpr int64_t MAX_CHUNK_BYTES = 64 << 20;

/* Most bytes of a frame held as one chunk so that its range pass and its
 * puts read it once (bench/README.md: read once). */
constexpr int64_t ONCE_BYTES = 8 << 20;

/*
 * chunkRowsFor --
 *	Stored rows per chunk: about chunkBytes (of pixel rows, or of the
 *	bytes read for them where more), at least one row, a whole
 *	number of the region's bands where a chunk holds several, no more
 *	than the image has, and no more than the known bytes left can fill
 *	(known -1: unknown).
 */

int64_t
chunkRowsFor(const ReadPlan *plan, int64_t chunkBytes, int64_t known)
{
    const int64_t rowBytes = plan->rowBytes;
    const int64_t readBytes = StoredBlockBytes(plan, 1);
    int64_t rows = chunkBytes / (readBytes > rowBytes ? readBytes : rowBytes);
    int64_t band = BandRows(plan->img.nChans * plan->width, plan->height);

    rows = rows < 1 ? 1 : rows;
    rows = rows > band && rows < plan->img.height ? rows - rows % band : rows;
    if (known >= 0 && known / rowBytes + 1 < rows) {
	rows = known / rowBytes + 1;
    }
    return rows < plan->img.height ? rows : plan->img.height;
}

/*
 * chooseWay --
 *	The byte source of the read and its chunk rows, and whether it
 *	holds: where the rows are too long for a chunk, where the settings
 *	hold the raster, where the statistics need all rows before the first
 *	is mapped and the data can be read only once and do not fit one
 *	chunk, and where a block's runs lie apart in data that cannot be
 *	sought.
 */

void
chooseWay(RowSource *source, DataHandle *handle, const Settings *settings)
{
    const ReadPlan *plan = source->plan;
    const int64_t H = plan->img.height;
    const int64_t held = settings->heldBelowBytes;
    int64_t chunkBytes = settings->chunkBytes < 1 ? CHUNK_BYTES
	    : settings->chunkBytes;

    /* A frame of up to ONCE_BYTES whose range is its own is one chunk:
     * read once, for the range and for the puts. */
    if (settings->chunkBytes < 1 && plan->stats && plan->pixelRows
	    && plan->rowBytes > 0 && H <= ONCE_BYTES / plan->rowBytes) {
	chunkBytes = plan->rowBytes * H;
    }
    chunkBytes = chunkBytes > MAX_CHUNK_BYTES ? MAX_CHUNK_BYTES : chunkBytes;
    source->bytes = OpenByteSource(handle, plan->skip, settings->positional);

    /* Every way puts the same chunks, so that the puts come in one order. */
    const int64_t known = plan->bytesFromFrame;
    const bool seeks = source->bytes.start >= 0;

    source->chunkRows = chunkRowsFor(plan, chunkBytes, known);

    const bool fits = source->chunkRows >= H
	    || (known >= 0 && source->chunkRows * plan->rowBytes > known);

    source->holding = plan->rowBytes > MAX_CHUNK_ROW
	    || (held > 0 && plan->rowBytes * H < held)
	    || ((plan->stats || plan->countsFirst) && !seeks && !fits)
	    || (!plan->oneSpan && !seeks);

    /* A held frame is read through the handle, which it leaves after. */
    source->bytes.positional = source->bytes.positional && !source->holding;
}

/*
 * passRows --
 *	Swaps (when swap) and, with range, gathers count complete pixel rows
 *	at rows on the workers.
 */

void
passRows(RowSource *source, const unsigned char *rows, int64_t count,
	bool swap, ChannelRange *range)
{
    const ReadPlan *plan = source->plan;

    PassSamples(source->workers, (unsigned char *) rows,
	    count * (plan->rowBytes / plan->sampleBytes), plan->img.pixelType,
	    plan->img.nChans, swap, range);
}

/* Called by the held load on each chunk of complete rows as it arrives. */
struct HeldPass {
    RowSource *source;
    ChannelRange *range;	/* NULL: no statistics */
    int64_t unitBytes;		/* bytes of a row of the load: a pixel row,
				 * or a sample for an overview's frame */
};

void
onHeldRows(void *clientData, unsigned char *rows, int64_t count)
{
    HeldPass *pass = (HeldPass *) clientData;
    const ReadPlan *plan = pass->source->plan;

    if (plan->decimate == 1) {
	passRows(pass->source, rows, count, plan->swap, pass->range);
    } else {
	PassSamples(pass->source->workers, rows, count * pass->unitBytes
		/ plan->sampleBytes, plan->img.pixelType, 1, plan->swap, NULL);
    }
}

/*
 * fillChunk --
 *	Makes stored rows first..first + count - 1 the chunk there: pixel
 *	rows, swapped (and with range, gathered). TCL_OK, or TCL_ERROR with
 *	the message of a failed read.
 */

int
fillChunk(Tcl_Interp *interp, RowSource *source, int64_t first,
	int64_t count, ChannelRange *range)
{
    const ReadPlan *plan = source->plan;

    source->first = first;
    source->rowsThere = source->partialThere = 0;
    if (source->kept != NULL) {
	const int64_t there = source->keptRows - first;

	source->rows = source->kept + (there > 0 ? first * plan->rowBytes : 0);
	source->rowsThere = there < 0 ? 0 : there < count ? there : count;
	source->ended = source->rowsThere < count;
	if (range != NULL) {
	    passRows(source, source->rows, source->rowsThere, false, range);
	}
	return TCL_OK;
    }
    if (source->maker != NULL) {
	const int64_t H = plan->img.height;
	const int64_t rows = first >= H ? 0 : H - first < count ? H - first
		: count;

	int64_t made = 0;

	if (source->maker(source->makerData, interp, first, rows,
		source->buffer.bytes, &made) != TCL_OK) {
	    return TCL_ERROR;
	}
	source->rows = source->buffer.bytes;
	source->rowsThere = made;
	source->ended = made < rows;
	if (range != NULL) {
	    passRows(source, source->rows, made, false, range);
	}
	return TCL_OK;
    }
    /* A file's rows give their statistics a block at a time, unkept, in
     * the pass of an image of several chunks, which reads them again. */
    ChannelRange *stored = source->bytes.positional
	    && source->chunkRows < plan->img.height ? range : NULL;

    /* Held bytes in host order are seen where they lie. */
    if (source->holding || (source->bytes.held != NULL && !plan->swap
	    && stored == NULL)) {
	StoredBlock b;

	ReadStoredBlock(&source->bytes, plan, first, count, NULL, &b);
	source->rows = source->buffer.bytes;
	if (ViewIsPixelRows(plan, &b.view) && (source->holding
		|| ViewIsAligned(plan, &b.view))) {
	    source->rows = b.view.channel[0];
	} else {
	    GatherRows(source->workers, plan, &b.view, 0, b.rows,
		    source->buffer.bytes);
	}
	source->rowsThere = b.rows;
	source->partialThere = b.partialBytes;
	source->ended = b.rows < count;
	if (range != NULL) {
	    passRows(source, source->rows, b.rows, false, range);
	}
	return TCL_OK;
    }

    const ChunkBuffers to = {&source->bytes, plan, source->workers,
	    source->buffer.bytes, source->stored.bytes};
    ChunkRows got;
    int error = ReadChunk(&to, first, count, stored, &got);

    if (error != 0) {
	return ReadError(interp, source->name, error);
    }
    source->rowsThere = got.rows;
    source->partialThere = got.partialBytes;

    /* A chunk past the end of the data reads nothing and moves nothing. */
    if (source->bytes.positional && got.end >= 0) {
	source->readEnd = source->bytes.start + got.end;
    }
    source->rows = source->buffer.bytes;
    source->ended = source->rowsThere < count;
    if (stored != NULL) {
	source->first = -1;
	return TCL_OK;
    }

    /* The workers swapped the rows of a file as they read them. */
    const bool swap = plan->swap && !source->bytes.positional;

    if (swap || range != NULL) {
	passRows(source, source->buffer.bytes, source->rowsThere, swap,
		range);
    }
    return TCL_OK;
}

/*
 * holdFrame --
 *	Reads the frame into the held raster (its complete rows swapped, and
 *	pixel rows gathered into range, as they arrive; then the samples of
 *	its partial end swapped) and makes the source serve it; with range,
 *	rows that are not pixel rows give their statistics a chunk at a time
 *	after. TCL_OK, or TCL_ERROR with a message.
 */

int
holdFrame(Tcl_Interp *interp, RowSource *source, ChannelRange *range)
{
    const ReadPlan *plan = source->plan;
    const int64_t H = plan->img.height;
    Raster *held = &source->held;
    /* The frame's stored bytes a row at a time (a pixel row's bytes but
     * for packed rows, which take fewer or more); an overview's up to its
     * last picked row, a sample at a time. */
    const bool apart = plan->decimate > 1;
    const int64_t unit = apart ? plan->sampleBytes : plan->frameBytes / H;
    const int64_t units = apart ? StoredRowsEnd(plan, H) / unit : H;
    HeldPass pass = {source, plan->pixelRows ? range : NULL, unit};
    int error = 0;

    if (readRaster(interp, &source->bytes, unit, units, held,
	    onHeldRows, &pass, &error) != TCL_OK) {
	return TCL_ERROR;
    }
    if (error != 0) {
	return ReadError(interp, source->name, error);
    }
    if (plan->swap) {
	PassSamples(source->workers, held->bytes + held->rows
		* unit, held->partialBytes / plan->sampleBytes,
		plan->img.pixelType, 1, true, NULL);
    }
    source->bytes.held = held->bytes;
    source->bytes.heldBytes = held->rows * unit + held->partialBytes;
    for (int64_t s = 0; range != NULL && !plan->pixelRows && s < H;
	    s += source->chunkRows) {
	int64_t n = H - s < source->chunkRows ? H - s : source->chunkRows;

	fillChunk(interp, source, s, n, range);
    }

    StoredBlock all;

    ReadStoredBlock(&source->bytes, plan, 0, H, NULL, &all);
    source->ended = all.rows < H;
    source->first = -1;
    return TCL_OK;
}

/*
 * serveRows --
 *	Makes the source serve the plan's rows from memory, with data the
 *	record that makes or holds them (freed with freeMaker).
 */

void
serveRows(RowSource *source, const ReadPlan *plan, const char *name,
	void *data, void (*freeMaker)(void *))
{
    source->name = name;
    source->plan = plan;
    source->makerData = data;
    source->freeMaker = freeMaker;
    /* Rows in memory are there again for every pass: FetchRows makes a
     * chunk it lacks. */
    source->bytes.start = 0;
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
    source->name = name;
    source->plan = plan;
    source->workers = workers;
    chooseWay(source, handle, settings);

    /* Data that cannot be sought pass the bytes before the frame now. */
    int error = 0;

    if (source->bytes.start < 0 && plan->skip > 0) {
	ReadSourceBytes(&source->bytes, 0, 0, NULL, &error);
    }
    if (error != 0) {
	return ReadError(interp, name, error);
    }

    const int64_t chunkBytes = source->chunkRows * plan->rowBytes;
    const bool gathered = !plan->pixelRows;

    if (source->holding && !gathered) {
	return TCL_OK;
    }
    if (source->bytes.positional && source->bytes.held == NULL
	    && plan->decimate == 1) {
	bool all = plan->stats || gathered;

	SystemAdviseWillRead(source->bytes.file, source->bytes.start
		+ (all ? 0 : plan->firstStored * plan->rowBytes), (all
		? plan->img.height : plan->height) * plan->rowBytes);
    }
    source->buffer.bytes = (unsigned char *) attemptckalloc(
	    (size_t) chunkBytes);
    if (gathered && !source->holding && source->buffer.bytes != NULL) {
	/* Each part of a chunk reads its stored rows from where its pixel
	 * rows go (ChunkRead): packed rows take fewer bytes than those. */
	const int64_t stored = StoredBlockBytes(plan, source->chunkRows);

	source->stored.bytes = (unsigned char *) attemptckalloc((size_t)
		(stored > chunkBytes ? stored : chunkBytes));
    }
    if (source->buffer.bytes == NULL || (gathered && !source->holding
	    && source->stored.bytes == NULL)) {
	return RasterMemoryError(interp, plan->rowBytes * plan->img.height);
    }
    return TCL_OK;
}

int
ServeMadeRows(Tcl_Interp *interp, RowSource *source, const ReadPlan *plan,
	const Settings *settings, Workers *workers, const char *name,
	RowMaker *maker, void *data, void (*freeMaker)(void *))
{
    int64_t chunkBytes = settings->chunkBytes < 1 ? CHUNK_BYTES
	    : settings->chunkBytes;

    serveRows(source, plan, name, data, freeMaker);
    source->workers = workers;
    source->maker = maker;
    chunkBytes = chunkBytes > MAX_CHUNK_BYTES ? MAX_CHUNK_BYTES : chunkBytes;
    source->chunkRows = chunkRowsFor(plan, chunkBytes, -1);
    source->buffer.bytes = (unsigned char *) attemptckalloc((size_t)
	    (source->chunkRows * plan->rowBytes));
    if (source->buffer.bytes == NULL) {
	return RasterMemoryError(interp, source->chunkRows * plan->rowBytes);
    }
    return TCL_OK;
}

void
ServeKeptRows(RowSource *source, const ReadPlan *plan, const char *name,
	const unsigned char *rows, int64_t count, void *data,
	void (*freeMaker)(void *))
{
    serveRows(source, plan, name, data, freeMaker);
    source->kept = rows;
    source->keptRows = count;
    source->chunkRows = plan->img.height;
}

ReadWork
WorkOfRows(const RowSource *source)
{
    const ReadPlan *plan = source->plan;
    const double H = (double) plan->img.height, N = plan->img.nChans;
    const double stored = (double) StoredBlockBytes(plan, 1);
    const bool once = source->holding || (plan->stats
	    && source->chunkRows >= plan->img.height);
    const double bytes = stored * ((plan->stats ? H : 0.0)
	    + (once ? 0.0 : (double) plan->height));
    ReadWork work;

    work.sharedBytes = source->bytes.positional ? bytes : 0.0;
    work.callerBytes = source->bytes.positional ? 0.0 : source->holding
	    ? stored * H : bytes;
    work.countedSamples = plan->stats ? H * (double) plan->img.width * N
	    : 0.0;
    work.mappedSamples = (double) plan->height * (double) plan->width * N;
    work.sampleBytes = plan->sampleBytes;
    work.pixels = (double) plan->height * (double) plan->width;
    return work;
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
    const int64_t H = source->plan->img.height;

    StartRange(range, source->plan->img.pixelType);
    *complete = false;
    if (source->holding) {
	if (holdFrame(interp, source, stats ? range : NULL) != TCL_OK) {
	    return TCL_ERROR;
	}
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
 *	Reads the chunk unless it is there.
 *
 *----------------------------------------------------------------------
 */

int
FetchRows(Tcl_Interp *interp, RowSource *source, int64_t first,
	int64_t count, RowRun *run)
{
    const int64_t rowBytes = source->plan->rowBytes;
    const bool readAgain = source->holding || source->bytes.positional
	    || source->bytes.start >= 0;
    const bool fromChunk = source->first >= 0 && first >= source->first;

    /* Data that can be read again are, where the chunk lacks rows. */
    const bool inChunk = fromChunk && (first + count <= source->first
	    + source->rowsThere || (source->ended && !readAgain));

    if (!inChunk && fillChunk(interp, source, first, count, NULL) != TCL_OK) {
	return TCL_ERROR;
    }

    int64_t skip = first - source->first;
    int64_t rows = source->rowsThere - skip;

    rows = rows < 0 ? 0 : rows > count ? count : rows;
    run->bytes = source->rows + (skip <= source->rowsThere ? skip * rowBytes
	    : 0);
    run->rows = rows;
    run->partialBytes = rows < count && skip + rows == source->rowsThere
	    ? source->partialThere : 0;
    return TCL_OK;
}

void
LeaveRows(RowSource *source)
{
    if (source->bytes.positional
	    && source->chunkRows < source->plan->img.height) {
	source->first = -1;
    }
}

void
CloseRowSource(RowSource *source)
{
    if (source->bytes.positional && source->readEnd >= 0) {
	SeekHandle(source->bytes.handle, source->readEnd, SEEK_SET);
    }
    if (source->freeMaker != NULL) {
	source->freeMaker(source->makerData);
	source->freeMaker = NULL;
    }
}
