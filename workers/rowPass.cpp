/*
 * rowPass.cpp --
 *
 *	Byte swapping and per-channel statistics of arriving rows, written as
 *	plain loops over fixed blocks that the compiler vectorises: a block of
 *	LANES samples keeps one running minimum and maximum per position, and
 *	the positions are folded into their channels at the end of a chunk.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rowPass.h"
#include "../tonemap/sampleBlocks.h"

#include <limits>
#include <string.h>

namespace {

using sampleBlocks::swapAll;
using sampleBlocks::noLow;
using sampleBlocks::noHigh;
using sampleBlocks::firstZero;

/*
 * Samples per block: a multiple of 1, 3 and 4, so position j of every
 * block holds channel j % nChans.
 */
constexpr int LANES = 48;

template <typename T>
void
gather(const T *s, int64_t count, int nChans, float *chanMin, float *chanMax)
{
    if (nChans < 1 || nChans > 4) {
	return;
    }

    const int64_t blocks = LANES % nChans == 0 ? count / LANES : 0;
    float before[2][4];

    for (int c = 0; c < nChans; c++) {
	before[0][c] = chanMin[c];
	before[1][c] = chanMax[c];
    }
    if (blocks > 0) {
	T lo[LANES], hi[LANES];

	for (int j = 0; j < LANES; j++) {
	    lo[j] = noLow<T>();
	    hi[j] = noHigh<T>();
	}
	for (int64_t b = 0; b < blocks; b++) {
	    const T *p = s + b * LANES;

	    for (int j = 0; j < LANES; j++) {
		lo[j] = p[j] < lo[j] ? p[j] : lo[j];
		hi[j] = p[j] > hi[j] ? p[j] : hi[j];
	    }
	}

	/* Every position has seen a sample; a float one may hold ±inf
	 * from its start, which changes no statistic. */
	for (int j = 0; j < LANES; j++) {
	    int c = j % nChans;
	    float l = (float) lo[j], h = (float) hi[j];

	    chanMin[c] = l < chanMin[c] ? l : chanMin[c];
	    chanMax[c] = h > chanMax[c] ? h : chanMax[c];
	}
    }
    for (int64_t k = blocks * LANES; k < count; k++) {
	int c = (int) (k % nChans);
	float v = (float) s[k];

	chanMin[c] = v < chanMin[c] ? v : chanMin[c];
	chanMax[c] = v > chanMax[c] ? v : chanMax[c];
    }

    /*
     * In order, a zero extreme keeps the sign of the first zero that
     * reached it; the blocks may have met -0 and +0 in another order.
     */
    if constexpr (std::numeric_limits<T>::has_infinity) {
	for (int c = 0; c < nChans; c++) {
	    if ((chanMin[c] == 0.0f && before[0][c] > 0.0f)
		    || (chanMax[c] == 0.0f && before[1][c] < 0.0f)) {
		float zero = firstZero(s, count, nChans, c);

		if (chanMin[c] == 0.0f && before[0][c] > 0.0f) {
		    chanMin[c] = zero;
		}
		if (chanMax[c] == 0.0f && before[1][c] < 0.0f) {
		    chanMax[c] = zero;
		}
	    }
	}
    }
}

} // namespace

void
swapSamples(unsigned char *samples, int64_t count, int size)
{
    if (size == 2) {
	swapAll<uint16_t>(samples, count);
    } else if (size == 4) {
	swapAll<uint32_t>(samples, count);
    }
}

void
gatherStats(const unsigned char *s, int64_t count, int nChans,
	float *chanMin, float *chanMax)
{
    gather<unsigned char>(s, count, nChans, chanMin, chanMax);
}

void
gatherStats(const uint16_t *s, int64_t count, int nChans, float *chanMin,
	float *chanMax)
{
    gather<uint16_t>(s, count, nChans, chanMin, chanMax);
}

void
gatherStats(const float *s, int64_t count, int nChans, float *chanMin,
	float *chanMax)
{
    gather<float>(s, count, nChans, chanMin, chanMax);
}
