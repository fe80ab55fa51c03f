/*
 * histEqTest.cpp --
 *
 *	The counts of histogram equalisation: the cell of a sample at the
 *	edges of its range (NaN, infinities, an empty or infinite range, the
 *	last bin), counts made in parts on 1 to 12 threads equal to one
 *	count on the caller, and parts flushed before their 32-bit counters
 *	could overflow.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

#include "tonemap/histEq.h"
#include "format/sampleTypes.h"

#include <stdint.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(HistEqCell, EdgesOfTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double scale = 65536.0 / 4.0;
    struct Case {
	double v, lo, hi, scale;
	int cell;
    } cases[] = {
	{nan, 0, 4, scale, EQ_NAN},
	{-inf, 0, 4, scale, EQ_BELOW},
	{inf, 0, 4, scale, EQ_ABOVE},
	{-1e-300, 0, 4, scale, EQ_BELOW},
	{0.0, 0, 4, scale, 0},
	{-0.0, 0, 4, scale, 0},
	{1.0, 0, 4, scale, 16384},
	{4.0, 0, 4, scale, EQ_BINS - 1},
	{4.0 - 1e-12, 0, 4, scale, EQ_BINS - 1},
	{std::nextafter(4.0, 5.0), 0, 4, scale, EQ_ABOVE},
	/* An empty range: its one value in bin 0. */
	{2.5, 2.5, 2.5, 0.0, 0},
	/* An infinite range: (v - lo) x 0 is a NaN, the last bin (one bin
	 * all the same). */
	{inf, -inf, inf, 0.0, EQ_BINS - 1},
	{1e308, -inf, inf, 0.0, EQ_BINS - 1},
	{1.0, 0, inf, 0.0, 0},
    };

    for (const Case &c : cases) {
	EXPECT_EQ(eqCell(c.v, c.lo, c.hi, c.scale), c.cell) << c.v;
    }
}

/* Counts of samples of type T on threads threads, count per call. */
template <typename T>
std::vector<uint64_t>
countsOf(int pixelType, const std::vector<T> &s, int nChans, int threads,
	size_t perCall)
{
    Workers workers(threads);
    ChannelRange range;
    EqCounts eq;

    for (int c = 0; c < 4; c++) {
	range.min[c] = -1000.0 * (c + 1);
	range.max[c] = 1000.0 * (c + 1);
    }
    EqCountsInit(&eq, pixelType, nChans, &range, false, &workers);
    for (size_t at = 0; at < s.size(); at += perCall) {
	const size_t n = s.size() - at < perCall ? s.size() - at : perCall;

	EqCountSamples(&eq, &workers, s.data() + at, (int64_t) n);
    }
    EqCountsEnd(&eq);
    return eq.cells;
}

TEST(HistEqCounts, PartsAddUpToOneCount)
{
    std::mt19937 gen(7);
    std::vector<int16_t> shorts(3 * 999);
    std::vector<float> floats(3 * 999);

    for (size_t i = 0; i < shorts.size(); i++) {
	shorts[i] = (int16_t) (gen() % 5000) - 2500;
	floats[i] = i % 17 == 3 ? NAN : (float) ((int) (gen() % 9000) - 4500);
    }

    const auto oneShort = countsOf(TYPE_INT16, shorts, 3, 1, shorts.size());
    const auto oneFloat = countsOf(TYPE_FLOAT, floats, 3, 1, floats.size());
    uint64_t total = 0, nan = 0, outside = 0;

    for (uint64_t n : oneShort) {
	total += n;
    }
    EXPECT_EQ(total, shorts.size());
    for (int c = 0; c < 3; c++) {
	nan += oneFloat[(size_t) c * EQ_CELLS + EQ_NAN];
	outside += oneFloat[(size_t) c * EQ_CELLS + EQ_BELOW]
		+ oneFloat[(size_t) c * EQ_CELLS + EQ_ABOVE];
    }
    EXPECT_EQ(nan, (floats.size() + 13) / 17);
    EXPECT_GT(outside, 0u);
    for (int threads = 2; threads <= 12; threads++) {
	for (size_t perCall : {(size_t) 3, (size_t) 300, shorts.size()}) {
	    EXPECT_EQ(countsOf(TYPE_INT16, shorts, 3, threads, perCall),
		    oneShort) << threads << " threads, " << perCall;
	    EXPECT_EQ(countsOf(TYPE_FLOAT, floats, 3, threads, perCall),
		    oneFloat) << threads << " threads, " << perCall;
	}
    }
}

TEST(HistEqCounts, FlushedBeforeTheCountersOverflow)
{
    /* A part's counter of value 4242 two short of 2^32 - 1, as after that
     * many samples since the flush: six more must flush it first. */
    std::vector<uint16_t> same(6, 4242);
    Workers workers(1);
    ChannelRange range = {{0, 0, 0, 0}, {65535, 0, 0, 0}};
    EqCounts eq;

    EqCountsInit(&eq, TYPE_SHORT, 1, &range, false, &workers);
    eq.partCells[4242] = UINT32_MAX - 2;
    eq.unflushed = (int64_t) UINT32_MAX - 2;
    EqCountSamples(&eq, &workers, same.data(), 6);
    EqCountsEnd(&eq);
    EXPECT_EQ(eq.cells[4242], (uint64_t) UINT32_MAX - 2 + 6);
}

} // namespace
