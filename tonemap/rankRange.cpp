/*
 * rankRange.cpp --
 *
 *	Exact ranks by counting the bits of order-preserving keys.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rankRange.h"
#include "../format/sampleTypes.h"

#include <math.h>
#include <string.h>

namespace {

constexpr int BIN_BITS = 16;

/*
 * Keys: unsigned samples as they are; signed ones with the sign bit
 * flipped; IEEE ones with the sign bit set for positives and every bit
 * flipped for negatives, so that -Inf < ... < -0 < +0 < ... < +Inf.
 */

template <typename T> struct Key;

template <> struct Key<uint8_t> {
    static uint64_t of(uint8_t v) { return v; }
    static double value(uint64_t k) { return (double) k; }
};
template <> struct Key<uint16_t> {
    static uint64_t of(uint16_t v) { return v; }
    static double value(uint64_t k) { return (double) k; }
};
template <> struct Key<uint32_t> {
    static uint64_t of(uint32_t v) { return v; }
    static double value(uint64_t k) { return (double) k; }
};
template <> struct Key<uint64_t> {
    static uint64_t of(uint64_t v) { return v; }
    static double value(uint64_t k) { return (double) k; }
};
template <> struct Key<int8_t> {
    static uint64_t of(int8_t v) { return (uint8_t) v ^ 0x80u; }
    static double value(uint64_t k) { return (double) (int8_t) (k ^ 0x80u); }
};
template <> struct Key<int16_t> {
    static uint64_t of(int16_t v) { return (uint16_t) v ^ 0x8000u; }
    static double value(uint64_t k) {
	return (double) (int16_t) (uint16_t) (k ^ 0x8000u);
    }
};
template <> struct Key<int32_t> {
    static uint64_t of(int32_t v) { return (uint32_t) v ^ 0x80000000u; }
    static double value(uint64_t k) {
	return (double) (int32_t) (uint32_t) (k ^ 0x80000000u);
    }
};
template <> struct Key<int64_t> {
    static uint64_t of(int64_t v) { return (uint64_t) v ^ (1ull << 63); }
    static double value(uint64_t k) {
	return (double) (int64_t) (k ^ (1ull << 63));
    }
};
template <> struct Key<float> {
    static uint64_t of(float v) {
	uint32_t b;

	memcpy(&b, &v, 4);
	return b & 0x80000000u ? ~b : b | 0x80000000u;
    }
    static double value(uint64_t k) {
	uint32_t b = (uint32_t) (k & 0x80000000u ? k & 0x7fffffffu : ~k);
	float v;

	memcpy(&v, &b, 4);
	return v;
    }
};
template <> struct Key<double> {
    static uint64_t of(double v) {
	uint64_t b;

	memcpy(&b, &v, 8);
	return b & (1ull << 63) ? ~b : b | (1ull << 63);
    }
    static double value(uint64_t k) {
	uint64_t b = k & (1ull << 63) ? k & ~(1ull << 63) : ~k;
	double v;

	memcpy(&v, &b, 8);
	return v;
    }
};

/* NaN and the infinities are left out of the ranks, as of the own range. */
template <typename T> bool leftOut(T) { return false; }
template <> bool leftOut(float v) { return !(v - v == 0.0f); }
template <> bool leftOut(double v) { return !(v - v == 0.0); }

/*
 * countKeys --
 *	Counts the run's keys into the targets' bins: the bin of a key is
 *	its next bits below the known ones, counted for a target only when
 *	the known ones are its prefix. Both targets always know as many
 *	bits; while their prefixes agree (Shared) the low bins serve both
 *	and the high ones are not touched; in the first pass (Whole) no bit
 *	is known and every key counts. Returns the samples left out (NaN
 *	and infinities) met.
 */

template <typename T, bool Shared, bool Whole>
uint64_t
countKeys(const RankRange *r, RankBins *bins, const T *s, size_t count,
	size_t step)
{
    const int known = r->low.known;
    const int shift = r->keyBits - known - r->bin;
    const int topShift = known == 0 ? 0 : r->keyBits - known;
    const uint64_t mask = (1ull << r->bin) - 1;
    const uint64_t lowPrefix = r->low.prefix, highPrefix = r->high.prefix;
    uint64_t *lowBins = bins->low.data(), *highBins = bins->high.data();
    uint64_t out = 0;

    for (size_t i = 0; i < count; i++) {
	const T v = s[i * step];

	if (leftOut(v)) {
	    out++;
	    continue;
	}

	const uint64_t k = Key<T>::of(v);
	const uint64_t top = known == 0 ? 0 : k >> topShift;
	const uint64_t b = (k >> shift) & mask;

	lowBins[b] += Whole || top == lowPrefix;
	if (!Shared) {
	    highBins[b] += top == highPrefix;
	}
    }
    return out;
}

/* A run counted into bins; with their counts, the finite samples. */
template <typename T>
void
countRun(const RankRange *r, RankBins *bins, const T *s, size_t count,
	size_t step)
{
    const uint64_t out = r->low.known == 0
	    ? countKeys<T, true, true>(r, bins, s, count, step)
	    : r->low.prefix == r->high.prefix
	    ? countKeys<T, true, false>(r, bins, s, count, step)
	    : countKeys<T, false, false>(r, bins, s, count, step);

    bins->count += count - out;
}

/*
 * narrow --
 *	The next bits of one target from its bins. Data that changed between
 *	passes may hold fewer keys of the prefix than the rank: the target
 *	then takes the largest key counted (the last bin that holds one, bin
 *	0 when none does), so that every pass fixes its bits and the passes
 *	end whatever the data do.
 */

void
narrow(RankTarget *t, const std::vector<uint64_t> &bins, int bits)
{
    uint64_t below = 0;
    size_t last = 0;

    for (size_t b = 0; b < bins.size(); b++) {
	if (t->rank < below + bins[b]) {
	    t->prefix = t->prefix << bits | b;
	    t->known += bits;
	    t->rank -= below;
	    return;
	}
	below += bins[b];
	last = bins[b] > 0 ? b : last;
    }

    /* Past every key of the prefix: the largest one counted. */
    t->prefix = t->prefix << bits | last;
    t->known += bits;
    t->rank = !bins.empty() && bins[last] > 0 ? bins[last] - 1 : 0;
}

} // namespace

void
RankRangeInit(RankRange *r, int sampleBytes, SampleKind kind, double percent)
{
    r->sampleBytes = sampleBytes;
    r->kind = kind;
    r->percent = percent;
    r->keyBits = 8 * sampleBytes;
    r->bin = 0;
    r->count = 0;
    r->counted = false;
    r->low = r->high = RankTarget{0, 0, 0};
    r->bins.count = 0;
    r->bins.low.reserve((size_t) 1 << BIN_BITS);
    r->bins.high.reserve((size_t) 1 << BIN_BITS);
}

bool
RankRangeNeedsPass(const RankRange *r)
{
    return !r->counted || (r->count > 0 && r->low.known < r->keyBits);
}

void
RankRangeBeginPass(RankRange *r)
{
    const int open = r->keyBits - r->low.known;

    r->bin = open < BIN_BITS ? open : BIN_BITS;

    /* Within the room reserved at the start: no allocation. */
    RankBinsBegin(r, &r->bins);
}

void
RankBinsBegin(const RankRange *r, RankBins *bins)
{
    bins->count = 0;
    bins->low.assign((size_t) 1 << r->bin, 0);
    if (r->low.prefix == r->high.prefix) {
	bins->high.clear();
    } else {
	bins->high.assign((size_t) 1 << r->bin, 0);
    }
}

void
RankRangeCount(const RankRange *r, RankBins *bins, const void *samples,
	size_t count, size_t step)
{
    WithSampleValue(r->sampleBytes, r->kind, [&](auto sample) {
	using T = decltype(sample);

	countRun(r, bins, (const T *) samples, count, step);
    });
}

void
RankRangeMerge(RankRange *r, const RankBins *bins)
{
    RankBins *into = &r->bins;

    into->count += bins->count;
    for (size_t b = 0; b < into->low.size() && b < bins->low.size(); b++) {
	into->low[b] += bins->low[b];
    }
    for (size_t b = 0; b < into->high.size() && b < bins->high.size(); b++) {
	into->high[b] += bins->high[b];
    }
}

/*
 * RankRangeEndPass --
 *	Fixes the next bits of both keys. After the first pass the ranks
 *	are known: k and n - 1 - k, k = floor(n x P / 100).
 */

void
RankRangeEndPass(RankRange *r)
{
    const bool shared = r->low.prefix == r->high.prefix;

    if (!r->counted) {
	r->count = r->bins.count;

	uint64_t k = (uint64_t) floor((double) r->count * r->percent / 100.0);

	r->counted = true;
	r->low.rank = k;
	r->high.rank = r->count > k ? r->count - 1 - k : 0;
    }
    if (r->count == 0) {
	return;
    }
    narrow(&r->high, shared ? r->bins.low : r->bins.high, r->bin);
    narrow(&r->low, r->bins.low, r->bin);
}

bool
RankRangeResult(const RankRange *r, double *low, double *high)
{
    if (r->count == 0) {
	return false;
    }
    WithSampleValue(r->sampleBytes, r->kind, [&](auto sample) {
	using T = decltype(sample);

	*low = Key<T>::value(r->low.prefix);
	*high = Key<T>::value(r->high.prefix);
    });
    return true;
}
