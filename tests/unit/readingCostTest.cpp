/*
 * readingCostTest.cpp --
 *
 *	The measures of one reading that the layout guess ranks by: samples
 *	ranked in the order of their values whatever their kind (negative
 *	integers and floats, both zeros), each channel ranked on its own and
 *	its spread, 8-bit samples widened to 16 bits, the halves of wider
 *	samples read as two, floats of a picture against other data read as
 *	floats, and rows that run on into the next.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

/* After gtest: the binding's headers define words gtest's use. */
#include "guess/readingCost.h"

#include <algorithm>
#include <math.h>
#include <string.h>
#include <vector>

namespace {

/* The whole data as one window. */
ByteSample
wholeSample(const std::vector<unsigned char> &bytes)
{
    ByteSample s;

    s.size = (int64_t) bytes.size();
    s.windows.push_back({0, bytes});
    return s;
}

/* Samples of n bytes written in the byte order. */
template <typename T>
std::vector<unsigned char>
bytesOf(const std::vector<T> &values, bool bigEndian)
{
    std::vector<unsigned char> out(values.size() * sizeof(T));

    for (size_t i = 0; i < values.size(); i++) {
	unsigned char b[sizeof(T)];

	memcpy(b, &values[i], sizeof(T));
	for (size_t k = 0; k < sizeof(T); k++) {
	    /* The host is taken to be little-endian, as the suite's are. */
	    out[i * sizeof(T) + k] = bigEndian ? b[sizeof(T) - 1 - k] : b[k];
	}
    }
    return out;
}

Reading
readingOf(int64_t width, int64_t rows, int channels, int bytes,
	SampleKind kind, bool bigEndian = false)
{
    return {0, rows, width, channels, bytes, kind, bigEndian};
}

} // namespace

TEST(ReadingCost, SignedAndFloatSamplesRankByValue)
{
    const int64_t W = 40, H = 40;
    std::vector<int16_t> ints;
    std::vector<float> floats;

    for (int64_t y = 0; y < H; y++) {
	for (int64_t x = 0; x < W; x++) {
	    ints.push_back((int16_t) ((x - 20) * 1000 + y * 7));
	    floats.push_back(x == 3 ? -0.0f : x == 4 ? 0.0f
		    : (float) ((x - 20) * 0.37 + y * 0.001));
	}
    }
    for (bool big : {false, true}) {
	ReadingCost c;
	ByteSample s = wholeSample(bytesOf(ints, big));

	ASSERT_TRUE(MeasureReading(s, readingOf(W, H, 1, 2, KIND_SIGNED, big),
		&c));
	EXPECT_TRUE(std::is_sorted(c.sorted.begin(), c.sorted.end()));
	EXPECT_LT(c.sorted.front(), 0.0);
	/* Each row rises along x: so do its ranks. */
	for (const std::vector<float> &row : c.channelRanks) {
	    EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
	}

	ByteSample f = wholeSample(bytesOf(floats, big));

	ASSERT_TRUE(MeasureReading(f, readingOf(W, H, 1, 4, KIND_IEEE, big),
		&c));
	EXPECT_TRUE(std::is_sorted(c.sorted.begin(), c.sorted.end()));
	EXPECT_LT(c.sorted.front(), -1.0);
	/* Both zeros share one rank. */
	EXPECT_EQ(c.channelRanks[0][3], c.channelRanks[0][4]);
    }
}

TEST(ReadingCost, ChannelsRankOnTheirOwn)
{
    /* Three channels at levels far apart, each a ramp along x, and a
     * fourth that is constant. */
    const int64_t W = 48, H = 32;
    std::vector<uint16_t> v;

    for (int64_t y = 0; y < H; y++) {
	for (int64_t x = 0; x < W; x++) {
	    v.push_back((uint16_t) (x + y * W));
	    v.push_back((uint16_t) (20000 + x + y * W));
	    v.push_back((uint16_t) (40000 + x + y * W));
	    v.push_back(65535);
	}
    }

    ReadingCost c;
    ByteSample s = wholeSample(bytesOf(v, false));

    ASSERT_TRUE(MeasureReading(s, readingOf(W, H, 4, 2, KIND_UNSIGNED),
	    &c));
    /* Distinct samples spread 1/3 a channel, the constant one none. */
    EXPECT_NEAR(c.spread, 0.75 / 3.0, 0.01);
    /* Neighbours close among their own channel: far less than the
     * levels apart that ranking all channels together gives. */
    EXPECT_LT(c.horizontal, 0.05);
    for (const std::vector<float> &row : c.channelRanks) {
	for (size_t i = 0; i + 4 < row.size(); i += 4) {
	    EXPECT_LE(row[i], row[i + 4]);
	    EXPECT_EQ(row[i + 3], 0.5f);
	}
    }
}

TEST(ReadingCost, EightBitSamplesWidened)
{
    const int64_t W = 32, H = 32;
    std::vector<uint16_t> plain;
    std::vector<int16_t> shifted;

    for (int64_t i = 0; i < W * H; i++) {
	int v = (int) ((i * 37) % 256);

	plain.push_back((uint16_t) (v * 257));
	shifted.push_back((int16_t) (v * 257 - 32768));
    }

    ReadingCost c;
    ByteSample p = wholeSample(bytesOf(plain, false));
    ByteSample s = wholeSample(bytesOf(shifted, true));

    ASSERT_TRUE(MeasureReading(p, readingOf(W, H, 1, 2, KIND_UNSIGNED),
	    &c));
    EXPECT_EQ(c.widened, 1.0);
    ASSERT_TRUE(MeasureReading(p, readingOf(W, H, 1, 2, KIND_SIGNED), &c));
    EXPECT_LT(c.widened, 0.1);
    ASSERT_TRUE(MeasureReading(s, readingOf(W, H, 1, 2, KIND_SIGNED, true),
	    &c));
    EXPECT_EQ(c.widened, 1.0);
    /* The other byte order and signedness read the same values in order,
     * but repeat a byte with its top bit flipped. */
    ASSERT_TRUE(MeasureReading(s, readingOf(W, H, 1, 2, KIND_UNSIGNED),
	    &c));
    EXPECT_LT(c.widened, 0.1);
}

TEST(ReadingCost, FloatsOfAPictureLieNearInMagnitude)
{
    const int64_t W = 32, H = 32;
    std::vector<float> picture;
    std::vector<uint16_t> words;

    for (int64_t y = 0; y < H; y++) {
	for (int64_t x = 0; x < W; x++) {
	    picture.push_back(x == 0 ? 0.0f : (float) (0.001 + x * y / 1024.0));
	    words.push_back((uint16_t) ((x * 2048 + y * 977) & 0xffff));
	    words.push_back((uint16_t) ((x * 1531 + y * 2048) & 0xffff));
	}
    }

    ReadingCost c;
    ByteSample p = wholeSample(bytesOf(picture, false));
    ByteSample w = wholeSample(bytesOf(words, false));

    ASSERT_TRUE(MeasureReading(p, readingOf(W, H, 1, 4, KIND_IEEE), &c));
    EXPECT_EQ(c.floatBand, 1.0);
    ASSERT_TRUE(MeasureReading(w, readingOf(W, H, 1, 4, KIND_IEEE), &c));
    EXPECT_LT(c.floatBand, 0.7);
    ASSERT_TRUE(MeasureReading(w, readingOf(2 * W, H, 1, 2, KIND_UNSIGNED),
	    &c));
    EXPECT_EQ(c.floatBand, 0.0);
}

TEST(ReadingCost, RowsThatRunOnIntoTheNext)
{
    /* A picture 64 wide whose left and right edges differ: read 8 wide,
     * the end of each row but every eighth runs on into the next row's
     * start. */
    const int64_t W = 64, H = 48;
    std::vector<uint16_t> v;

    for (int64_t y = 0; y < H; y++) {
	for (int64_t x = 0; x < W; x++) {
	    v.push_back((uint16_t) (1000 * x + 10 * y));
	}
    }

    ReadingCost c;
    ByteSample s = wholeSample(bytesOf(v, false));

    ASSERT_TRUE(MeasureReading(s, readingOf(W, H, 1, 2, KIND_UNSIGNED),
	    &c));
    EXPECT_EQ(RowsRunningOn(s, c, 2 * c.horizontal), 0.0);
    ASSERT_TRUE(MeasureReading(s, readingOf(W / 8, H * 8, 1, 2,
	    KIND_UNSIGNED), &c));
    EXPECT_GT(RowsRunningOn(s, c, 2 * c.horizontal), 0.75);
}

TEST(ReadingCost, HalvesOfWiderSamplesTakeTurns)
{
    /* 8-bit noise widened to 32 bits by repeating its bytes and shifted
     * into the signed range: read as 16-bit samples, each sample's two
     * halves (v * 257 and the same with its top bit flipped) are related,
     * unlike the next sample's. */
    const int64_t W = 64, H = 32;
    std::vector<uint32_t> v;
    uint32_t seed = 12345;

    for (int64_t i = 0; i < W * H; i++) {
	seed = seed * 1103515245u + 12345u;
	v.push_back((seed >> 24) * 0x01010101u ^ 0x80000000u);
    }

    ReadingCost c;
    ByteSample s = wholeSample(bytesOf(v, false));

    ASSERT_TRUE(MeasureReading(s, readingOf(W, H, 1, 4, KIND_SIGNED), &c));
    EXPECT_LT(c.paired, 0.2);
    ASSERT_TRUE(MeasureReading(s, readingOf(2 * W, H, 1, 2,
	    KIND_UNSIGNED), &c));
    EXPECT_GT(c.paired, 0.3);
}

TEST(ReadingCost, WindowsNearTheLargestSizeMeasureWithoutOverflow)
{
    /* Data of nearly 2^63 bytes (a sparse file), sampled in windows the
     * last of which ends at the end, read with rows of 2^37 bytes: the
     * rows a window holds are found without a sum past 2^63 (the
     * sanitizer build tells). */
    const int64_t size = INT64_MAX - 7;
    const int64_t width = (int64_t) 1 << 37;
    std::vector<unsigned char> bytes(1 << 18);
    ByteSample s;

    for (size_t i = 0; i < bytes.size(); i++) {
	bytes[i] = (unsigned char) (i * 7 + i / 251);
    }
    s.size = size;
    for (int k = 0; k < 8; k++) {
	s.windows.push_back({(size - (int64_t) bytes.size()) / 7 * k, bytes});
    }

    ReadingCost c;

    /* No window holds two such rows: nothing to measure. */
    EXPECT_FALSE(MeasureReading(s, readingOf(width, size / width, 1, 1,
	    KIND_UNSIGNED), &c));
    EXPECT_TRUE(c.rowIndex.empty());
}
