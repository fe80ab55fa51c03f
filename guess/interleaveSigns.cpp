/*
 * interleaveSigns.cpp --
 *
 *	Measures of one-channel readings for channels in lines or planes.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "interleaveSigns.h"
#include "readingBytes.h"

#include <algorithm>
#include <math.h>

namespace {

/* Rows compared, and samples of each at most (from the row's middle). */
constexpr int64_t ROWS_COMPARED = 24;
constexpr int64_t SAMPLES_COMPARED = 256;

/*
 * correlation --
 *	Pearson's correlation of the n samples at a and b, or NaN where
 *	either is constant or not finite.
 */

double
correlation(const unsigned char *a, const unsigned char *b, int64_t n,
	const Reading &r)
{
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;

    for (int64_t i = 0; i < n; i++) {
	const double x = SampleValue(a + i * r.sampleBytes, r);
	const double y = SampleValue(b + i * r.sampleBytes, r);

	sa += x;
	sb += y;
	saa += x * x;
	sbb += y * y;
	sab += x * y;
    }

    const double va = saa - sa * sa / (double) n;
    const double vb = sbb - sb * sb / (double) n;

    return va > 0 && vb > 0 ? (sab - sa * sb / (double) n) / sqrt(va * vb)
	    : NAN;
}

} // namespace

double
PlanesAlike(const ByteSample &sample, const Reading &r, int64_t planeRows,
	int planes)
{
    const int64_t count = std::min(r.width, SAMPLES_COMPARED);
    const int64_t row = r.width * r.sampleBytes;
    const int64_t skip = (r.width - count) / 2 * r.sampleBytes;
    double sum = 0.0;
    int64_t seen = 0;

    /* Rows as far apart within a plane: a picture whose rows are all
     * alike has its thirds alike too, at any row. */
    const int64_t shift = std::max<int64_t>(1, planeRows / 4);

    for (int64_t k = 0; k < ROWS_COMPARED && k < planeRows; k++) {
	const int64_t y = planeRows * k / std::min(ROWS_COMPARED, planeRows);
	const int64_t far = (y + shift) % planeRows;
	const unsigned char *a = SampleBytesAt(sample, r.offset + y * row
		+ skip, count * r.sampleBytes);

	for (int j = 1; a != NULL && j < planes; j++) {
	    const unsigned char *b = SampleBytesAt(sample, r.offset
		    + (y + j * planeRows) * row + skip, count * r.sampleBytes);
	    const unsigned char *f = SampleBytesAt(sample, r.offset
		    + (far + j * planeRows) * row + skip, count * r.sampleBytes);
	    const double same = b != NULL ? correlation(a, b, count, r) : NAN;
	    const double other = f != NULL ? correlation(a, f, count, r) : NAN;

	    if (same == same) {
		sum += same - (other == other ? std::max(0.0, other) : 0.0);
		seen++;
	    }
	}
    }
    return seen > 0 ? sum / (double) seen : -2.0;
}

double
LinesRepeat(const ByteSample &sample, const ReadingCost &c, int period)
{
    double next = 0.0, on = 0.0;
    int64_t seen = 0;

    for (size_t k = 0; k < c.rowIndex.size(); k += 2) {
	const int64_t row = c.rowIndex[k];
	const double d1 = RowPairDistance(sample, c, row, row + 1);
	const double dp = RowPairDistance(sample, c, row, row + period);

	if (d1 >= 0 && dp >= 0) {
	    next += d1;
	    on += dp;
	    seen++;
	}
    }
    if (seen == 0 || next <= 0.0) {
	return seen == 0 ? -2.0 : 0.0;
    }
    return (next - on) / next;
}
