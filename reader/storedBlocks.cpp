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

/*
 * The rows of an overview lie n stored rows apart: a block read from a
 * source that holds no bytes reads each row's runs alone, the rows packed
 * one after another in the scratch, so that the rows between are skipped
 * (sought over, or read past by a channel that cannot seek).
 */

/* Where one row's runs go in the scratch. */
struct RowRuns {
    BlockRuns r;		/* the runs of the block's first row */
    int64_t from[4];		/* run k's first byte */
    int64_t bytes[4];		/* its bytes of one row */
    int64_t into[4];		/* its place in a packed row */
    int64_t rowBytes;		/* bytes of a packed row */
};

void
rowRuns(const ReadPlan *plan, int64_t first, RowRuns *p)
{
    blockRuns(plan, first, 1, &p->r);
    p->rowBytes = 0;
    for (int k = 0; k < p->r.count; k++) {
	p->from[k] = p->r.at[p->r.order[p->r.begin[k]]];
	p->bytes[k] = runBytes(plan, &p->r, k, 1);
	p->into[k] = p->rowBytes;
	p->rowBytes += p->bytes[k];
    }
}

/*
 * readRowsApart --
 *	Stored rows first..first + rows - 1 (rows > 0) of an overview, each
 *	row's runs read alone into the scratch; the block ends at the first
 *	row of which a run came short.
 */

void
readRowsApart(ByteSource *source, const ReadPlan *plan, int64_t first,
	int64_t rows, unsigned char *scratch, StoredBlock *block)
{
    const SampleStrides *st = &plan->strides;
    RowRuns p;

    rowRuns(plan, first, &p);
    block->view.rowStep = p.rowBytes;
    for (int k = 0; k < p.r.count; k++) {
	for (int i = p.r.begin[k]; i < p.r.begin[k + 1]; i++) {
	    const int c = p.r.order[i];

	    block->view.channel[c] = scratch + p.into[k] + (p.r.at[c]
		    - p.from[k]);
	}
    }
    block->rows = 0;
    for (int64_t row = 0; row < rows && block->error == 0; row++) {
	bool whole = true;

	for (int k = 0; k < p.r.count && whole && block->error == 0; k++) {
	    const int64_t from = placeOf(p.from[k], row, st->rowStep);
	    const int64_t got = ReadSourceBytes(source, from, p.bytes[k],
		    scratch + row * p.rowBytes + p.into[k], &block->error);

	    block->end = got > 0 && from + got > block->end ? from + got
		    : block->end;
	    whole = got == p.bytes[k];
	}
	if (!whole || block->error != 0) {
	    break;
	}
	block->rows = row + 1;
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
    if (plan->decimate > 1) {
	RowRuns p;

	rowRuns(plan, 0, &p);
	return rows * p.rowBytes;
    }
    blockRuns(plan, 0, rows, &r);
    for (int k = 0; k < r.count; k++) {
	bytes += runBytes(plan, &r, k, rows);
    }
    return bytes;
}

int64_t
StoredRowsEnd(const ReadPlan *plan, int64_t rows)
{
    const SampleStrides *st = &plan->strides;
    int64_t end = 0;

    for (int c = 0; c < plan->img.nChans && c < 4 && rows > 0; c++) {
	const int64_t e = placeOf(st->channelAt[c] + st->lastPixelEnd,
		rows - 1, st->rowStep);

	end = e > end ? e : end;
    }
    return end;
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
    if (plan->decimate > 1 && source->held == NULL) {
	readRowsApart(source, plan, first, rows, scratch, block);
	for (int c = N; c < 4; c++) {
	    block->view.channel[c] = block->view.channel[0];
	}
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
