/*
 * rowPassTest.cpp --
 *
 *	The blocked statistics of arriving rows against visiting every sample
 *	in order: NaNs, infinities, zeros of both signs, counts that end
 *	inside a block, chunks folded one after another; and byte swapping.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

#include "workers/rowPass.h"

#include <math.h>
#include <random>
#include <string.h>
#include <vector>

namespace {

/* Visiting the samples in order, as the statistics are defined. */
template <typename T>
void
inOrder(const std::vector<T> &s, size_t from, size_t to, int n, float *lo,
	float *hi)
{
    for (size_t k = from; k < to; k++) {
	float v = (float) s[k];
	int c = (int) (k % n);

	hi[c] = v > hi[c] ? v : hi[c];
	lo[c] = v < lo[c] ? v : lo[c];
    }
}

/* Same bits: tells -0 from +0. */
void
expectSame(const float *a, const float *b, int n, const char *what)
{
    for (int c = 0; c < n; c++) {
	EXPECT_EQ(0, memcmp(&a[c], &b[c], sizeof(float)))
		<< what << " channel " << c << ": " << a[c] << " vs " << b[c];
    }
}

/* Folds s in chunks of chunk samples both ways and compares. */
template <typename T>
void
check(const std::vector<T> &s, int n, size_t chunk)
{
    float lo1[4], hi1[4], lo2[4], hi2[4];

    for (int c = 0; c < 4; c++) {
	lo1[c] = lo2[c] = 1e30f;
	hi1[c] = hi2[c] = -1e30f;
    }
    for (size_t from = 0; from < s.size(); from += chunk) {
	size_t to = from + chunk < s.size() ? from + chunk : s.size();

	gatherStats(s.data() + from, (int64_t) (to - from), n, lo1, hi1);
	inOrder(s, from, to, n, lo2, hi2);
    }
    expectSame(lo1, lo2, n, "minimum");
    expectSame(hi1, hi2, n, "maximum");
}

TEST(RowPass, StatisticsOfIntegersEqualThoseInOrder)
{
    std::mt19937 rng(7);

    for (int n : {1, 3, 4}) {
	for (size_t count : {0, 3, 12, 48, 96, 1000 * 12, 4812}) {
	    std::vector<uint16_t> s16(count);
	    std::vector<unsigned char> s8(count);

	    for (size_t k = 0; k < count; k++) {
		s16[k] = (uint16_t) (100 + rng() % 60000);
		s8[k] = (unsigned char) (3 + rng() % 250);
	    }
	    check(s16, n, count > 0 ? count : 1);
	    check(s16, n, (size_t) n * 50);
	    check(s8, n, count > 0 ? count : 1);
	}
    }
    /* The extremes of the type itself. */
    check(std::vector<uint16_t>(96, 65535), 3, 96);
    check(std::vector<uint16_t>(96, 0), 1, 96);
}

TEST(RowPass, StatisticsOfFloatsEqualThoseInOrder)
{
    const float specials[] = {NAN, INFINITY, -INFINITY, 0.0f, -0.0f,
	    1e30f, -1e30f, 1e38f};
    std::mt19937 rng(11);

    for (int n : {1, 3, 4}) {
	for (int round = 0; round < 200; round++) {
	    size_t count = (size_t) n * (1 + rng() % 300);
	    std::vector<float> s(count);

	    for (size_t k = 0; k < count; k++) {
		unsigned pick = rng() % 16;

		s[k] = pick < 8 ? specials[pick]
			: (float) ((int) (rng() % 2001) - 1000) / 7.0f;
		/* Some rounds only non-negative or non-positive values and
		 * zeros, where the sign of a zero extreme is at stake. */
		if (round % 3 == 1 && !(s[k] >= 0.0f)) {
		    s[k] = -0.0f;
		} else if (round % 3 == 2 && !(s[k] <= 0.0f)) {
		    s[k] = 0.0f;
		}
	    }
	    check(s, n, count);
	    check(s, n, (size_t) n * (1 + rng() % 40));
	}
    }
}

TEST(RowPass, ZeroExtremesKeepTheSignOfTheFirstZero)
{
    /* -0 comes first in stored order but in a later block position. */
    std::vector<float> s(96, 5.0f);

    s[20] = -0.0f;		/* block 0, position 20 */
    s[50] = 0.0f;		/* block 1, position 2 */
    check(s, 1, 96);
    check(s, 1, 48);
    s[20] = 5.0f;
    s[47] = -0.0f;		/* channel 2 */
    s[50] = 0.0f;
    check(s, 3, 96);
    for (float &v : s) {
	v = -v;
    }
    check(s, 3, 96);
}

TEST(RowPass, SwapReversesEachSample)
{
    unsigned char b[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const unsigned char s16[12] = {2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11};
    const unsigned char s32[12] = {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9};
    unsigned char c[12];

    memcpy(c, b, 12);
    swapSamples(c, 6, 2);
    EXPECT_EQ(0, memcmp(c, s16, 12));
    memcpy(c, b, 12);
    swapSamples(c, 3, 4);
    EXPECT_EQ(0, memcmp(c, s32, 12));
}

} // namespace
