/*
 * rankRange.h --
 *
 *	The k-th smallest and the k-th largest sample of a channel (or of
 *	all channels), k = floor(n x P / 100) of the n finite samples (NaN
 *	and infinities left out), exact for every pixel type, in bounded memory over samples that
 *	arrive in runs. Each sample becomes an order-preserving integer key;
 *	a pass counts the keys in 2^16 bins by their next 16 bits, only keys
 *	whose bits above agree with those found so far, so each pass fixes
 *	16 more bits of the two keys: one pass for 8- and 16-bit samples,
 *	two for 32-bit, four for 64-bit ones.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RANKRANGE_H
#define VUPRAW_RANKRANGE_H

#include "../format/sampleKind.h"

#include <stddef.h>
#include <stdint.h>
#include <vector>

/* One of the two ranks sought, as far as its key is known. */
struct RankTarget {
    uint64_t rank;		/* its rank among the keys of prefix */
    uint64_t prefix;		/* the key's bits known, from the top */
    int known;			/* how many */
};

/* The counts of one pass over some of the samples (a thread's share, or
 * all of them). Counts are sums, so bins of shares merged in any order
 * hold what one count of all the samples gives. */
struct RankBins {
    uint64_t count;		/* finite samples counted */
    std::vector<uint64_t> low;	/* per bin: keys with low's prefix (and
				 * high's, while the two agree) */
    std::vector<uint64_t> high;	/* the same for high's prefix; empty while
				 * the prefixes agree */
};

struct RankRange {
    int sampleBytes;		/* 1, 2, 4 or 8 */
    SampleKind kind;
    double percent;		/* P, 0 <= P < 50 */
    int keyBits;		/* 8 x sampleBytes */
    int bin;			/* bits counted in the pass under way */
    uint64_t count;		/* finite samples (first pass) */
    bool counted;		/* the first pass has ended */
    RankTarget low, high;	/* the k-th smallest and k-th largest */
    RankBins bins;		/* the pass's counts of all samples */
};

/*
 * RankRangeInit --
 *	Prepares the search for samples of that size and kind (stored in
 *	the host's byte order) and P. Throws std::bad_alloc.
 */

void RankRangeInit(RankRange *r, int sampleBytes, SampleKind kind,
	double percent);

/*
 * RankRangeNeedsPass --
 *	Whether another pass over all the samples is due.
 */

bool RankRangeNeedsPass(const RankRange *r);

/*
 * RankRangeBeginPass, RankRangeEndPass --
 *	Begin and end one pass, which counts every sample once (in shares,
 *	below; rankPasses.h counts them on the read's workers).
 */

void RankRangeBeginPass(RankRange *r);
void RankRangeEndPass(RankRange *r);

/*
 * RankBinsBegin, RankRangeCount, RankRangeMerge --
 *	A pass counted in shares, one thread each: after RankRangeBeginPass,
 *	RankBinsBegin empties a share's bins (throws std::bad_alloc);
 *	RankRangeCount counts a run of count samples, each step samples
 *	after the one before (step = channels and the first sample of the
 *	channel give one channel; 1 gives all), into them (the search's own
 *	bins r->bins too), changing nothing else of r, so that threads may
 *	count into bins of their own at once; RankRangeMerge adds a share's
 *	bins to the search's own before RankRangeEndPass.
 */

void RankBinsBegin(const RankRange *r, RankBins *bins);
void RankRangeCount(const RankRange *r, RankBins *bins, const void *samples,
	size_t count, size_t step);
void RankRangeMerge(RankRange *r, const RankBins *bins);

/*
 * RankRangeResult --
 *	After the last pass: the two samples as numbers, lowest first.
 *	False when no sample was finite (or none came).
 */

bool RankRangeResult(const RankRange *r, double *low, double *high);

#endif /* VUPRAW_RANKRANGE_H */
