/*
 * rankPasses.h --
 *
 *	The passes of the exact-rank searches of -clip (rankRange.h) counted
 *	on the read's workers: each thread counts its share of the rows of
 *	each run into bins of its own, and the shares are added at the end of
 *	the pass. Counts are sums, so the searches find what one thread
 *	counting every sample finds, whatever the number of threads.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RANKPASSES_H
#define VUPRAW_RANKPASSES_H

#include "rankRange.h"
#include "../workers/workers.h"

#include <stdint.h>
#include <vector>

/* Most threads that count a pass: each helper holds bins of its own, up to
 * 1 MB per search (2^16 bins of 8 bytes for each of the two ranks). */
enum { RANK_MAX_PARTS = 8 };

/* The searches of one read and the bins of the helpers' shares. */
struct RankCounts {
    std::vector<RankRange> *ranks;	/* one search per channel, or one
					 * over all channels */
    Workers *workers;		/* threads of the read; NULL: the caller */
    int parts;			/* threads that count, the caller's included */
    std::vector<RankBins> bins;	/* helper p (1..), search s: at
				 * (p - 1) x searches + s; the caller's
				 * thread counts into the searches' own */
};

/*
 * RankCountsInit --
 *	Prepares the counting of the searches ranks on workers (NULL: the
 *	calling thread alone). Throws std::bad_alloc.
 */

void RankCountsInit(RankCounts *counts, std::vector<RankRange> *ranks,
	Workers *workers);

/*
 * RankCountsBegin --
 *	Begins a pass of every search, with empty bins for every share.
 *	Throws std::bad_alloc.
 */

void RankCountsBegin(RankCounts *counts);

/*
 * RankCountRows --
 *	Counts count pixel rows of nChans channels (rowSamples samples of
 *	sampleBytes bytes each, in host order) at rows into the pass: search
 *	c the samples of channel c, or a single search all samples. Split by
 *	rows over the parts; helpers never call Tcl.
 */

void RankCountRows(RankCounts *counts, const unsigned char *rows,
	int64_t count, int64_t rowSamples, int nChans, int sampleBytes);

/*
 * RankCountsEnd --
 *	Adds the helpers' bins to each search's own and ends the pass.
 */

void RankCountsEnd(RankCounts *counts);

#endif /* VUPRAW_RANKPASSES_H */
