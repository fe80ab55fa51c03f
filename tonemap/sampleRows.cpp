/*
 * sampleRows.cpp --
 *
 *	Byte order and extremes of stored samples as plain loops over fixed
 *	blocks that the compiler vectorises: a block of SPAN samples keeps
 *	one running minimum and maximum per position, because position j of
 *	every block holds channel j % nChans, and the positions are folded
 *	into their channels at the end of a call.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "sampleRows.h"
#include "../format/sampleTypes.h"

#include <string.h>

#include <limits>

namespace {

/* Samples per block: a multiple of 1, 2, 3 and 4. */
constexpr int SPAN = 48;

/*
 * swapAll --
 *	Reverses the bytes of each of count samples of type U in place.
 */

template <typename U>
void
swapAll(unsigned char *bytes, int64_t count)
{
    for (int64_t i = 0; i < count; i++) {
	U v;

	memcpy(&v, bytes + i * sizeof(U), sizeof(U));
	if constexpr (sizeof(U) == 2) {
	    v = __builtin_bswap16(v);
	} else if constexpr (sizeof(U) == 4) {
	    v = __builtin_bswap32(v);
	} else {
	    v = __builtin_bswap64(v);
	}
	memcpy(bytes + i * sizeof(U), &v, sizeof(U));
    }
}

/* Start of a position's running extremes: no sample yet. */
template <typename T> constexpr T noLow() {
    return std::numeric_limits<T>::has_infinity
	    ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max();
}
template <typename T> constexpr T noHigh() {
    return std::numeric_limits<T>::has_infinity
	    ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::lowest();
}

/*
 * finite --
 *	Whether a sample may set an extreme: every integer, an IEEE sample
 *	strictly between the infinities (so not a NaN either).
 */

template <typename T>
inline bool
finite(T v)
{
    if constexpr (std::numeric_limits<T>::has_infinity) {
	return v > -std::numeric_limits<T>::infinity()
		&& v < std::numeric_limits<T>::infinity();
    } else {
	return true;
    }
}

/*
 * lowCandidate, highCandidate --
 *	The sample as a candidate for the minimum and for the maximum: the
 *	sample itself, or the start of no sample, which changes no extreme,
 *	for a NaN and for -Inf (minimum) or +Inf (maximum); +Inf can lower no
 *	minimum and -Inf raise no maximum anyway. One select each, so that
 *	the block loops stay vector loops.
 */

template <typename T>
inline T
lowCandidate(T v)
{
    if constexpr (std::numeric_limits<T>::has_infinity) {
	return v > noHigh<T>() ? v : noLow<T>();
    } else {
	return v;
    }
}

template <typename T>
inline T
highCandidate(T v)
{
    if constexpr (std::numeric_limits<T>::has_infinity) {
	return v < noLow<T>() ? v : noHigh<T>();
    } else {
	return v;
    }
}

/*
 * firstZero --
 *	The first zero sample of channel c of count samples of nChans
 *	channels, keeping its sign; +0 when the channel holds none.
 */

template <typename T>
T
firstZero(const T *s, int64_t count, int nChans, int c)
{
    for (int64_t k = c; k < count; k += nChans) {
	if (s[k] == (T) 0) {
	    return s[k];
	}
    }
    return (T) 0;
}

/*
 * reachedInfinity --
 *	Whether a block position's minimum is -Inf or its maximum +Inf: then
 *	an infinity took part, which the extremes must leave out.
 */

template <typename T>
bool
reachedInfinity(const T low[SPAN], const T high[SPAN])
{
    bool reached = false;

    for (int j = 0; std::numeric_limits<T>::has_infinity && j < SPAN; j++) {
	reached = reached || low[j] == noHigh<T>() || high[j] == noLow<T>();
    }
    return reached;
}

/*
 * blockExtremes --
 *	The running minimum and maximum of each block position over blocks
 *	whole blocks, from no sample, so that a NaN never becomes one. The
 *	plain loop (Finite false) lets infinities in; the other leaves them
 *	out, at the cost of a select per sample, and runs only where the
 *	plain one met one.
 */

template <typename T, bool Finite>
void
blockExtremes(const T *s, int64_t blocks, T low[SPAN], T high[SPAN])
{
    for (int j = 0; j < SPAN; j++) {
	low[j] = noLow<T>();
	high[j] = noHigh<T>();
    }
    for (int64_t b = 0; b < blocks; b++) {
	const T *p = s + b * SPAN;

	for (int j = 0; j < SPAN; j++) {
	    const T forLow = Finite ? lowCandidate(p[j]) : p[j];
	    const T forHigh = Finite ? highCandidate(p[j]) : p[j];

	    low[j] = forLow < low[j] ? forLow : low[j];
	    high[j] = forHigh > high[j] ? forHigh : high[j];
	}
    }
}

/*
 *----------------------------------------------------------------------
 *
 * gather --
 *
 *	Running extremes per block position in T, folded into the channels
 *	in R (the range precision, which holds every sample of T exactly);
 *	the samples after the last whole block one by one. A NaN and an
 *	infinity are left out. The blocks may
 *	meet -0 and +0 in another order than the stored one: an extreme that
 *	became zero here takes the sign of the channel's first zero, as
 *	in-order visiting keeps it.
 *
 *----------------------------------------------------------------------
 */

template <typename T, typename R>
void
gather(const T *s, int64_t count, int nChans, ChannelRange *range)
{
    const int64_t blocks = count / SPAN;
    R lo[4], hi[4], before[2][4];

    for (int c = 0; c < nChans; c++) {
	lo[c] = before[0][c] = (R) range->min[c];
	hi[c] = before[1][c] = (R) range->max[c];
    }
    if (blocks > 0) {
	T low[SPAN], high[SPAN];

	blockExtremes<T, false>(s, blocks, low, high);
	if (reachedInfinity(low, high)) {
	    blockExtremes<T, true>(s, blocks, low, high);
	}
	for (int j = 0; j < SPAN; j++) {
	    const R l = (R) low[j], h = (R) high[j];
	    const int c = j % nChans;

	    lo[c] = l < lo[c] ? l : lo[c];
	    hi[c] = h > hi[c] ? h : hi[c];
	}
    }
    for (int64_t k = blocks * SPAN; k < count; k++) {
	const R v = (R) s[k];
	const int c = (int) (k % nChans);

	if (!finite(s[k])) {
	    continue;
	}
	lo[c] = v < lo[c] ? v : lo[c];
	hi[c] = v > hi[c] ? v : hi[c];
    }
    if constexpr (std::numeric_limits<T>::has_infinity) {
	for (int c = 0; c < nChans; c++) {
	    const bool lowZero = lo[c] == (R) 0 && before[0][c] > (R) 0;
	    const bool highZero = hi[c] == (R) 0 && before[1][c] < (R) 0;

	    if (lowZero || highZero) {
		const R zero = (R) firstZero(s, count, nChans, c);

		lo[c] = lowZero ? zero : lo[c];
		hi[c] = highZero ? zero : hi[c];
	    }
	}
    }
    for (int c = 0; c < nChans; c++) {
	range->min[c] = (double) lo[c];
	range->max[c] = (double) hi[c];
    }
}

} // namespace

void
SwapSamples(unsigned char *samples, int64_t count, int sampleBytes)
{
    switch (sampleBytes) {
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
GatherExtremes(const void *samples, int64_t count, int pixelType, int nChans,
	ChannelRange *range)
{
    const SampleType &type = SampleTypeOf(pixelType);

    if (nChans < 1 || nChans > 4 || count <= 0) {
	return;
    }
    WithSampleValue(type, [&](auto sample) {
	using T = decltype(sample);

	WithRangeValue(type, [&](auto precision) {
	    gather<T, decltype(precision)>((const T *) samples, count, nChans,
		    range);
	});
    });
}
