/*
 * sampleRowsTest.cpp --
 *
 *	The blocked extremes of byte, short and float rows against visiting
 *	every finite sample in order in float32: NaNs and infinities left
 *	out, zeros of both
 *	signs, counts that end inside a block, chunks folded one after
 *	another; and byte swapping of every sample size.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

#include "format/sampleTypes.h"
#include "tonemap/sampleRows.h"

#include <math.h>

#include <cmath>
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

	/* NaN and the infinities set no extreme. */
	if (!std::isfinite(v)) {
	    continue;
	}
	hi[c] = v > hi[c] ? v : hi[c];
	lo[c] = v < lo[c] ? v : lo[c];
    }
}

/* Same bits of the float32 values: tells -0 from +0. */
void
expectSame(const double *a, const float *b, int n, const char *what)
{
    for (int c = 0; c < n; c++) {
	float f = (float) a[c];

	EXPECT_EQ((double) f, a[c]) << what << " channel " << c
		<< " is no float32";
	EXPECT_EQ(0, memcmp(&f, &b[c], sizeof(float)))
		<< what << " channel " << c << ": " << a[c] << " vs " << b[c];
    }
}

/* The pixel type of a sample's C type. */
int typeOf(unsigned char) { return TYPE_BYTE; }
int typeOf(uint16_t) { return TYPE_SHORT; }
int typeOf(float) { return TYPE_FLOAT; }

/* Folds s in chunks of chunk samples both ways and compares. */
template <typename T>
void
check(const std::vector<T> &s, int n, size_t chunk)
{
    const int type = typeOf(T());
    ChannelRange range;
    float lo2[4], hi2[4];

    StartRange(&range, type);
    for (int c = 0; c < 4; c++) {
	lo2[c] = 1e30f;
	hi2[c] = -1e30f;
    }
    for (size_t from = 0; from < s.size(); from += chunk) {
	size_t to = from + chunk < s.size() ? from + chunk : s.size();

	GatherExtremes(s.data() + from, (int64_t) (to - from), type, n,
		&range);
	inOrder(s, from, to, n, lo2, hi2);
    }
    expectSame(range.min, lo2, n, "minimum");
    expectSame(range.max, hi2, n, "maximum");
}

TEST(SampleRows, ExtremesOfIntegersEqualThoseInOrder)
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

TEST(SampleRows, ExtremesOfFloatsEqualThoseInOrder)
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

TEST(SampleRows, ZeroExtremesKeepTheSignOfTheFirstZero)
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

/* Every sample size of the table, on samples that are not aligned. */
TEST(SampleRows, SwapReversesEachSampleOfEveryType)
{
    for (const SampleType &type : SAMPLE_TYPES) {
	const int size = type.bytes;
	std::vector<unsigned char> bytes(1 + 7 * size), want;

	for (size_t i = 0; i < bytes.size(); i++) {
	    bytes[i] = (unsigned char) (i * 37 + 1);
	}
	want = bytes;
	for (size_t k = 0; k < 7; k++) {
	    for (int i = 0; i < size; i++) {
		want[1 + k * size + i] = bytes[1 + k * size + size - 1 - i];
	    }
	}
	SwapSamples(bytes.data() + 1, 7, size);
	EXPECT_EQ(bytes, want) << "type " << type.code;
    }
}

} // namespace
