/*
 * toneMapTest.cpp --
 *
 *	Tone mapping of 16-bit and float samples: the gamma table and its
 *	acceptance bounds, the mapping range, known bytes for known samples,
 *	and the sample maps held against the straightforward per-sample
 *	converters on every 16-bit value and on large random float rasters.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "tclFixture.h"
#include "tonemap/toneMap.h"
#include "format/report.h"
#include "reference/toneMapReference.h"
#include "format/layoutWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace {

// A NaN equals nothing, itself included, so the tests below look for it with isnan or judge it by
// the byte it ends up as.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();
const float Denorm = std::numeric_limits<float>::denorm_min();

/* A range as the options give it; the gathered statistics come apart. */
struct Range {
    // Goes only into failure messages, to tell which row of a test's table went wrong.
    const char *what;
    // When set, minVal and maxVal have no effect, and neither do the gathered statistics.
    bool nomap;
    float minVal, maxVal;
};

FormatOpts
optsFor(const Range &r)
{
    // The braces zero every option that is not set below, so SetMapRange never sees leftover stack
    // contents.
    FormatOpts o{};

    o.nomap = r.nomap;
    o.minVal = r.minVal;
    o.maxVal = r.maxVal;
    return o;
}

/*
 * The reference road: range, normalise the whole raster in place, then
 * convert row by row.
 */

/* A read's range of the statistics given (float32 values). */
ChannelRange
rangeOf(const float stats[2][4])
{
    ChannelRange r;

    for (int c = 0; c < 4; c++) {
	r.min[c] = stats[0][c];
	r.max[c] = stats[1][c];
    }
    return r;
}

/* The range the options leave of the statistics, as float32. */
void
mapRange(const FormatOpts &opts, int nChans, const float stats[2][4],
	float lo[4], float hi[4])
{
    ChannelRange r = rangeOf(stats);

    SetMapRange(&opts, nChans, &r);
    for (int c = 0; c < 4; c++) {
	lo[c] = (float) r.min[c];
	hi[c] = (float) r.max[c];
    }
}

template <typename T>
std::vector<unsigned char>
referenceBytes(std::vector<T> data, int nChans, int width, const Range &range,
	const float stats[2][4], float gamma)
{
    float table[GAMMA_TABLE_SIZE];
    float lo[4], hi[4];
    FormatOpts opts = optsFor(range);
    int64_t rowLen = (int64_t) nChans * width;
    std::vector<unsigned char> out(data.size());

    BuildGammaTable(gamma, table);
    mapRange(opts, nChans, stats, lo, hi);
    if constexpr (sizeof(T) == 2) {
	NormalizeShortData(data.data(), (int64_t) data.size(), nChans, lo, hi);
    } else {
	NormalizeFloatData(data.data(), (int64_t) data.size(), nChans, lo, hi);
    }
    for (int64_t first = 0; first < (int64_t) data.size(); first += rowLen) {
	if constexpr (sizeof(T) == 2) {
	    ShortRowToBytes(data.data() + first, rowLen, gamma, table,
		    out.data() + first);
	} else {
	    FloatRowToBytes(data.data() + first, rowLen, gamma, table,
		    out.data() + first);
	}
    }
    return out;
}

/* The production road: the same range, one sample map, row by row. */

template <typename T>
std::vector<unsigned char>
mappedBytes(const std::vector<T> &data, int nChans, int width,
	const Range &range, const float stats[2][4], float gamma)
{
    ChannelRange range_ = rangeOf(stats);
    FormatOpts opts = optsFor(range);
    int64_t rowLen = (int64_t) nChans * width;
    std::vector<unsigned char> out(data.size());
    const int type = sizeof(T) == 2 ? TYPE_SHORT : TYPE_FLOAT;

    testInterp();
    SetMapRange(&opts, nChans, &range_);

    SampleMap *map = PrepareSampleMap(type, nChans, &range_, gamma, true);

    EXPECT_NE(map, nullptr);
    if (map == nullptr) {
	return out;
    }
    for (int64_t first = 0; first < (int64_t) data.size(); first += rowLen) {
	MapSampleRow(map, data.data() + first, rowLen, out.data() + first);
    }
    FreeSampleMap(map);
    return out;
}

/* The statistics a loader gathers: NaN changes neither end. */

template <typename T>
void
gatherStats(const std::vector<T> &data, int nChans, float stats[2][4])
{
    // Both ends start beyond the opposite side, so the first ordinary sample replaces both. A
    // channel without such a sample, one of NaN alone for instance, keeps the reversed pair 1e30
    // and -1e30, and so do the channels from nChans up.
    for (int c = 0; c < 4; c++) {
	stats[0][c] = 1e30f;
	stats[1][c] = -1e30f;
    }
    for (size_t k = 0; k < data.size(); k++) {
	float v = (float) data[k];
	// Channels are interleaved: with 3 of them, sample 7 belongs to channel 1.
	int c = (int) (k % nChans);

	// Two separate tests rather than an else: a first sample of 5 must become the maximum and the
	// minimum at once. Both comparisons are false for NaN, which is how it gets skipped.
	if (v > stats[1][c]) {
	    stats[1][c] = v;
	}
	if (v < stats[0][c]) {
	    stats[0][c] = v;
	}
    }
}

// Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0f. Going through
// memcpy keeps clear of the aliasing rules that a pointer cast would break.
float
bitsToFloat(uint32_t bits)
{
    float f;

    memcpy(&f, &bits, sizeof(f));
    return f;
}

/* The first sample where the two roads differ, described; "" if none. */

template <typename T>
std::string
firstDifference(const std::vector<T> &data, int nChans, int width,
	const Range &range, const float stats[2][4], float gamma)
{
    std::vector<unsigned char> want =
	    referenceBytes(data, nChans, width, range, stats, gamma);
    std::vector<unsigned char> got =
	    mappedBytes(data, nChans, width, range, stats, gamma);
    float lo[4], hi[4];
    FormatOpts opts = optsFor(range);

    mapRange(opts, nChans, stats, lo, hi);

    for (size_t k = 0; k < data.size(); k++) {
	if (want[k] != got[k]) {
	    std::ostringstream s;
	    int c = (int) (k % nChans);

	    s.precision(9);
	    s << range.what << ", " << nChans << " channels, gamma " << gamma
		    << ": sample " << k << " = " << (double) data[k]
		    << " (range " << lo[c] << ".." << hi[c]
		    << ") gives " << (int) got[k] << ", want " << (int) want[k];
	    return s.str();
	}
    }
    return "";
}

/* Accepted, rejected (filled as 1.0), and NaN (accepted: a NaN table). */
const float someGammas[] = {
    1.0f, 2.2f, 0.5f, 100.0f, 2.0f, 0.0100000007f, 0.01f, 0.0f, -1.0f,
    100.001f, Inf, NaN
};

}  // namespace

/*
 * The gamma table: bounds of acceptance, the message, the table filled
 * after a rejected gamma, and known entries.
 */

TEST(GammaTable, AcceptanceBoundsAndMessage)
{
    // The lower bound is exclusive and the upper one inclusive: 0.01f is refused while the next
    // float above it passes, and 100 passes. The message has six decimals, so 100.001f appears as
    // 100.000999, the nearest value a float can hold.
    struct Case {
	float gamma;
	bool accepted;
	const char *printed;
    } cases[] = {
	{0.01f, false, "Invalid gamma value 0.010000\n"},
	{std::nextafter(0.01f, 1.0f), true, ""},
	{100.0f, true, ""},
	{100.001f, false, "Invalid gamma value 100.000999\n"},
	{0.0f, false, "Invalid gamma value 0.000000\n"},
	{-1.0f, false, "Invalid gamma value -1.000000\n"},
	{1.0f, true, ""},
	{NaN, false, "Invalid gamma value nan\n"},
    };

    for (const Case &c : cases) {
	float table[GAMMA_TABLE_SIZE];

	bool accepted = BuildGammaTable(c.gamma, table);

	/* The reader prints the refusal; the table prints nothing. */
	testing::internal::CaptureStdout();
	if (!accepted) {
	    printGammaRefusal(c.gamma);
	}
	// Ends the capture before the checks, so that their failure messages reach the real output,
	// and before the next round, since gtest allows one capture of stdout at a time.
	std::string printed = testing::internal::GetCapturedStdout();

	EXPECT_EQ(accepted, c.accepted) << c.gamma;
	EXPECT_EQ(printed, c.printed) << c.gamma;
    }
}

TEST(GammaTable, RejectedGammaFillsTheTableOfGammaOne)
{
    float identity[GAMMA_TABLE_SIZE], table[GAMMA_TABLE_SIZE];

    BuildGammaTable(1.0f, identity);
    for (float gamma : {0.0f, -1.0f, 0.01f, 100.001f, -Inf, NaN}) {
	// Wipes the table before each gamma. Otherwise the entries left by the previous round, equal
	// to the expected ones, would hide a call that wrote nothing.
	std::fill(table, table + GAMMA_TABLE_SIZE, NaN);
	BuildGammaTable(gamma, table);
	EXPECT_EQ(memcmp(table, identity, sizeof(table)), 0) << gamma;
    }
    // At gamma 1 entry i is i / 255, and 51 / 255 is 0.2.
    EXPECT_EQ(identity[51], 0.2f);
}

TEST(GammaTable, KnownEntries)
{
    float table[GAMMA_TABLE_SIZE];

    BuildGammaTable(2.2f, table);
    // Entry i is (i / 255) to the power 1 / gamma: for i = 1, (1 / 255) ^ (1 / 2.2) is about
    // 0.08056.
    EXPECT_NEAR(table[1], 0.080560, 5e-7);
    EXPECT_NEAR(table[2], 0.110395, 5e-7);
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_EQ(table[255], 1.0f);
    // The table goes one entry beyond 255, so an interpolation that starts at 255 still has a next
    // entry to read.
    EXPECT_EQ(table[256], 1.0f);
}

/*
 * The mapping range: nomap wins, then -min/-max when either is non-zero
 * (-0.0 is zero, a NaN is not), else the gathered statistics stay.
 */

TEST(MapRange, Rules)
{
    struct Case {
	Range range;
	float lo, hi;
    } cases[] = {
	{{"nomap", true, 10.0f, 20.0f}, 0.0f, 255.0f},
	{{"no options", false, 0.0f, 0.0f}, 3.0f, 9.0f},
	{{"-0.0 both", false, -0.0f, -0.0f}, 3.0f, 9.0f},
	{{"-max alone", false, 0.0f, 1000.0f}, 0.0f, 1000.0f},
	{{"-min alone", false, 5.0f, 0.0f}, 5.0f, 0.0f},
	{{"both", false, -2.5f, 7.5f}, -2.5f, 7.5f},
    };

    for (const Case &c : cases) {
	ChannelRange r = {{3, 3, 3, 42}, {9, 9, 9, 42}};
	const double *lo = r.min, *hi = r.max;
	FormatOpts opts = optsFor(c.range);

	SetMapRange(&opts, 3, &r);
	for (int ch = 0; ch < 3; ch++) {
	    EXPECT_EQ(lo[ch], c.lo) << c.range.what;
	    EXPECT_EQ(hi[ch], c.hi) << c.range.what;
	}
	EXPECT_EQ(lo[3], 42.0f) << c.range.what;
    }

    ChannelRange r = {{3}, {9}};
    FormatOpts opts = optsFor({"NaN min", false, NaN, 0.0f});

    SetMapRange(&opts, 1, &r);
    EXPECT_TRUE(std::isnan(r.min[0]));
    EXPECT_EQ(r.max[0], 0.0f);
}

/*
 * Known samples through both roads: a one-sample raster whose channel
 * range is the statistics given, unless the options replace them.
 */

TEST(ToneMap, KnownBytes)
{
    // Floats round to the nearest byte: 0.25 at gamma 1 is 63.75 and gives 64. 16-bit samples are
    // cut down instead: 500 in a range of 0 to 1000 is 127.5 and gives 127.
    struct Case {
	const char *what;
	int type;
	Range range;
	// Count only where the options leave the range alone. The nomap rows give 7 and 7, an empty
	// range, so using it by mistake would show in the bytes.
	float statMin, statMax;
	float gamma;
	float sample;
	// Includes the error of interpolating in the table. At gamma 2 the sample 0.001 gives 4, not
	// the 8 of a true square root: it lies 0.255 of the way from entry 0 to entry 1 (about
	// 0.0626), and 0.016 * 255 is about 4.07.
	int byte;
    } cases[] = {
	{"normalised float, gamma 1", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 1.0f, 0.5f, 128},
	{"normalised float, gamma 1", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 1.0f, 0.25f, 64},
	{"normalised float, gamma 2", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 2.0f, 0.25f, 127},
	{"normalised float, gamma 2", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 2.0f, 0.5f, 180},
	{"normalised float, gamma 2", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 2.0f, 0.75f, 221},
	{"normalised float, gamma 2", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 2.0f, 0.001f, 4},
	{"normalised float, gamma 2", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 2.0f, 1.0f, 255},
	{"above the range, gamma 2", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 2.0f, 1.5f, 255},
	{"below the range, gamma 2", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 2.0f, -0.5f, 0},
	{"NaN, gamma 1", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 1.0f, NaN, 0},
	{"NaN, gamma 2", TYPE_FLOAT, {"", false, 0, 0}, 0, 1, 2.0f, NaN, 255},
	{"16-bit identity range, gamma 1", TYPE_SHORT, {"", false, 0, 0}, 0, 65535, 1.0f, 32768, 128},
	{"16-bit identity range, gamma 1", TYPE_SHORT, {"", false, 0, 0}, 0, 65535, 1.0f, 255, 0},
	{"16-bit own range 0..1000", TYPE_SHORT, {"", false, 0, 0}, 0, 1000, 1.0f, 0, 0},
	{"16-bit own range 0..1000", TYPE_SHORT, {"", false, 0, 0}, 0, 1000, 1.0f, 500, 127},
	{"16-bit own range 0..1000", TYPE_SHORT, {"", false, 0, 0}, 0, 1000, 1.0f, 1000, 255},
	{"16-bit own range 0..1000, gamma 2", TYPE_SHORT, {"", false, 0, 0}, 0, 1000, 2.0f, 500, 180},
	{"16-bit nomap", TYPE_SHORT, {"", true, 0, 0}, 7, 7, 1.0f, 0, 0},
	{"16-bit nomap", TYPE_SHORT, {"", true, 0, 0}, 7, 7, 1.0f, 1, 1},
	{"16-bit nomap", TYPE_SHORT, {"", true, 0, 0}, 7, 7, 1.0f, 128, 128},
	{"16-bit nomap", TYPE_SHORT, {"", true, 0, 0}, 7, 7, 1.0f, 255, 255},
	{"16-bit nomap", TYPE_SHORT, {"", true, 0, 0}, 7, 7, 1.0f, 256, 255},
	{"16-bit nomap", TYPE_SHORT, {"", true, 0, 0}, 7, 7, 1.0f, 65535, 255},
	{"float nomap", TYPE_FLOAT, {"", true, 0, 0}, 7, 7, 1.0f, 100, 100},
	{"float nomap", TYPE_FLOAT, {"", true, 0, 0}, 7, 7, 1.0f, 300, 255},
	{"float nomap", TYPE_FLOAT, {"", true, 0, 0}, 7, 7, 1.0f, -5, 0},
	{"16-bit empty range, gamma 1", TYPE_SHORT, {"", false, 0, 0}, 7, 7, 1.0f, 7, 0},
	{"16-bit empty range, gamma 2", TYPE_SHORT, {"", false, 0, 0}, 7, 7, 2.0f, 7, 0},
	{"float empty range, gamma 1", TYPE_FLOAT, {"", false, 0, 0}, 0.3f, 0.3f, 1.0f, 0.3f, 0},
	{"float empty range, gamma 2", TYPE_FLOAT, {"", false, 0, 0}, 0.3f, 0.3f, 2.0f, 0.3f, 255},
	{"16-bit below -min", TYPE_SHORT, {"", false, 100, 200}, 0, 1000, 1.0f, 50, 0},
	{"16-bit above -max", TYPE_SHORT, {"", false, 100, 200}, 0, 1000, 1.0f, 250, 255},
	{"16-bit -max alone", TYPE_SHORT, {"", false, 0, 1000}, 0, 50, 1.0f, 500, 127},
	{"float below -min", TYPE_FLOAT, {"", false, 0.2f, 0.4f}, 0, 1, 1.0f, 0.1f, 0},
	{"float above -max", TYPE_FLOAT, {"", false, 0.2f, 0.4f}, 0, 1, 1.0f, 0.9f, 255},
    };

    for (const Case &c : cases) {
	float stats[2][4] = {{c.statMin}, {c.statMax}};
	std::vector<unsigned char> ref, fast;

	if (c.type == TYPE_SHORT) {
	    std::vector<uint16_t> data = {(uint16_t) c.sample};

	    ref = referenceBytes(data, 1, 1, c.range, stats, c.gamma);
	    fast = mappedBytes(data, 1, 1, c.range, stats, c.gamma);
	} else {
	    std::vector<float> data = {c.sample};

	    ref = referenceBytes(data, 1, 1, c.range, stats, c.gamma);
	    fast = mappedBytes(data, 1, 1, c.range, stats, c.gamma);
	}
	// Both roads are held against the written byte, not just against each other, so a mistake they
	// share cannot pass.
	EXPECT_EQ((int) ref[0], c.byte) << c.what << ", sample " << c.sample;
	EXPECT_EQ((int) fast[0], c.byte) << c.what << ", sample " << c.sample;
    }
}

TEST(ToneMap, MapRefusesWhatItCannotServe)
{
    ChannelRange r = {{0}, {1}};

    testInterp();
    EXPECT_EQ(PrepareSampleMap(TYPE_SHORT, 5, &r, 1.0f, true), nullptr);
    EXPECT_EQ(PrepareSampleMap(TYPE_FLOAT, 0, &r, 1.0f, true), nullptr);
    EXPECT_EQ(PrepareSampleMap(TYPE_BYTE, 1, &r, 1.0f, true), nullptr);
}

/*
 * Every 16-bit value in every channel, against the reference, for many
 * ranges (per channel different, empty, reversed, fractional, NaN, none
 * gathered) and gammas.
 */

TEST(ToneMap, ShortMapEqualsReferenceOnEveryValue)
{
    const int width = 4099, height = 17;	/* width × height > 65536 */
    const Range ranges[] = {
	{"statistics", false, 0, 0},
	{"nomap", true, 0, 0},
	{"-min/-max", false, 1000, 40000},
	{"reversed -min/-max", false, 40000, 1000},
	{"-max alone", false, 0, 300},
	{"-0.0 both", false, -0.0f, -0.0f},
	{"fractional", false, 0.5f, 65534.5f},
	{"wider than the data", false, -70000, 1e6f},
	{"empty", false, 500, 500},
	{"NaN -min", false, NaN, 0},
	{"NaN -max", false, 0, NaN},
    };
    /* Per channel: all, narrow, empty, none gathered; then two pairs of
     * equal widths at different places. */
    const float statSets[2][2][4] = {
	{{0, 100, 30000, 1e30f}, {65535, 900, 30000, -1e30f}},
	{{0, 500, 0, 500}, {1000, 1500, 1000, 1500}},
    };

    // One channel uses just the first column of each statistics set, 0..65535 and 0..1000; the
    // column with nothing gathered takes part only with four channels.
    for (int nChans : {1, 3, 4}) {
	std::vector<uint16_t> data((size_t) width * height * nChans);

	/* An odd step runs through all 65536 values in each channel. */
	for (size_t k = 0; k < data.size(); k++) {
	    size_t pixel = k / nChans, c = k % nChans;

	    // The cast keeps the low 16 bits: channel 0 runs 0, 40503, 15470 (81006 - 65536) and so
	    // on. The second term starts each channel elsewhere, so neighbouring samples differ.
	    data[k] = (uint16_t) (pixel * 40503 + c * 12345);
	}
	// These statistics are set by hand rather than gathered from the data, so many samples fall
	// outside their channel's range and exercise the clamping too.
	for (const auto &stats : statSets) {
	    for (const Range &range : ranges) {
		for (float gamma : someGammas) {
		    testing::internal::CaptureStdout();
		    std::string diff = firstDifference(data, nChans, width,
			    range, stats, gamma);
		    // Drops whatever was printed during the comparison. The capture has to end before the
		    // check, or the description of a difference would be swallowed with it.
		    testing::internal::GetCapturedStdout();
		    EXPECT_EQ(diff, "");
		}
	    }
	}
    }
}

/*
 * Large random float rasters, with NaN, infinities, denormals and signed
 * zeros among the samples, against the reference.
 */

namespace {

// Mixes the samples by share: half in and around the given range, 15% in 0..1, 15% arbitrary bit
// patterns, 10% from the list of special values and 10% in -1000..1000.
std::vector<float>
randomFloats(size_t count, float lo, float hi, std::mt19937 &rng)
{
    // Filled before lo and hi can be replaced below, so the ends as the caller gave them are among
    // the samples, with their nearest neighbours outside, even when the range is empty, reversed
    // or NaN.
    const float specials[] = {
	NaN, -NaN, Inf, -Inf, 0.0f, -0.0f, Denorm, -Denorm, 1e-40f,
	std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
	-std::numeric_limits<float>::max(), 1.0f, 0.5f, 255.0f, lo, hi,
	std::nextafter(lo, -Inf), std::nextafter(hi, Inf),
	std::nextafter(1.0f, 0.0f),
    };
    const size_t nSpecials = sizeof(specials) / sizeof(specials[0]);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<uint32_t> bits;
    std::vector<float> out(count);

    // Ranges that cannot be spread over fall back to 0..1: empty, reversed, NaN or infinite ones,
    // and also -max..max of float, whose width overflows to infinity.
    if (!std::isfinite(hi - lo) || !(hi > lo)) {
	lo = 0.0f;
	hi = 1.0f;
    }
    for (float &v : out) {
	float u = unit(rng);

	if (u < 0.5f) {
	    // Reaches a tenth of the width beyond both ends: for 0..255 the samples run from -25.5 to
	    // 280.5.
	    v = lo - (hi - lo) * 0.1f + unit(rng) * (hi - lo) * 1.2f;
	} else if (u < 0.65f) {
	    v = unit(rng);
	} else if (u < 0.8f) {
	    // Any 32 bits at all, so NaNs with odd payloads, infinities, denormals and huge values can
	    // turn up here.
	    v = bitsToFloat(bits(rng));
	} else if (u < 0.9f) {
	    v = specials[bits(rng) % nSpecials];
	} else {
	    v = unit(rng) * 2000.0f - 1000.0f;
	}
    }
    return out;
}

}  // namespace

TEST(ToneMap, FloatMapEqualsReferenceOnRandomRasters)
{
    const int width = 1021, height = 61;
    const float fltMax = std::numeric_limits<float>::max();
    const Range ranges[] = {
	{"statistics", false, 0, 0},
	{"nomap", true, 0, 0},
	{"-min/-max", false, 0.25f, 0.75f},
	{"reversed -min/-max", false, 0.75f, 0.25f},
	{"-max alone", false, 0, 1000},
	{"-0.0 both", false, -0.0f, -0.0f},
	{"empty", false, 0.3f, 0.3f},
	{"NaN -min", false, NaN, 1},
	{"denormal range", false, 0, 1e-40f},
	{"infinite width", false, -fltMax, fltMax},
	{"infinite -max", false, 0, Inf},
    };
    // The fixed seed repeats the same rasters on each run with the same standard library. One
    // generator serves all rounds, so adding or moving a range changes every raster after it.
    std::mt19937 rng(20240604);

    for (int nChans : {1, 3, 4}) {
	for (const Range &range : ranges) {
	    // The options' range only steers where the samples gather. With nomap that is 0..255, the
	    // range that will be mapped; two zeros make randomFloats fall back to 0..1.
	    std::vector<float> data = randomFloats(
		    (size_t) width * height * nChans,
		    range.nomap ? 0.0f : range.minVal,
		    range.nomap ? 255.0f : range.maxVal, rng);
	    float gathered[2][4], finite[2][4];

	    gatherStats(data, nChans, gathered);
	    /* The same raster without infinities: finite own ranges. */
	    std::vector<float> tame = data;
	    for (float &v : tame) {
		if (std::isinf(v)) {
		    // Only infinities go; NaN and the largest floats stay. The ends gathered next are
		    // therefore finite, though they may lie further apart than a float can express.
		    v = 0.5f;
		}
	    }
	    gatherStats(tame, nChans, finite);

	    for (float gamma : someGammas) {
		testing::internal::CaptureStdout();
		std::string diff = firstDifference(data, nChans, width, range,
			gathered, gamma);
		std::string tameDiff = firstDifference(tame, nChans, width,
			range, finite, gamma);
		testing::internal::GetCapturedStdout();
		EXPECT_EQ(diff, "");
		EXPECT_EQ(tameDiff, "");
	    }
	}
    }
}

TEST(ToneMap, FloatMapEqualsReferenceOnEveryNormalisedFraction)
{
    /*
     * Range 0..1 rescales nothing, so every float from 0 to 1 reaches the
     * table as it is: a dense sweep over the interpolation.
     */
    const float stats[2][4] = {{0, 0, 0}, {1, 1, 1}};
    const Range own = {"statistics 0..1", false, 0, 0};
    std::vector<float> data;

    // Among non-negative floats a larger bit pattern is a larger number, so this climbs from 0
    // towards 1.0f (0x3F800000) with equally many samples per power of two. It makes 1068559
    // samples, the last one 890 patterns short of 1.
    for (uint32_t bits = 0; bits <= 0x3F800000u; bits += 997) {
	data.push_back(bitsToFloat(bits));
    }
    // Cuts the sweep to whole pixels of three channels, here by one sample to 1068558, because the
    // comparison runs it as a single row of size / 3 pixels.
    data.resize(data.size() / 3 * 3);
    for (float gamma : {2.2f, 0.5f, 100.0f, 0.0100000007f, 0.0f}) {
	testing::internal::CaptureStdout();
	std::string diff = firstDifference(data, 3, (int) data.size() / 3,
		own, stats, gamma);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(diff, "");
    }
}
