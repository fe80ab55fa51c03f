/*
 * histEq.h --
 *
 *	Histogram equalisation (-transfer histeq): each channel's samples
 *	counted once its range is known, and the bytes their cumulative
 *	counts give. 16-bit samples are counted per stored value, so their
 *	bytes are exact, and go through the 16-bit tables; wider and float
 *	samples are counted in EQ_BINS equal bins over the range and take the
 *	byte of their bin from a table per channel.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_HISTEQ_H
#define VUPRAW_HISTEQ_H

#include "toneMap.h"
#include "../workers/workers.h"

#include <stdint.h>
#include <type_traits>
#include <vector>

/*
 * The cells of one channel: its EQ_BINS bins (16-bit samples: their
 * stored values), then the samples below the range, those above it, and
 * NaN. Only the bins take part in the equalisation.
 */

enum { EQ_BINS = 65536, EQ_BELOW = EQ_BINS, EQ_ABOVE = EQ_BINS + 1,
	EQ_NAN = EQ_BINS + 2, EQ_CELLS = EQ_BINS + 3 };

/* The counts of one read, and the parts counting them. */
struct EqCounts {
    int pixelType;		/* the samples counted */
    int nChans;			/* channels, 1 to 4 */
    bool byValue;		/* 16-bit samples: a cell per stored value */
    bool pooled;		/* one distribution of all channels (-range
				 * all), else one per channel */
    double lo[4], hi[4];	/* each channel's range */
    double binScale[4];		/* EQ_BINS / (hi - lo); 0 where that is no
				 * finite width above 0 */
    std::vector<uint64_t> cells;	/* channel c's cells at c x EQ_CELLS */
    int parts;			/* threads that count, the caller's included */
    size_t partStride;		/* uint32 counters between two parts' */
    std::vector<uint32_t> partCells;	/* each part's counts since the
				 * last flush, on cache lines of its own */
    int64_t unflushed;		/* samples counted since the flush */
};

/*
 * eqCell --
 *	The cell of a sample v of a channel counted by bin: EQ_NAN for a
 *	NaN, EQ_BELOW below lo, EQ_ABOVE above hi, else the bin
 *	min(floor((v - lo) x scale), EQ_BINS - 1) in double. (v - lo) x scale
 *	is 0 or more there, or a NaN (an infinite range), which takes the
 *	last bin; no conversion is out of range.
 */

inline int
eqCell(double v, double lo, double hi, double scale)
{
    if (!(v == v)) {
	return EQ_NAN;
    }
    if (v < lo) {
	return EQ_BELOW;
    }
    if (v > hi) {
	return EQ_ABOVE;
    }

    const double x = (v - lo) * scale;

    return x < (double) (EQ_BINS - 1) ? (int) x : EQ_BINS - 1;
}

/*
 * CountByValue --
 *	Counts pixels pixels of N channels of 8- or 16-bit samples by their
 *	stored bits: of[c][bits]++ for channel c. The count of histeq and of
 *	inspect's histograms.
 */

template <typename T, int N>
inline void
CountByValue(const T *s, int64_t pixels, uint32_t *const of[N])
{
    using Bits = std::conditional_t<sizeof(T) == 1, uint8_t, uint16_t>;

    for (int64_t x = 0; x < pixels; x++) {
	for (int c = 0; c < N; c++) {
	    of[c][(Bits) s[x * N + c]]++;
	}
    }
}

/*
 * EqCountsInit --
 *	Empty counts of nChans channels of pixelType over the final range
 *	(pooled: one distribution of all channels), for the threads of
 *	workers (NULL: the caller alone). Throws std::bad_alloc.
 */

void EqCountsInit(EqCounts *eq, int pixelType, int nChans,
	const ChannelRange *range, bool pooled, Workers *workers);

/*
 * EqCountSamples --
 *	Counts count host-order samples (a whole number of pixels) into the
 *	cells, split by pixels over the workers the counts were made for.
 */

void EqCountSamples(EqCounts *eq, Workers *workers, const void *samples,
	int64_t count);

/*
 * EqCountsEnd --
 *	Adds the parts' counts into the cells: after the last samples.
 */

void EqCountsEnd(EqCounts *eq);

#endif /* VUPRAW_HISTEQ_H */
