/*
 * interleaveSigns.cpp --
 *
 *	Measures of one-channel readings for channels in lines or planes:
 *	the edges of the parts that would be channels lie in the same
 *	places where they are one picture's, more than in parts a quarter
 *	picture apart.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "interleaveSigns.h"
#include "readingBytes.h"

#include <algorithm>
#include <math.h>
#include <vector>

namespace {

/* Channels' mean levels differ by at least this share of their spread
 * (as a colour picture's do); rows of one picture side by side do not. */
constexpr double LEVELS_APART = 0.05;

/* Parts compared at most. */
constexpr int MOST_PARTS = 4;

/* Rows compared, and samples of each at most (from the part's middle). */
constexpr int64_t ROWS_COMPARED = 24;
constexpr int64_t SAMPLES_COMPARED = 256;

/*
 * edgeCorrelation --
 *	Pearson's correlation of the steps between neighbours (their
 *	magnitudes) of the n samples at a and b, or NaN where either is
 *	missing or flat: a picture's channels have their edges in the same
 *	places even where their levels run apart (a red rose on green).
 */

double
edgeCorrelation(const unsigned char *a, const unsigned char *b, int64_t n,
	const Reading &r)
{
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;

    if (a == NULL || b == NULL || n < 3) {
	return NAN;
    }

    double pa = SampleValue(a, r), pb = SampleValue(b, r);

    for (int64_t i = 1; i < n; i++) {
	const double va = SampleValue(a + i * r.sampleBytes, r);
	const double vb = SampleValue(b + i * r.sampleBytes, r);
	const double x = fabs(va - pa), y = fabs(vb - pb);

	pa = va;
	pb = vb;
	sa += x;
	sb += y;
	saa += x * x;
	sbb += y * y;
	sab += x * y;
    }

    const double m = (double) (n - 1);
    const double va = saa - sa * sa / m, vb = sbb - sb * sb / m;

    return va > 0 && vb > 0 ? (sab - sa * sb / m) / sqrt(va * vb) : NAN;
}

/* The mean and standard deviation of n samples at p. */
void
meanAndSpread(const unsigned char *p, int64_t n, const Reading &r,
	double *mean, double *sd)
{
    double s = 0, ss = 0;

    for (int64_t i = 0; i < n; i++) {
	const double v = SampleValue(p + i * r.sampleBytes, r);

	s += v;
	ss += v * v;
    }
    *mean = s / (double) n;
    *sd = sqrt(std::max(0.0, ss / (double) n - *mean * *mean));
}

/*
 * partsAlike --
 *	Over the parts' first samples at starts (bytes into the data): the
 *	mean edge correlation of count samples there with those part bytes
 *	on (each of parts - 1 times), less that of the part of the start a
 *	quarter of the starts on; -1 where the parts' mean levels are alike
 *	(one picture's rows, not its channels).
 */

double
partsAlike(const ByteSample &sample, const Reading &r,
	const std::vector<int64_t> &starts, int64_t part, int parts,
	int64_t count)
{
    const size_t n = starts.size();
    const int64_t bytes = count * r.sampleBytes;
    double sum = 0.0, level[MOST_PARTS] = {0}, spread = 0.0;
    int64_t seen = 0, levelled = 0;

    if (parts < 2 || parts > MOST_PARTS) {
	return -2.0;
    }
    for (size_t k = 0; k < n; k++) {
	const unsigned char *a = SampleBytesAt(sample, starts[k], bytes);
	const unsigned char *all = SampleBytesAt(sample, starts[k],
		(parts - 1) * part + bytes);
	const int64_t far = starts[(k + std::max<size_t>(1, n / 4)) % n];

	for (int j = 0; all != NULL && j < parts; j++) {
	    double mean, sd;

	    meanAndSpread(all + j * part, count, r, &mean, &sd);
	    level[j] += mean;
	    spread += sd / parts;
	    levelled += j == 0;
	}

	for (int j = 1; a != NULL && j < parts; j++) {
	    const double same = edgeCorrelation(a, SampleBytesAt(sample,
		    starts[k] + j * part, bytes), count, r);
	    const double other = edgeCorrelation(a, SampleBytesAt(sample,
		    far + j * part, bytes), count, r);

	    /* Both or neither: a far part not held would leave the
	     * same one's correlation unchecked. */
	    if (same == same && other == other) {
		sum += fabs(same) - fabs(other);
		seen++;
	    }
	}
    }
    if (seen == 0 || levelled == 0) {
	return -2.0;
    }

    double mean = 0.0, var = 0.0;

    for (int j = 0; j < parts; j++) {
	mean += level[j] / (double) levelled / parts;
    }
    for (int j = 0; j < parts; j++) {
	const double d = level[j] / (double) levelled - mean;

	var += d * d / parts;
    }
    if (!(sqrt(var) >= LEVELS_APART * spread / (double) levelled)) {
	return -1.0;
    }
    return sum / (double) seen;
}

} // namespace

double
PlanesAlike(const ByteSample &sample, const Reading &r, int64_t planeRows,
	int parts)
{
    const int64_t count = std::min(r.width, SAMPLES_COMPARED);
    const int64_t row = r.width * r.sampleBytes;
    const int64_t n = std::min(ROWS_COMPARED, planeRows);
    std::vector<int64_t> starts;

    for (int64_t k = 0; k < n && n > 1; k++) {
	starts.push_back(r.offset + planeRows * k / n * row
		+ (r.width - count) / 2 * r.sampleBytes);
    }
    return starts.empty() ? -2.0 : partsAlike(sample, r, starts,
	    planeRows * row, parts, count);
}

double
LinesAlike(const ByteSample &sample, const Reading &r, int parts)
{
    const int64_t width = r.width / parts;
    const int64_t count = std::min(width, SAMPLES_COMPARED);
    const int64_t row = r.width * r.sampleBytes;
    const int64_t n = std::min(ROWS_COMPARED * 4, r.rows);
    std::vector<int64_t> starts;

    for (int64_t k = 0; k < n && n > 1 && width > 1; k++) {
	starts.push_back(r.offset + r.rows * k / n * row
		+ (width - count) / 2 * r.sampleBytes);
    }
    return starts.empty() ? -2.0 : partsAlike(sample, r, starts,
	    width * r.sampleBytes, parts, count);
}
