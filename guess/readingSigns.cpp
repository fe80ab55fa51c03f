/*
 * readingSigns.cpp --
 *
 *	Signs in the sampled bytes that a reading takes samples apart or
 *	together wrongly: halves of a wider sample that repeat or take turns,
 *	two narrow samples read as one wide, 8-bit samples widened, channels
 *	unlike in level.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "readingSigns.h"
#include "readingBytes.h"

#include <algorithm>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

/* Low halves changing less than this many times as much as high halves
 * show two samples read as one. */
constexpr double JOINED_RATIO = 1.5;

/* Samples whose halves copy each other this often were widened so. */
constexpr double COPIES = 0.95;

/* The high and low halves of the sample at p, as unsigned integers. */
void
halvesOf(const unsigned char *p, const Reading &r, uint64_t *hi, uint64_t *lo)
{
    const int half = r.sampleBytes / 2;

    *hi = *lo = 0;
    for (int i = 0; i < half; i++) {
	int h = r.bigEndian ? i : r.sampleBytes - 1 - i;
	int l = r.bigEndian ? half + i : half - 1 - i;

	*hi = *hi << 8 | p[h];
	*lo = *lo << 8 | p[l];
    }
}

/*
 * bytesJoined --
 *	For integer samples of 4 bytes or more: how far the lowest byte that varies
 *	changes from pixel to pixel as little as the highest that varies,
 *	0..1. Four 8-bit channels read as one 32-bit sample (a constant
 *	alpha on top) have bytes alike in pace; a wide sample's low byte
 *	changes far faster than its high one, and 8 bits widened to 32 copy
 *	their byte.
 */

double
bytesJoined(const ByteSample &sample, const ReadingCost &c)
{
    const Reading &r = c.reading;
    const int n = r.sampleBytes;
    const int64_t count = c.segmentPixels * r.channels;
    double step[8] = {0}, copies = 0.0, seen = 0.0;

    for (size_t k = 0; n >= 4 && r.kind != KIND_IEEE
	    && k < c.rowIndex.size(); k++) {
	const unsigned char *p = segmentOf(sample, c, c.rowIndex[k],
		c.rowStart[k]);

	for (int64_t i = 0; p != NULL && i + r.channels < count; i++) {
	    const uint64_t a = bitsOf(p + i * n, r);
	    const uint64_t b = bitsOf(p + (i + r.channels) * n, r);

	    for (int j = 0; j < n; j++) {
		const int x = (int) ((a >> (8 * j)) & 0xff);
		const int y = (int) ((b >> (8 * j)) & 0xff);

		step[j] += x > y ? x - y : y - x;
	    }
	    /* Widened by scaling, the low byte is the top one but for
	     * rounding (and a signed sample's top bit). */
	    const int top = (int) ((a >> (8 * (n - 1))) & 0xff);
	    const int low = (int) (a & 0xff);

	    copies += abs(low - top) <= 1 || abs(low - (top ^ 0x80)) <= 1;
	    seen++;
	}
    }

    int lo = -1, hi = -1;

    for (int j = 0; j < n && n >= 4; j++) {
	if (step[j] > 0) {
	    lo = lo < 0 ? j : lo;
	    hi = j;
	}
    }
    /* Bytes that copy each other are 8 bits widened, not channels. */
    if (lo < 0 || lo == hi || copies > COPIES * seen) {
	return 0.0;
    }
    return std::min(1.0, std::max(0.0, JOINED_RATIO - step[lo] / step[hi]));
}

} // namespace

/*
 * RepeatsOf --
 *	How much more often a sample equals the next in the stream at even
 *	places than at odd ones (or the other way): samples that are the
 *	halves of wider ones repeat at one phase only.
 */

double
RepeatsOf(const ByteSample &sample, const ReadingCost &c)
{
    const Reading &r = c.reading;
    const int n = r.sampleBytes;
    const int64_t count = c.segmentPixels * r.channels;
    int64_t equal[2] = {0, 0}, seen[2] = {0, 0};

    for (size_t k = 0; k < c.rowIndex.size(); k++) {
	const int64_t row = c.rowIndex[k];
	const unsigned char *p = segmentOf(sample, c, row, c.rowStart[k]);
	int64_t first = (row * r.width + c.rowStart[k]) * r.channels;

	for (int64_t i = 0; p != NULL && i + 1 < count; i++) {
	    int phase = (int) ((first + i) & 1);

	    equal[phase] += memcmp(p + i * n, p + (i + 1) * n, (size_t) n) == 0;
	    seen[phase]++;
	}
    }
    if (seen[0] == 0 || seen[1] == 0) {
	return 0.0;
    }
    return fabs((double) equal[0] / (double) seen[0]
	    - (double) equal[1] / (double) seen[1]);
}

/*
 * JoinedOf --
 *	How far the low halves of the samples change from pixel to pixel as
 *	little as their high halves do, 0..1: two narrower samples read as
 *	one, where a wide sample's low half changes far faster. Halves that
 *	copy each other (8 bits widened to 16 by repeating them) nearly
 *	always are one.
 */

double
JoinedOf(const ByteSample &sample, const ReadingCost &c)
{
    const Reading &r = c.reading;
    const int n = r.sampleBytes;
    const int64_t count = c.segmentPixels * r.channels;
    const uint64_t top = (uint64_t) 1 << (4 * n - 1);
    double dHi = 0.0, dLo = 0.0, copies = 0.0, seen = 0.0;

    for (size_t k = 0; n >= 2 && k < c.rowIndex.size(); k++) {
	const unsigned char *p = segmentOf(sample, c, c.rowIndex[k],
		c.rowStart[k]);

	for (int64_t i = 0; p != NULL && i + r.channels < count; i++) {
	    uint64_t ha, la, hb, lb;

	    halvesOf(p + i * n, r, &ha, &la);
	    halvesOf(p + (i + r.channels) * n, r, &hb, &lb);
	    dHi += ha > hb ? (double) (ha - hb) : (double) (hb - ha);
	    dLo += la > lb ? (double) (la - lb) : (double) (lb - la);
	    copies += la == ha || la == (ha ^ top);
	    seen++;
	}
    }
    if (seen == 0 || copies > COPIES * seen) {
	return 0.0;
    }

    /* Floats whose low half is all zero (integers stored as floats) are
     * one sample of few significant bits, not two samples. */
    const bool none = dHi == 0.0 || (r.kind == KIND_IEEE && dLo == 0.0);
    const double halves = none ? 0.0 : std::min(1.0, std::max(0.0,
	    JOINED_RATIO - dLo / dHi));

    return std::max(halves, bytesJoined(sample, c));
}

/*
 * WidenedOf --
 *	For integer readings of 2 bytes or more, the share of samples whose
 *	bytes are all the same once a signed one's top bit is flipped: 8-bit
 *	samples widened by repeating them (v * 257), in the unsigned range
 *	or shifted into the signed one. The other byte order or signedness
 *	of such samples repeats a byte with its top bit flipped.
 */

double
WidenedOf(const ByteSample &sample, const ReadingCost &c)
{
    const Reading &r = c.reading;
    const int n = r.sampleBytes;
    const int64_t count = c.segmentPixels * r.channels;
    const uint64_t top = (uint64_t) 1 << (8 * n - 1);
    double equal = 0.0, seen = 0.0;

    for (size_t k = 0; r.kind != KIND_IEEE && n >= 2
	    && k < c.rowIndex.size(); k++) {
	const unsigned char *p = segmentOf(sample, c, c.rowIndex[k],
		c.rowStart[k]);

	for (int64_t i = 0; p != NULL && i < count; i++) {
	    uint64_t o = bitsOf(p + i * n, r);
	    bool same = true;

	    o ^= r.kind == KIND_SIGNED ? top : 0;
	    for (int b = 1; b < n; b++) {
		same = same && ((o >> (8 * b)) & 0xff) == (o & 0xff);
	    }
	    equal += same;
	    seen++;
	}
    }
    return seen > 0 ? equal / seen : 0.0;
}

/*
 * PairedOf --
 *	How far the mean rank distance from a sample to the next in the
 *	stream differs at even places and at odd ones, over their mean: the
 *	halves of a wider sample are related to each other otherwise than to
 *	the next sample's, while a picture's samples take no turns. 0 where
 *	neighbours hardly differ at all.
 */

double
PairedOf(const ReadingCost &c)
{
    constexpr double STILL = 0.005;
    const Reading &r = c.reading;
    double sum[2] = {0, 0}, seen[2] = {0, 0};

    for (size_t k = 0; k < c.ranks.size(); k++) {
	const std::vector<float> &row = c.ranks[k];
	const int64_t first = (c.rowIndex[k] * r.width + c.rowStart[k])
		* r.channels;

	for (size_t i = 0; i + 1 < row.size(); i++) {
	    /* Equal neighbours (flat parts, pixels doubled) are left to
	     * repeatsOf. */
	    if (row[i] == row[i] && row[i + 1] == row[i + 1]
		    && row[i] != row[i + 1]) {
		const int phase = (int) ((first + (int64_t) i) & 1);

		sum[phase] += fabs(row[i] - row[i + 1]);
		seen[phase]++;
	    }
	}
    }
    if (seen[0] == 0 || seen[1] == 0) {
	return 0.0;
    }

    const double even = sum[0] / seen[0], odd = sum[1] / seen[1];
    const double mean = (even + odd) / 2;

    return mean > STILL ? fabs(even - odd) / mean : 0.0;
}

/*
 * LevelSpread --
 *	The standard deviation of the mean rank of the samples at each of
 *	period places in the stream (their place counted from the first
 *	sample of the raster).
 */

double
LevelSpread(const ReadingCost &c, int period)
{
    const Reading &r = c.reading;
    double sum[4] = {0, 0, 0, 0}, n[4] = {0, 0, 0, 0};

    for (size_t k = 0; k < c.ranks.size(); k++) {
	int64_t first = (c.rowIndex[k] * r.width + c.rowStart[k])
		* r.channels;

	for (size_t i = 0; i < c.ranks[k].size(); i++) {
	    float v = c.ranks[k][i];
	    int phase = (int) ((first + (int64_t) i) % period);

	    if (v == v) {
		sum[phase] += v;
		n[phase]++;
	    }
	}
    }

    double mean = 0.0, var = 0.0;

    for (int p = 0; p < period; p++) {
	sum[p] = n[p] > 0 ? sum[p] / n[p] : 0.5;
	mean += sum[p] / period;
    }
    for (int p = 0; p < period; p++) {
	var += (sum[p] - mean) * (sum[p] - mean) / period;
    }
    return sqrt(var);
}
