/*
 * rankPasses.cpp --
 *
 *	The rank searches' passes counted in shares of rows, one per thread,
 *	each into bins of its own (the caller's share into the searches'
 *	own bins), added up at the end of the pass.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rankPasses.h"

namespace {

/* Rows are counted in blocks of about this many bytes, so that the block
 * is still in the caches when the searches of the other channels go
 * over it. */
constexpr int64_t COUNT_BLOCK = 64 << 10;

/* One RankCountRows call. */
struct CountJob {
    RankCounts *counts;
    const unsigned char *rows;	/* the first row */
    int64_t count;		/* rows in all */
    int64_t slices;		/* the rows cut into this many shares */
    int64_t rowSamples;		/* samples per row */
    int nChans;
    int sampleBytes;
};

/*
 * countRows --
 *	Rows first..end - 1 of the job counted into the bins of part part,
 *	a block of rows at a time for every search.
 */

void
countRows(const CountJob *j, int part, int64_t first, int64_t end)
{
    std::vector<RankRange> &ranks = *j->counts->ranks;
    const size_t searches = ranks.size();
    const bool all = searches == 1;
    const int64_t rowBytes = j->rowSamples * j->sampleBytes;
    int64_t block = COUNT_BLOCK / rowBytes;

    block = block < 1 ? 1 : block;
    for (int64_t r = first; r < end; r += block) {
	const int64_t rows = end - r < block ? end - r : block;
	const unsigned char *at = j->rows + r * rowBytes;
	const size_t samples = (size_t) (rows * j->rowSamples);

	for (size_t s = 0; s < searches; s++) {
	    RankBins *bins = part == 0 ? &ranks[s].bins
		    : &j->counts->bins[(size_t) (part - 1) * searches + s];

	    RankRangeCount(&ranks[s], bins, at + s * j->sampleBytes,
		    all ? samples : samples / j->nChans, all ? 1 : j->nChans);
	}
    }
}

/* A part of the job: slices begin..end. Runs on the workers: no Tcl. */
void
countPart(void *clientData, int part, int64_t begin, int64_t end)
{
    const CountJob *j = (const CountJob *) clientData;

    countRows(j, part, PartStart(j->count, (int) j->slices, (int) begin),
	    PartStart(j->count, (int) j->slices, (int) end));
}

} // namespace

void
RankCountsInit(RankCounts *counts, std::vector<RankRange> *ranks,
	Workers *workers)
{
    const int threads = workers == NULL ? 1 : workers->threads;

    counts->ranks = ranks;
    counts->workers = workers;
    counts->parts = threads < RANK_MAX_PARTS ? threads : RANK_MAX_PARTS;
    counts->bins.resize((size_t) (counts->parts - 1) * ranks->size());
}

void
RankCountsBegin(RankCounts *counts)
{
    std::vector<RankRange> &ranks = *counts->ranks;

    for (RankRange &r : ranks) {
	RankRangeBeginPass(&r);
    }
    for (size_t i = 0; i < counts->bins.size(); i++) {
	RankBinsBegin(&ranks[i % ranks.size()], &counts->bins[i]);
    }
}

void
RankCountRows(RankCounts *counts, const unsigned char *rows, int64_t count,
	int64_t rowSamples, int nChans, int sampleBytes)
{
    CountJob j;

    if (count <= 0 || rowSamples <= 0) {
	return;
    }
    j.counts = counts;
    j.rows = rows;
    j.count = count;
    j.slices = count < counts->parts ? count : counts->parts;
    j.rowSamples = rowSamples;
    j.nChans = nChans;
    j.sampleBytes = sampleBytes;
    if (j.slices <= 1) {
	countRows(&j, 0, 0, count);
	return;
    }
    RunParts(counts->workers, j.slices, countPart, &j);
}

void
RankCountsEnd(RankCounts *counts)
{
    std::vector<RankRange> &ranks = *counts->ranks;

    for (size_t i = 0; i < counts->bins.size(); i++) {
	RankRangeMerge(&ranks[i % ranks.size()], &counts->bins[i]);
    }
    for (RankRange &r : ranks) {
	RankRangeEndPass(&r);
    }
}
