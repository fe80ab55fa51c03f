/*
 * storedChunks.cpp --
 *
 *	Chunks of stored rows read into a row source's buffer as pixel rows:
 *	from a plain file at their offsets by the workers themselves, or
 *	through the handle (seeking where it can). Line- and plane-
 *	interleaved rows are read as stored and converted on the way.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "storedChunks.h"
#include "storedRows.h"
#include "../tonemap/samplePasses.h"

#include <errno.h>

namespace {

/* One positional read of a chunk: a part's rows each. */
struct FilePart {
    int64_t got;		/* bytes of pixel rows made */
    int error;			/* errno code, 0 none */
};

struct FileChunk {
    RowSource *source;
    int64_t first;		/* stored row of the chunk's first */
    bool statsOnly;		/* only the rows' statistics, not the rows */
    FilePart part[MAX_THREADS];
    ChannelRange range[MAX_THREADS];	/* each part's statistics */
};

/*
 * gatherStored --
 *	Swaps rows rows of line- or plane-interleaved samples in place and
 *	folds each channel's samples, a run at a time, into range. Each
 *	channel's row is swapped as it is gathered: the planes of a block
 *	that came short lie apart by the rows asked for, not those that
 *	arrived.
 */

void
gatherStored(const ReadPlan *plan, const StoredRows *stored, int64_t rows,
	ChannelRange *range)
{
    const int N = plan->img.nChans;
    const int64_t W = plan->img.width;
    ChannelRange run;

    for (int c = 0; c < N; c++) {
	/* Channel c's rows gathered as one channel from where c stands. */
	run.min[0] = range->min[c];
	run.max[0] = range->max[c];
	for (int64_t i = 0; i < rows; i++) {
	    PassSamples(NULL, (unsigned char *) stored->base + c
		    * stored->chanStride + i * stored->rowStride, W,
		    plan->img.pixelType, 1, plan->swap, &run);
	}
	range->min[c] = run.min[0];
	range->max[c] = run.max[0];
    }
}

/* Line and plane rows are read and converted, and rows of the statistics
 * pass read and gathered, in blocks of about this many bytes, which stay
 * in the caches between the two. */
constexpr int64_t STORED_BLOCK = 128 << 10;

/*
 * readStoredPart --
 *	Rows begin..end of a line- or plane-interleaved chunk made pixel
 *	rows at dest, a block at a time through the part's own room of the
 *	stored bytes; or, statsOnly, their statistics into range. Returns
 *	the rows of which every sample arrived (the first block that comes
 *	short ends them), and *error.
 */

int64_t
readStoredPart(const FileChunk *c, int64_t begin, int64_t end,
	unsigned char *dest, ChannelRange *range, int *error)
{
    const RowSource *source = c->source;
    const ReadPlan *plan = source->plan;
    unsigned char *scratch = source->stored.bytes + begin * plan->rowBytes;
    int64_t block = STORED_BLOCK / plan->rowBytes;
    int64_t done = 0;

    block = block < 1 ? 1 : block;
    while (begin + done < end) {
	int64_t rows = end - begin - done < block ? end - begin - done : block;
	int64_t got = ReadStoredBlock(source, c->first + begin + done, rows,
		scratch, error);
	StoredRows stored = plan->interleave == INTERLEAVE_LINE
		? LineRows(plan, scratch) : PlaneRows(plan, scratch, rows);

	if (c->statsOnly) {
	    gatherStored(plan, &stored, got, range);
	} else {
	    ToPixelRows(NULL, plan, &stored, 0, got, dest + done
		    * plan->rowBytes);
	}
	done += got;
	if (got < rows || *error != 0) {
	    break;
	}
    }
    return done;
}

/*
 * statsPixelPart --
 *	Rows begin..end of pixel rows read a block at a time into the part's
 *	first block of the buffer, each block swapped and its statistics
 *	folded into range while it is still in the caches. Returns the bytes
 *	read (complete rows; the first short block ends them), -1 with
 *	*error for a failed read.
 */

int64_t
statsPixelPart(const FileChunk *c, int64_t begin, int64_t end,
	unsigned char *dest, ChannelRange *range, int *error)
{
    const RowSource *source = c->source;
    const ReadPlan *plan = source->plan;
    const int64_t rowBytes = plan->rowBytes;
    int64_t block = STORED_BLOCK / rowBytes;
    int64_t done = 0;

    block = block < 1 ? 1 : block;
    while (begin + done < end) {
	int64_t rows = end - begin - done < block ? end - begin - done : block;
	int64_t got = SystemReadAt(source->file, dest, rows * rowBytes,
		source->start + (c->first + begin + done) * rowBytes, error);

	if (got < 0) {
	    return -1;
	}
	PassSamples(NULL, dest, got / rowBytes * (rowBytes
		/ plan->sampleBytes), plan->img.pixelType, plan->img.nChans,
		plan->swap, range);
	if (got < rows * rowBytes) {
	    return done * rowBytes + got;
	}
	done += rows;
    }
    return done * rowBytes;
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
    if (plan->interleave == INTERLEAVE_PIXEL && c->statsOnly) {
	StartRange(&c->range[p], plan->img.pixelType);
	part->got = statsPixelPart(c, begin, end, dest, &c->range[p],
		&part->error);
    } else if (plan->interleave == INTERLEAVE_PIXEL) {
	part->got = SystemReadAt(source->file, dest, (end - begin)
		* plan->rowBytes, source->start + (c->first + begin)
		* plan->rowBytes, &part->error);
    } else {
	StartRange(&c->range[p], plan->img.pixelType);
	part->got = readStoredPart(c, begin, end, dest, &c->range[p],
		&part->error) * plan->rowBytes;
    }
    if (part->got < 0) {
	part->got = 0;
	part->error = part->error != 0 ? part->error : EIO;
	return;
    }
    if (plan->swap && !c->statsOnly) {
	PassSamples(NULL, dest, part->got / plan->rowBytes
		* (plan->rowBytes / plan->sampleBytes), plan->img.pixelType,
		plan->img.nChans, true, NULL);
    }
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

} // namespace

/*
 * ReadStoredBlock --
 *	See storedChunks.h.
 */

int64_t
ReadStoredBlock(const RowSource *source, int64_t first, int64_t rows,
	unsigned char *scratch, int *error)
{
    const ReadPlan *plan = source->plan;
    const int64_t rowBytes = plan->rowBytes, planeRow = PlaneRowBytes(plan);

    if (plan->interleave == INTERLEAVE_LINE) {
	return SourceBytesAt(source, scratch, rows * rowBytes,
		first * rowBytes, error) / rowBytes;
    }

    int64_t have = rows;

    for (int c = 0; c < plan->img.nChans && have > 0; c++) {
	int64_t got = SourceBytesAt(source, scratch + c * rows * planeRow,
		have * planeRow, PlaneAt(plan, c, first), error);

	have = got / planeRow < have ? got / planeRow : have;
    }
    return have;
}

/*
 * SourceBytesAt --
 *	See storedChunks.h.
 */

int64_t
SourceBytesAt(const RowSource *source, unsigned char *dest, int64_t bytes,
	int64_t at, int *error)
{
    int64_t got = SystemReadAt(source->file, dest, bytes, source->start + at,
	    error);

    if (got < 0) {
	*error = *error != 0 ? *error : EIO;
	return 0;
    }
    return got;
}

/*
 * ReadFileChunk --
 *	Stored rows first..first + count - 1 into the buffer by positional
 *	reads on the workers. The data end at the first part that comes
 *	short; what later parts read is not used. Returns 0, or the errno
 *	code of a part before the end that failed.
 */

int
ReadFileChunk(RowSource *source, int64_t first, int64_t count,
	ChannelRange *range)
{
    const int64_t rowBytes = source->plan->rowBytes;
    FileChunk c;

    c.source = source;
    c.first = first;
    c.statsOnly = range != NULL;

    int parts = RunParts(source->workers, count, readPart, &c);
    int64_t got = 0;

    for (int p = 0; p < parts; p++) {
	int64_t rows = PartStart(count, parts, p + 1) - PartStart(count,
		parts, p);

	if (c.part[p].error != 0) {
	    return c.part[p].error;
	}
	got += c.part[p].got;
	if (c.statsOnly) {
	    FoldRange(range, &c.range[p], source->plan->img.nChans);
	}
	if (c.part[p].got < rows * rowBytes) {
	    break;
	}
    }
    source->buffer.rows = got / rowBytes;
    source->buffer.partialBytes = got - source->buffer.rows * rowBytes;

    /* A chunk past the end of the data reads nothing and moves nothing. */
    if (got > 0) {
	source->readEnd = source->plan->interleave == INTERLEAVE_PLANE
		? source->start + PlaneAt(source->plan,
		source->plan->img.nChans - 1, first + source->buffer.rows)
		: source->start + first * rowBytes + got;
    }
    return 0;
}

/*
 * ReadChannelChunk --
 *	Stored rows first..first + count - 1 through the handle into the
 *	buffer: pixel rows as they stand, line and plane data through the
 *	stored bytes (only rows whose samples all arrived). Returns the
 *	errno code of a failed read, or 0.
 */

int
ReadChannelChunk(RowSource *source, int64_t first, int64_t count)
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
