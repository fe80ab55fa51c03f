/*
 * storedBlocks.cpp --
 *
 *	The runs of bytes a block of stored rows lies in, from the strides
 *	alone: each channel's samples of the rows span from its first sample
 *	to its last; spans that meet are one run. Pixel and line data make
 *	one run, planes one per channel; a new layout is new strides.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "storedBlocks.h"

namespace {

/* The runs of a block: the channels of each, in the order of places. */
struct BlockRuns {
    int order[4];		/* channels by the place of their span */
    int64_t at[4];		/* each channel's first sample of the block */
    int begin[5];		/* run k holds order[begin[k]..begin[k+1]) */
    int count;			/* runs */
};

/* a + b × c, at most half of INT64_MAX. */
int64_t
placeOf(int64_t a, int64_t b, int64_t c)
{
    const __int128 v = (__int128) a + (__int128) b * c;

    return v < INT64_MAX / 2 ? (int64_t) v : INT64_MAX / 2;
}

/* Bytes of run k of a block of rows rows: to the end of its last span. */
int64_t
runBytes(const ReadPlan *plan, const BlockRuns *r, int k, int64_t rows)
{
    const SampleStrides *st = &plan->strides;
    const int64_t from = r->at[r->order[r->begin[k]]];
    int64_t bytes = 0;

    for (int i = r->begin[k]; i < r->begin[k + 1]; i++) {
	int64_t end = placeOf(r->at[r->order[i]] - from + st->lastPixelEnd,
		rows - 1, st->rowStep);

	bytes = end > bytes ? end : bytes;
    }
    return bytes;
}

/*
 * blockRuns --
 *	The runs of stored rows first..first + rows - 1 (rows > 0).
 */

void
blockRuns(const ReadPlan *plan, int64_t first, int64_t rows, BlockRuns *r)
{
    const SampleStrides *st = &plan->strides;
    const int N = plan->img.nChans;

    for (int c = 0; c < N; c++) {
	int i = c;

	r->at[c] = placeOf(st->channelAt[c], first, st->rowStep);
	while (i > 0 && r->at[r->order[i - 1]] > r->at[c]) {
	    r->order[i] = r->order[i - 1];
	    i--;
	}
	r->order[i] = c;
    }
    r->count = 0;
    for (int i = 0; i < N; r->count++) {
	const int64_t from = r->at[r->order[i]];

	r->begin[r->count] = i;
	r->begin[r->count + 1] = ++i;
	while (i < N && r->at[r->order[i]] <= from
		+ runBytes(plan, r, r->count, rows)) {
	    r->begin[r->count + 1] = ++i;
	}
    }
}

} // namespace

int64_t
StoredBlockBytes(const ReadPlan *plan, int64_t rows)
{
    BlockRuns r;
    int64_t bytes = 0;

    if (rows <= 0) {
	return 0;
    }
    blockRuns(plan, 0, rows, &r);
    for (int k = 0; k < r.count; k++) {
	bytes += runBytes(plan, &r, k, rows);
    }
    return bytes;
}

void
ReadStoredBlock(ByteSource *source, const ReadPlan *plan, int64_t first,
	int64_t rows, unsigned char *scratch, StoredBlock *block)
{
    const SampleStrides *st = &plan->strides;
    const int N = plan->img.nChans;
    BlockRuns r;
    int64_t used = 0, got = 0;

    block->view.pixelStep = st->pixelStep;
    block->view.rowStep = st->rowStep;
    for (int c = 0; c < 4; c++) {
	block->view.channel[c] = scratch;
    }
    block->rows = rows > 0 ? rows : 0;
    block->partialBytes = 0;
    block->end = -1;
    block->error = 0;
    if (rows <= 0) {
	return;
    }
    blockRuns(plan, first, rows, &r);
    for (int k = 0; k < r.count && block->rows > 0 && block->error == 0;
	    k++) {
	const int64_t from = r.at[r.order[r.begin[k]]];
	const int64_t want = runBytes(plan, &r, k, block->rows);
	const unsigned char *base = SourceView(source, from, want, &got);

	if (base == NULL) {
	    base = scratch + used;
	    got = ReadSourceBytes(source, from, want, scratch + used,
		    &block->error);
	    used += want;
	}
	for (int i = r.begin[k]; i < r.begin[k + 1]; i++) {
	    const int c = r.order[i];
	    const int64_t into = got - (r.at[c] - from) - st->lastPixelEnd;
	    const int64_t whole = into < 0 ? 0 : into / st->rowStep + 1;

	    block->view.channel[c] = base + (r.at[c] - from);
	    block->rows = whole < block->rows ? whole : block->rows;
	}
    }
    for (int c = N; c < 4; c++) {
	block->view.channel[c] = block->view.channel[0];
    }

    /* Where the data end inside a pixel row, what arrived of it. */
    if (plan->pixelRows) {
	block->partialBytes = got - block->rows * st->rowStep;
	block->end = got > 0 ? r.at[0] + got : -1;
	return;
    }
    for (int c = 0; c < N && block->rows > 0; c++) {
	int64_t end = placeOf(r.at[c] + st->lastPixelEnd, block->rows - 1,
		st->rowStep);

	block->end = end > block->end ? end : block->end;
    }
}
