/*
 * blockMeansTest.cpp --
 *
 *	The rounding of an averaging overview's integer means: half up at
 *	every sign, exact where a block's sum leaves 64 bits (the 128-bit
 *	road of 32-bit samples in huge blocks).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

#include "reader/blockMeans.h"

#include <stdint.h>

namespace {

TEST(BlockMeans, RoundHalfUpAtEverySign)
{
    /* {sum, count, mean}: halves go towards +infinity, the rest to the
     * nearest whole number. */
    const int64_t cases[][3] = {
	{5, 2, 3}, {-5, 2, -2}, {3, 2, 2}, {-3, 2, -1}, {7, 3, 2},
	{8, 3, 3}, {-7, 3, -2}, {-8, 3, -3}, {0, 7, 0}, {-1, 4, 0},
	{-2, 4, 0}, {-3, 4, -1}, {1, 4, 0}, {2, 4, 1}, {6, 4, 2},
	{65535 * 16 - 8, 16, 65535}, {65535 * 16 - 9, 16, 65534}, {-32768 * 9, 9, -32768},
	{INT64_C(4294967295) * 3, 3, INT64_C(4294967295)},
    };

    for (const auto &c : cases) {
	EXPECT_EQ(MeanOfSum<int64_t>(c[0], c[1]), c[2])
		<< c[0] << " / " << c[1];
	EXPECT_EQ((int64_t) MeanOfSum<__int128>(c[0], c[1]), c[2])
		<< c[0] << " / " << c[1];
    }
}

TEST(BlockMeans, SumsBeyondSixtyFourBitsStayExact)
{
    /* Blocks of (2^31 - 1)^2 samples (an odd count) and of 2^40 (an even
     * one, whose halves are exact) at the ends of int32 and uint32: sums
     * of up to 93 bits, just below, at and above a half. */
    const int64_t counts[] = {(int64_t) INT32_MAX * INT32_MAX,
	INT64_C(1) << 40};
    const int64_t values[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 12345,
	INT32_MAX, INT64_C(4294967295)};

    for (int64_t n : counts) {
	for (int64_t v : values) {
	    const __int128 sum = (__int128) v * n;

	    EXPECT_EQ((int64_t) MeanOfSum<__int128>(sum, n), v) << v;
	    EXPECT_EQ((int64_t) MeanOfSum<__int128>(sum + (n - 1) / 2, n), v)
		    << v << " " << n;
	    EXPECT_EQ((int64_t) MeanOfSum<__int128>(sum + (n + 2) / 2, n),
		    v + 1) << v << " " << n;
	    /* A half (even counts) goes up; below it down. */
	    EXPECT_EQ((int64_t) MeanOfSum<__int128>(sum - n / 2, n), v)
		    << v << " " << n;
	    EXPECT_EQ((int64_t) MeanOfSum<__int128>(sum + n / 2, n),
		    n % 2 == 0 ? v + 1 : v) << v << " " << n;
	    EXPECT_EQ((int64_t) MeanOfSum<__int128>(sum - (n + 2) / 2, n),
		    v - 1) << v << " " << n;
	}
    }
}

} // namespace
