/*
 * rangedSamples.cpp --
 *
 *	Byte order, statistics and normalisation of int16, int32, uint32
 *	and float64 samples, as loops over fixed blocks that the compiler
 *	vectorises: a block of SPAN samples keeps per position a running
 *	minimum and maximum, or the channel's minimum and span, because
 *	position j of every block holds channel j % nChans.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rangedSamples.h"
#include "sampleBlocks.h"
#include "../format/rawImage.h"

#include <limits>
#include <string.h>

namespace {

using sampleBlocks::swapAll;
using sampleBlocks::noLow;
using sampleBlocks::noHigh;
using sampleBlocks::firstZero;

/* Samples per block: a multiple of 1, 2, 3 and 4. */
constexpr int SPAN = 48;

/*
 *----------------------------------------------------------------------
 *
 * gather --
 *
 *	Running extremes per block position in T, folded into the channels
 *	in double at the end; the samples after the last whole block one by
 *	one. The blocks may meet -0 and +0 in another order than the stored
 *	one: a float64 extreme that became zero here takes the sign of the
 *	channel's first zero, as in-order visiting keeps it.
 *
 *----------------------------------------------------------------------
 */

template <typename T>
void
gather(const T *s, int64_t count, int nChans, RangedStats *stats)
{
    const int64_t blocks = count / SPAN;
    double before[2][4];

    for (int c = 0; c < nChans; c++) {
	before[0][c] = stats->min[c];
	before[1][c] = stats->max[c];
    }
    if (blocks > 0) {
	T lo[SPAN], hi[SPAN];

	/* From no sample, so that a NaN never becomes an extreme. */
	for (int j = 0; j < SPAN; j++) {
	    lo[j] = noLow<T>();
	    hi[j] = noHigh<T>();
	}
	for (int64_t b = 0; b < blocks; b++) {
	    const T *p = s + b * SPAN;

	    for (int j = 0; j < SPAN; j++) {
		lo[j] = p[j] < lo[j] ? p[j] : lo[j];
		hi[j] = p[j] > hi[j] ? p[j] : hi[j];
	    }
	}
	for (int j = 0; j < SPAN; j++) {
	    double l = (double) lo[j], h = (double) hi[j];
	    int c = j % nChans;

	    stats->min[c] = l < stats->min[c] ? l : stats->min[c];
	    stats->max[c] = h > stats->max[c] ? h : stats->max[c];
	}
    }
    for (int64_t k = blocks * SPAN; k < count; k++) {
	double v = (double) s[k];
	int c = (int) (k % nChans);

	stats->min[c] = v < stats->min[c] ? v : stats->min[c];
	stats->max[c] = v > stats->max[c] ? v : stats->max[c];
    }
    if constexpr (std::numeric_limits<T>::has_infinity) {
	for (int c = 0; c < nChans; c++) {
	    bool lowZero = stats->min[c] == 0.0 && before[0][c] > 0.0;
	    bool highZero = stats->max[c] == 0.0 && before[1][c] < 0.0;

	    if (lowZero || highZero) {
		double zero = firstZero(s, count, nChans, c);

		stats->min[c] = lowZero ? zero : stats->min[c];
		stats->max[c] = highZero ? zero : stats->max[c];
	    }
	}
    }
}

/*
 *----------------------------------------------------------------------
 *
 * normalize --
 *
 *	(v - min) / span per sample, span = max - min of its channel, both
 *	laid out per block position; clamped in double (a NaN passes both
 *	tests) and rounded to float.
 *
 *----------------------------------------------------------------------
 */

template <typename T>
void
normalize(const T *s, int64_t count, const double lo[SPAN],
	const double span[SPAN], float *out)
{
    int64_t k = 0;

    for (; k + SPAN <= count; k += SPAN) {
	for (int j = 0; j < SPAN; j++) {
	    double d = ((double) s[k + j] - lo[j]) / span[j];

	    d = d < 0.0 ? 0.0 : d;
	    d = d > 1.0 ? 1.0 : d;
	    out[k + j] = (float) d;
	}
    }
    for (int j = 0; k < count; k++, j++) {
	double d = ((double) s[k] - lo[j]) / span[j];

	d = d < 0.0 ? 0.0 : d;
	d = d > 1.0 ? 1.0 : d;
	out[k] = (float) d;
    }
}

} // namespace

void
SwapRangedSamples(unsigned char *samples, int64_t count, int pixelType)
{
    if (!rangedInDouble(pixelType)) {
	return;
    }
    switch (SampleBytes(pixelType)) {
    case 2:
	swapAll<uint16_t>(samples, count);
	break;
    case 4:
	swapAll<uint32_t>(samples, count);
	break;
    case 8:
	swapAll<uint64_t>(samples, count);
	break;
    }
}

void
InitRangedStats(RangedStats *stats)
{
    for (int c = 0; c < 4; c++) {
	stats->min[c] = std::numeric_limits<double>::infinity();
	stats->max[c] = -std::numeric_limits<double>::infinity();
    }
}

void
GatherRangedStats(const void *samples, int64_t count, int pixelType,
	int nChans, RangedStats *stats)
{
    if (nChans < 1 || nChans > 4 || count <= 0) {
	return;
    }
    switch (pixelType) {
    case TYPE_INT16:
	gather((const int16_t *) samples, count, nChans, stats);
	break;
    case TYPE_INT32:
	gather((const int32_t *) samples, count, nChans, stats);
	break;
    case TYPE_UINT32:
	gather((const uint32_t *) samples, count, nChans, stats);
	break;
    case TYPE_FLOAT64:
	gather((const double *) samples, count, nChans, stats);
	break;
    }
}

void
NormalizeRangedRow(const void *samples, int64_t count, int pixelType,
	int nChans, const double min[4], const double max[4], float *out)
{
    double lo[SPAN], span[SPAN];

    if (nChans < 1 || nChans > 4) {
	return;
    }
    for (int j = 0; j < SPAN; j++) {
	lo[j] = min[j % nChans];
	span[j] = max[j % nChans] - min[j % nChans];
    }
    switch (pixelType) {
    case TYPE_INT16:
	normalize((const int16_t *) samples, count, lo, span, out);
	break;
    case TYPE_INT32:
	normalize((const int32_t *) samples, count, lo, span, out);
	break;
    case TYPE_UINT32:
	normalize((const uint32_t *) samples, count, lo, span, out);
	break;
    case TYPE_FLOAT64:
	normalize((const double *) samples, count, lo, span, out);
	break;
    }
}
