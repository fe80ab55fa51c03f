/*
 * chunkReads.cpp --
 *
 *	A chunk of a streamed row source read into its buffer as pixel rows:
 *	the rows of a plain file in parts on the workers, each reading its
 *	rows at their offsets a block at a time, gathering and swapping
 *	them; of a channel in one read on the calling thread, gathered on
 *	the workers.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "chunkReads.h"
#include "storedBlocks.h"
#include "../tonemap/samplePasses.h"

namespace {

/* Rows of a chunk that are not pixel rows, and rows of the statistics
 * pass, are read in blocks of about this many bytes, which stay in the
 * caches between their read and their gather. */
constexpr int64_t STORED_BLOCK = 128 << 10;

/* One part's share of a chunk read. */
struct ChunkPart {
    int64_t got;		/* bytes of pixel rows made */
    int64_t end;		/* offset after the last byte read, -1 none */
    int error;			/* errno code, 0 none */
};

/* One chunk read: stored rows first.. into the buffer. */
struct ChunkRead {
    const ChunkBuffers *to;
    int64_t first;		/* stored row of the chunk's first */
    bool statsOnly;		/* only the rows' statistics, not the rows */
    bool serial;		/* read on the calling thread, then gathered
				 * on the workers, swapped by the caller */
    ChunkPart part[MAX_THREADS];
    ChannelRange range[MAX_THREADS];	/* each part's statistics */
};

/*
 * readPart --
 *	Rows begin..end of the chunk read into the buffer as pixel rows,
 *	block by block (pixel rows of a chunk kept: at once), the complete
 *	ones swapped; or, statsOnly, each block swapped and folded into the
 *	part's range while it is in the caches, the rows not kept. The first
 *	block that comes short ends the part. On the workers: no Tcl.
 */

void
readPart(void *clientData, int p, int64_t begin, int64_t end)
{
    ChunkRead *c = (ChunkRead *) clientData;
    const ChunkBuffers *to = c->to;
    const ReadPlan *plan = to->plan;
    const int64_t rowBytes = plan->rowBytes;
    unsigned char *dest = to->pixels + begin * rowBytes;
    unsigned char *scratch = plan->pixelRows ? dest
	    : to->stored + StoredBlockBytes(plan, begin);
    ChunkPart *part = &c->part[p];
    int64_t block = c->statsOnly || !plan->pixelRows
	    ? STORED_BLOCK / rowBytes : end - begin;
    int64_t done = 0;

    block = c->serial ? end - begin : block < 1 ? 1 : block;
    part->got = 0;
    part->end = -1;
    part->error = 0;
    StartRange(&c->range[p], plan->img.pixelType);
    while (begin + done < end) {
	int64_t rows = end - begin - done < block ? end - begin - done : block;
	unsigned char *out = c->statsOnly ? dest : dest + done * rowBytes;
	StoredBlock b;

	ReadStoredBlock(to->bytes, plan, c->first + begin + done, rows,
		plan->pixelRows ? out : scratch, &b);
	if (c->statsOnly && to->bytes->held != NULL && (plan->swap
		|| !ViewIsAligned(plan, &b.view))) {
	    /* Held bytes are not the read's to swap, nor always aligned
	     * for their samples: a copy of them is. */
	    GatherRows(NULL, plan, &b.view, 0, b.rows, dest);
	    PassSamples(NULL, dest, b.rows * (rowBytes / plan->sampleBytes),
		    plan->img.pixelType, plan->img.nChans, plan->swap,
		    &c->range[p]);
	} else if (c->statsOnly) {
	    PassStoredRows(plan, &b.view, b.rows, plan->swap, &c->range[p],
		    dest);
	} else if (!ViewIsPixelRows(plan, &b.view)
		|| b.view.channel[0] != out) {
	    GatherRows(c->serial ? to->workers : NULL, plan, &b.view, 0,
		    b.rows, out);
	}
	part->error = b.error;
	part->end = b.end >= 0 ? b.end : part->end;
	done += b.rows;
	if (b.rows < rows || b.error != 0) {
	    part->got = done * rowBytes + b.partialBytes;
	    break;
	}
	part->got = done * rowBytes;
    }
    if (plan->swap && !c->statsOnly && !c->serial) {
	PassSamples(NULL, dest, done * (rowBytes / plan->sampleBytes),
		plan->img.pixelType, plan->img.nChans, true, NULL);
    }
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * ReadChunk --
 *
 *	See chunkReads.h. The data end at the first part that comes short;
 *	what later parts read is not used.
 *
 *----------------------------------------------------------------------
 */

int
ReadChunk(const ChunkBuffers *to, int64_t first, int64_t count,
	ChannelRange *range, ChunkRows *got)
{
    const ReadPlan *plan = to->plan;
    const int64_t rowBytes = plan->rowBytes;
    ChunkRead c;
    int parts = 1;

    c.to = to;
    c.first = first;
    c.statsOnly = range != NULL;
    c.serial = !to->bytes->positional;
    if (c.serial) {
	readPart(&c, 0, 0, count);
    } else {
	parts = RunParts(to->workers, count, readPart, &c);
    }

    int64_t bytes = 0;

    got->end = -1;
    for (int p = 0; p < parts; p++) {
	int64_t rows = PartStart(count, parts, p + 1) - PartStart(count,
		parts, p);

	if (c.part[p].error != 0) {
	    return c.part[p].error;
	}
	bytes += c.part[p].got;
	got->end = c.part[p].end >= 0 ? c.part[p].end : got->end;
	if (c.statsOnly) {
	    FoldRange(range, &c.range[p], plan->img.nChans);
	}
	if (c.part[p].got < rows * rowBytes) {
	    break;
	}
    }
    got->rows = bytes / rowBytes;
    got->partialBytes = bytes - got->rows * rowBytes;
    got->end = bytes > 0 ? got->end : -1;
    return 0;
}
