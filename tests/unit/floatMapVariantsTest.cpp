/*
 * floatMapVariantsTest.cpp --
 *
 *	The float map's two builds, portable and AVX2, against each other
 *	and against the per-sample steps on every road: gamma 1, the gamma
 *	table through the buckets, a table without buckets; NaN, infinities,
 *	signed zeros, samples outside the range; own, given, reversed, empty
 *	and infinite ranges; 1, 3 and 4 channels; every length up to a few
 *	blocks. And the choice between them: VUPRAW_NO_AVX2 keeps the
 *	portable one.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

#include "tclFixture.h"
#include "tonemap/sampleMapRecord.h"
#include "tonemap/toneMap.h"
#include "format/layoutWords.h"
#include "platform/system.h"
#include "reader/settings.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

bool
haveAvx2()
{
    return SystemHasAvx2();
}

/* Samples around the range lo..hi, with the special values among them. */
std::vector<float>
samplesAround(size_t count, float lo, float hi, std::mt19937 &rng)
{
    const float specials[] = {NaN, -NaN, Inf, -Inf, 0.0f, -0.0f, lo, hi,
	    std::nextafter(lo, -Inf), std::nextafter(hi, Inf), 1.0f, 0.5f,
	    std::numeric_limits<float>::denorm_min(), 1e38f, -1e38f};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> s(count);

    if (!std::isfinite(hi - lo) || !(hi > lo)) {
	lo = 0.0f;
	hi = 1.0f;
    }
    for (float &v : s) {
	float u = unit(rng);

	if (u < 0.8f) {
	    v = lo - (hi - lo) * 0.1f + unit(rng) * (hi - lo) * 1.2f;
	} else {
	    v = specials[rng() % (sizeof(specials) / sizeof(specials[0]))];
	}
    }
    return s;
}

/* The table roads: gamma 1, gamma through the buckets, no buckets. */
struct Road {
    const char *what;
    float gamma;
    bool spoilTable;		/* an entry above 1: no buckets */
};

const Road roads[] = {
    {"gamma 1", 1.0f, false},
    {"gamma 2.2, buckets", 2.2f, false},
    {"gamma 0.5, buckets", 0.5f, false},
    {"gamma 2.2, no buckets", 2.2f, true},
};

struct RangeCase {
    const char *what;
    float lo, hi;
};

const RangeCase ranges[] = {
    {"0..1", 0.0f, 1.0f},
    {"-100..100", -100.0f, 100.0f},
    {"reversed", 1.0f, 0.0f},
    {"empty", 0.3f, 0.3f},
    {"infinite width", -std::numeric_limits<float>::max(),
	    std::numeric_limits<float>::max()},
    {"infinite end", 0.0f, Inf},
    {"NaN end", NaN, 1.0f},
};

SampleMap *
prepare(const Road &road, const RangeCase &range, int n, bool avx2 = true)
{
    ChannelRange r;

    testInterp();
    for (int c = 0; c < 4; c++) {
	r.min[c] = range.lo;
	r.max[c] = c == 1 && std::isfinite(range.hi) ? range.hi * 2.0f
		: range.hi;
    }

    SampleMap *map = PrepareSampleMap(TYPE_FLOAT, n, &r, road.gamma, avx2);

    /* A table with an entry outside 0..1 leaves the map without buckets. */
    if (map != NULL && road.spoilTable) {
	map->gammaTable[100] = 1.5f;
	if (map->buckets != NULL) {
	    ckfree((char *) map->buckets);
	    map->buckets = NULL;
	}
	EXPECT_TRUE(PrepareFloatBuckets(map));
    }

    if (map != NULL) {
	EXPECT_EQ(map->buckets == NULL, !map->useTable || road.spoilTable)
		<< road.what;
    }
    return map;
}

TEST(FloatMapVariants, BothBuildsGiveThePerSampleBytes)
{
    std::mt19937 rng(777);
    const bool avx2 = haveAvx2();

    for (int n : {1, 3, 4}) {
	for (const Road &road : roads) {
	    for (const RangeCase &range : ranges) {
		SampleMap *map = prepare(road, range, n);

		ASSERT_NE(map, nullptr);

		/* Every length up to four blocks and a bit, then a long run;
		 * each starts on a pixel, as rows do. */
		std::vector<size_t> lengths;

		for (size_t len = (size_t) n; len <= 4 * SPAN + 12; len += n) {
		    lengths.push_back(len);
		}
		lengths.push_back((size_t) n * 5003);
		for (size_t len : lengths) {
		    std::vector<float> s = samplesAround(len, range.lo,
			    range.hi, rng);
		    std::vector<unsigned char> want(len), portable(len, 0xAA),
			    wide(len, 0xAA);

		    for (size_t k = 0; k < len; k++) {
			want[k] = FloatSampleByte(map, s[k], (int) (k % n));
		    }
		    MapFloatRowPortable(map, s.data(), (int64_t) len,
			    portable.data());
		    ASSERT_EQ(portable, want) << road.what << ", "
			    << range.what << ", " << n << " channels, "
			    << len << " samples (portable)";
		    if (avx2) {
			MapFloatRowAvx2(map, s.data(), (int64_t) len,
				wide.data());
			ASSERT_EQ(wide, want) << road.what << ", "
				<< range.what << ", " << n << " channels, "
				<< len << " samples (AVX2)";
		    }
		}
		FreeSampleMap(map);
	    }
	}
    }
    if (!avx2) {
	GTEST_SKIP() << "no AVX2 here: the portable build alone was checked";
    }
}

TEST(FloatMapVariants, DenseSweepOfNormalisedFractions)
{
    /* Every 31st float from 0 to 1 through the table, range 0..1. */
    if (!haveAvx2()) {
	GTEST_SKIP() << "no AVX2";
    }

    std::vector<float> s;

    for (uint32_t bits = 0; bits <= 0x3F800000u; bits += 31) {
	float f;

	memcpy(&f, &bits, sizeof(f));
	s.push_back(f);
    }
    s.resize(s.size() / 3 * 3);
    for (const Road &road : roads) {
	SampleMap *map = prepare(road, ranges[0], 3);
	std::vector<unsigned char> portable(s.size()), wide(s.size());

	ASSERT_NE(map, nullptr);
	MapFloatRowPortable(map, s.data(), (int64_t) s.size(), portable.data());
	MapFloatRowAvx2(map, s.data(), (int64_t) s.size(), wide.data());
	EXPECT_EQ(portable, wide) << road.what;
	FreeSampleMap(map);
    }
}

TEST(FloatMapVariants, TheSettingsKeepThePortableBuild)
{
    /* VUPRAW_NO_AVX2 unset, and set (to anything). */
    for (const char *value : {(const char *) NULL, "1", ""}) {
	Settings s = ParseSettings(NULL, NULL, NULL, NULL, NULL, value);
	SampleMap *map = prepare(roads[1], ranges[0], 3, s.avx2);

	ASSERT_NE(map, nullptr);
	EXPECT_EQ(map->avx2, value == NULL && haveAvx2());
	FreeSampleMap(map);
    }
}

}  // namespace
