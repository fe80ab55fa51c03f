/*
 * normalizedMapTest.cpp --
 *
 *	int16, int32, uint32 and float64 samples from stored bytes to photo
 *	bytes: a table of known bytes worked out from the format's arithmetic
 *	at the types' extremes, and the fast road (swap, block extremes,
 *	normalised map) held against the one-sample-at-a-time reference on every
 *	int16 value and on random rasters of every type, range and gamma.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "tclFixture.h"
#include "format/layoutWords.h"
#include "reference/rangedReference.h"
#include "format/sampleTypes.h"
#include "tonemap/sampleMapRecord.h"
#include "tonemap/sampleRows.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
const double Denorm = std::numeric_limits<double>::denorm_min();

/* How the range is set: the samples' own, -min/-max, or -nomap. */
struct Range {
    const char *what;
    bool nomap;
    float minVal, maxVal;
};

const Range OWN = {"own", false, 0.0f, 0.0f};
const Range NOMAP = {"nomap", true, 0.0f, 0.0f};

/* Stores each value as a sample of type in byteOrder, byte by byte. */
std::vector<unsigned char>
storeSamples(const std::vector<double> &values, int type, int byteOrder)
{
    const int size = SampleBytes(type);
    std::vector<unsigned char> bytes(values.size() * size);

    for (size_t k = 0; k < values.size(); k++) {
	uint64_t bits;

	if (type == TYPE_FLOAT64) {
	    memcpy(&bits, &values[k], 8);
	} else if (type == TYPE_UINT32) {
	    bits = (uint64_t) values[k];
	} else {
	    bits = (uint64_t) (int64_t) values[k];
	}
	for (int i = 0; i < size; i++) {
	    int at = byteOrder == INTEL ? i : size - 1 - i;

	    bytes[k * size + at] = (unsigned char) (bits >> (8 * i));
	}
    }
    return bytes;
}

/* What a read gets: the bytes, and the range it mapped from. */
struct Mapped {
    std::vector<unsigned char> bytes;
    double min[4], max[4];
};

/* The read's range set-up on a wide range: SetMapRange's. */
void
setRange(const FormatOpts *opts, int nChans, double min[4], double max[4])
{
    ChannelRange range;

    memcpy(range.min, min, sizeof(range.min));
    memcpy(range.max, max, sizeof(range.max));
    SetMapRange(opts, nChans, &range);
    memcpy(min, range.min, sizeof(range.min));
    memcpy(max, range.max, sizeof(range.max));
}

/*
 * The fast road on stored bytes: swap when the order is not the host's,
 * gather the statistics in whole-pixel pieces of `piece` pixels, set the
 * range, and map row by row.
 */
Mapped
fastRoad(std::vector<unsigned char> stored, int type, int byteOrder,
	int nChans, int width, const Range &range, float gamma,
	int64_t piece = 1 << 30)
{
    const int size = SampleBytes(type);
    const int64_t count = (int64_t) stored.size() / size;
    const int64_t rowLen = (int64_t) width * nChans;
    FormatOpts opts = DefaultFormatOpts();
    float table[GAMMA_TABLE_SIZE];
    ChannelRange stats;
    Mapped m;

    testInterp();
    if (byteOrder != hostByteOrder()) {
	SwapSamples(stored.data(), count, size);
    }
    StartRange(&stats, type);
    for (int64_t k = 0; k < count; k += piece * nChans) {
	int64_t n = count - k < piece * nChans ? count - k : piece * nChans;

	GatherExtremes(stored.data() + k * size, n, type, nChans, &stats);
    }
    opts.nomap = range.nomap;
    opts.minVal = range.minVal;
    opts.maxVal = range.maxVal;
    memcpy(m.min, stats.min, sizeof(m.min));
    memcpy(m.max, stats.max, sizeof(m.max));
    setRange(&opts, nChans, m.min, m.max);
    BuildGammaTable(gamma, table);

    ChannelRange fixed;

    memcpy(fixed.min, m.min, sizeof(m.min));
    memcpy(fixed.max, m.max, sizeof(m.max));

    SampleMap *map = PrepareSampleMap(type, nChans, &fixed, gamma, false);

    m.bytes.resize((size_t) count);
    EXPECT_NE(map, nullptr);
    for (int64_t k = 0; map != nullptr && k < count; k += rowLen) {
	MapSampleRow(map, stored.data() + k * size, rowLen, m.bytes.data() + k);
    }
    if (map != nullptr) {
	FreeSampleMap(map);
    }
    return m;
}

/* The reference road on the same stored bytes. */
Mapped
referenceRoad(const std::vector<unsigned char> &stored, int type,
	int byteOrder, int nChans, const Range &range, float gamma)
{
    const int size = SampleBytes(type);
    const int64_t count = (int64_t) stored.size() / size;
    std::vector<double> values((size_t) count);
    FormatOpts opts = DefaultFormatOpts();
    float table[GAMMA_TABLE_SIZE];
    Mapped m;

    for (int64_t k = 0; k < count; k++) {
	values[k] = DecodeRangedSample(stored.data() + k * size, type,
		byteOrder);
    }
    ReferenceRangedStats(values.data(), count, nChans, m.min, m.max);
    opts.nomap = range.nomap;
    opts.minVal = range.minVal;
    opts.maxVal = range.maxVal;
    setRange(&opts, nChans, m.min, m.max);
    BuildGammaTable(gamma, table);
    m.bytes.resize((size_t) count);
    ReferenceRangedBytes(values.data(), count, nChans, m.min, m.max, gamma,
	    table, m.bytes.data());
    return m;
}

std::vector<int>
asInts(const std::vector<unsigned char> &bytes)
{
    return std::vector<int>(bytes.begin(), bytes.end());
}

/* Equal doubles, a NaN equal to a NaN and -0 not equal to +0. */
bool
sameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || memcmp(&a, &b, 8) == 0;
}

} // namespace

TEST(RangedSamples, SampleBytesAndSwap)
{
    EXPECT_EQ(SampleBytes(TYPE_INT16), 2);
    EXPECT_EQ(SampleBytes(TYPE_INT32), 4);
    EXPECT_EQ(SampleBytes(TYPE_UINT32), 4);
    EXPECT_EQ(SampleBytes(TYPE_FLOAT64), 8);

    for (int type : {TYPE_INT16, TYPE_INT32, TYPE_UINT32, TYPE_FLOAT64}) {
	const int size = SampleBytes(type);
	std::vector<unsigned char> bytes(7 * size), want(7 * size);

	for (size_t i = 0; i < bytes.size(); i++) {
	    bytes[i] = (unsigned char) (i * 37 + 1);
	}
	for (size_t k = 0; k < 7; k++) {
	    for (int i = 0; i < size; i++) {
		want[k * size + i] = bytes[k * size + size - 1 - i];
	    }
	}
	SwapSamples(bytes.data(), 7, size);
	EXPECT_EQ(bytes, want) << "type " << type;
    }
}

/*
 * Known bytes at the extremes, each worked out by hand from (v - min) /
 * (max - min), rounded to float, clamped, then v x 255 + 0.5 (gamma 1) or
 * the gamma table: 0.5 exactly lands halfway between entries 127 and 128
 * of the gamma 2 table, (sqrt(127/255) + sqrt(128/255)) / 2 x 255 = 180.3.
 */
TEST(RangedMap, KnownBytesAtTheExtremes)
{
    const double i32min = INT32_MIN, i32max = INT32_MAX, u32max = UINT32_MAX;
    struct Case {
	const char *what;
	int type;
	std::vector<double> values;
	Range range;
	float gamma;
	std::vector<int> bytes;
    } cases[] = {
	{"int32 own range", TYPE_INT32, {i32min, -1, 0, 1, i32max}, OWN, 1.0f,
	 {0, 128, 128, 128, 255}},
	{"int32 own range gamma 2", TYPE_INT32, {i32min, 0, i32max}, OWN, 2.0f,
	 {0, 180, 255}},
	{"uint32 own range", TYPE_UINT32, {0, 2147483648.0, u32max - 1, u32max},
	 OWN, 1.0f, {0, 128, 255, 255}},
	{"uint32 given range", TYPE_UINT32, {0, 1000, 3000, u32max},
	 {"given", false, 1000.0f, 3000.0f}, 1.0f, {0, 0, 255, 255}},
	{"int32 given range", TYPE_INT32, {-1000000000, 0, 1000000000},
	 {"given", false, -1e9f, 1e9f}, 1.0f, {0, 128, 255}},
	{"int16 nomap", TYPE_INT16, {-32768, -1, 0, 127, 128, 255, 256, 32767},
	 NOMAP, 1.0f, {0, 0, 0, 127, 128, 255, 255, 255}},
	{"int16 own range", TYPE_INT16, {-32768, 0, 32767}, OWN, 1.0f,
	 {0, 128, 255}},
	{"int16 empty range", TYPE_INT16, {-5, -5}, OWN, 1.0f, {0, 0}},
	{"int16 empty range gamma 2", TYPE_INT16, {-5, -5}, OWN, 2.0f,
	 {255, 255}},
	{"float64 given range", TYPE_FLOAT64, {0.0, 0.25, 0.5, 1.0, 2.0},
	 {"given", false, 0.0f, 1.0f}, 1.0f, {0, 64, 128, 255, 255}},
	{"float64 NaN and infinities", TYPE_FLOAT64, {NaN, -Inf, Inf, 0.5},
	 {"given", false, 0.0f, 1.0f}, 1.0f, {0, 0, 255, 128}},
	{"float64 NaN with gamma", TYPE_FLOAT64, {NaN, 0.5},
	 {"given", false, 0.0f, 1.0f}, 2.0f, {255, 180}},
	{"float64 own range of subnormals", TYPE_FLOAT64,
	 {0.0, Denorm, 2 * Denorm}, OWN, 1.0f, {0, 128, 255}},
	{"float64 signed zeros", TYPE_FLOAT64, {-0.0, 0.0, 1.0}, OWN, 1.0f,
	 {0, 0, 255}},
	/* max - min overflows to inf: 0 / inf and inf / inf (a NaN). */
	{"float64 own range of +-DBL_MAX", TYPE_FLOAT64,
	 {-DBL_MAX, 0.0, DBL_MAX}, OWN, 1.0f, {0, 0, 0}},
	{"float64 own range leaves the infinities out", TYPE_FLOAT64,
	 {-Inf, 0.0, 1.0, Inf}, OWN, 1.0f, {0, 0, 255, 255}},
	{"float64 nomap", TYPE_FLOAT64, {-1e300, 100.0, 254.9, 1e300},
	 NOMAP, 1.0f, {0, 100, 255, 255}},
    };

    for (const Case &c : cases) {
	for (int order : {INTEL, MOTOROLA}) {
	    SCOPED_TRACE(std::string(c.what) + (order == INTEL ? ", Intel"
		    : ", Motorola"));
	    std::vector<unsigned char> stored = storeSamples(c.values, c.type,
		    order);
	    int n = (int) c.values.size();

	    EXPECT_EQ(asInts(fastRoad(stored, c.type, order, 1, n, c.range,
		    c.gamma).bytes), c.bytes);
	    EXPECT_EQ(asInts(referenceRoad(stored, c.type, order, 1, c.range,
		    c.gamma).bytes), c.bytes);
	}
    }
}

/* Statistics: the types' own extremes, NaN and infinities left out, the
 * first zero. */
TEST(RangedSamples, StatisticsInTheTypesOwnPrecision)
{
    struct Case {
	int type;
	std::vector<double> values;
	double min, max;
    } cases[] = {
	{TYPE_INT32, {5, INT32_MIN, INT32_MAX, 7}, INT32_MIN, INT32_MAX},
	{TYPE_INT32, {2147483646, 2147483647}, 2147483646, 2147483647},
	{TYPE_UINT32, {4294967294.0, 4294967295.0}, 4294967294.0,
	 4294967295.0},
	{TYPE_INT16, {-32768, 32767, 0}, -32768, 32767},
	{TYPE_FLOAT64, {NaN, 3.0, NaN, -2.0, NaN}, -2.0, 3.0},
	{TYPE_FLOAT64, {-0.0, 0.0}, -0.0, -0.0},
	{TYPE_FLOAT64, {0.0, -0.0}, 0.0, 0.0},
	{TYPE_FLOAT64, {Denorm, -DBL_MAX, DBL_MAX}, -DBL_MAX, DBL_MAX},
	{TYPE_FLOAT64, {NaN, NaN}, Inf, -Inf},
	{TYPE_FLOAT64, {Inf, -Inf, NaN}, Inf, -Inf},
	{TYPE_FLOAT64, {-Inf, 2.0, Inf, -3.0}, -3.0, 2.0},
    };

    for (const Case &c : cases) {
	/* Long enough for whole blocks, with a zero or NaN in each place. */
	for (size_t repeat : {(size_t) 1, (size_t) 50}) {
	    std::vector<double> values;

	    for (size_t r = 0; r < repeat; r++) {
		values.insert(values.end(), c.values.begin(), c.values.end());
	    }
	    std::vector<unsigned char> stored = storeSamples(values, c.type,
		    hostByteOrder());
	    ChannelRange stats;

	    StartRange(&stats, c.type);
	    GatherExtremes(stored.data(), (int64_t) values.size(), c.type, 1,
		    &stats);
	    EXPECT_TRUE(sameDouble(stats.min[0], c.min))
		    << c.type << " x" << repeat << ": " << stats.min[0];
	    EXPECT_TRUE(sameDouble(stats.max[0], c.max))
		    << c.type << " x" << repeat << ": " << stats.max[0];
	}
    }
}

/* Every int16 value through its table against the reference. */
TEST(RangedMap, EveryInt16ValueEqualsTheReference)
{
    std::vector<double> values;

    for (int v = -32768; v <= 32767; v++) {
	values.push_back(v);
    }
    const Range ranges[] = {
	OWN, NOMAP, {"given", false, -1000.0f, 1000.0f},
	{"inverted", false, 300.0f, -300.0f}, {"empty", false, 7.0f, 7.0f},
    };
    for (const Range &r : ranges) {
	for (float gamma : {1.0f, 2.2f, 0.45f}) {
	    SCOPED_TRACE(std::string(r.what) + " gamma "
		    + std::to_string(gamma));
	    std::vector<unsigned char> stored = storeSamples(values, TYPE_INT16,
		    MOTOROLA);

	    EXPECT_EQ(fastRoad(stored, TYPE_INT16, MOTOROLA, 1, 65536, r,
		    gamma).bytes, referenceRoad(stored, TYPE_INT16, MOTOROLA,
		    1, r, gamma).bytes);
	}
    }
}

namespace {

/* Random samples of a type, a fifth of them taken from its extremes. */
std::vector<double>
randomValues(int type, size_t n, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::vector<double> extremes, v(n);

    switch (type) {
    case TYPE_INT16:
	extremes = {-32768, 32767, 0, -1};
	break;
    case TYPE_INT32:
	extremes = {INT32_MIN, INT32_MAX, 0, -1, 1};
	break;
    case TYPE_UINT32:
	extremes = {0, UINT32_MAX, 2147483648.0, 1};
	break;
    default:
	extremes = {NaN, -0.0, 0.0, Denorm, -Denorm, DBL_MIN, 1e-310, 1.0,
		-1.0, 0.5};
	break;
    }
    for (size_t k = 0; k < n; k++) {
	uint64_t r = gen();

	if (r % 5 == 0) {
	    v[k] = extremes[(r >> 8) % extremes.size()];
	} else if (type == TYPE_INT16) {
	    v[k] = (double) (int16_t) (r >> 16);
	} else if (type == TYPE_INT32) {
	    v[k] = (double) (int32_t) (r >> 16);
	} else if (type == TYPE_UINT32) {
	    v[k] = (double) (uint32_t) (r >> 16);
	} else {
	    v[k] = std::ldexp((double) (int64_t) (r >> 11) - 4e15,
		    (int) ((r >> 3) % 40) - 60);
	}
    }
    return v;
}

} // namespace

/*
 * Random rasters: every type, 1, 3 and 4 channels, both byte orders, own,
 * given, inverted and nomap ranges, gammas accepted and refused; the
 * statistics gathered in uneven pieces. Bytes and ranges as the reference.
 */
TEST(RangedMap, RandomRastersEqualTheReference)
{
    const Range ranges[] = {
	OWN, NOMAP, {"given", false, -2e9f, 3e9f},
	{"inverted", false, 1.0f, -1.0f}, {"small", false, 0.0f, 1e-30f},
    };
    unsigned seed = 1;

    for (int type : {TYPE_INT16, TYPE_INT32, TYPE_UINT32, TYPE_FLOAT64}) {
	for (int nChans : {1, 3, 4}) {
	    const int width = 101, height = 7;
	    std::vector<double> values = randomValues(type,
		    (size_t) width * height * nChans, seed++);

	    for (int order : {INTEL, MOTOROLA}) {
		std::vector<unsigned char> stored = storeSamples(values, type,
			order);

		for (const Range &r : ranges) {
		    for (float gamma : {1.0f, 2.2f, 0.0f}) {
			std::ostringstream what;

			what << "type " << type << ", " << nChans
				<< " channels, " << r.what << ", gamma " << gamma;
			SCOPED_TRACE(what.str());
			Mapped fast = fastRoad(stored, type, order, nChans,
				width, r, gamma, 37);
			Mapped want = referenceRoad(stored, type, order, nChans,
				r, gamma);

			EXPECT_EQ(fast.bytes, want.bytes);
			for (int c = 0; c < nChans; c++) {
			    EXPECT_TRUE(sameDouble(fast.min[c], want.min[c]));
			    EXPECT_TRUE(sameDouble(fast.max[c], want.max[c]));
			}
		    }
		}
	    }
	}
    }
}

/*
 * The normalised floats themselves, before any byte: the formula's value
 * for every sample (a zero's sign aside), so a loss of precision that no
 * byte shows is caught too.
 */
TEST(RangedSamples, NormalizedRowsEqualTheFormula)
{
    unsigned seed = 100;

    for (int type : {TYPE_INT16, TYPE_INT32, TYPE_UINT32, TYPE_FLOAT64}) {
	const int nChans = 3;
	std::vector<double> values = randomValues(type, 3 * 1000, seed++);
	std::vector<unsigned char> stored = storeSamples(values, type,
		hostByteOrder());
	const double ranges[][2][4] = {
	    {{INT32_MIN, -7, 0}, {INT32_MAX, 9, 1e-9}},
	    {{-1e-300, 0, -DBL_MAX}, {1e-300, UINT32_MAX, DBL_MAX}},
	    {{5, 0, 3}, {-5, 0, 3}},
	};

	for (const auto &r : ranges) {
	    std::vector<float> got(values.size());

	    NormalizeSamples(type, stored.data(), (int64_t) values.size(),
		    nChans, r[0], r[1], got.data());
	    for (size_t k = 0; k < values.size(); k++) {
		int c = (int) (k % nChans);
		float want = NormalizeRangedSample(values[k], r[0][c], r[1][c]);

		ASSERT_TRUE(got[k] == want || (std::isnan(got[k])
			&& std::isnan(want))) << "type " << type << " sample "
			<< k << " = " << values[k] << ": " << got[k]
			<< ", want " << want;
	    }
	}
    }
}

TEST(RangedMap, RefusesBytesAndOtherChannelCounts)
{
    const ChannelRange r = {{0}, {1, 1, 1, 1}};

    testInterp();
    EXPECT_EQ(PrepareSampleMap(TYPE_BYTE, 1, &r, 1.0f, false), nullptr);
    EXPECT_EQ(PrepareSampleMap(TYPE_INT32, 0, &r, 1.0f, false), nullptr);
    EXPECT_EQ(PrepareSampleMap(TYPE_INT32, 5, &r, 1.0f, false), nullptr);
}
