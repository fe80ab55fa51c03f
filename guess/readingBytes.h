/*
 * readingBytes.h --
 *
 *	Where a reading's sampled samples lie and their bits: shared by the
 *	measures of a reading and the signs of a wrong one.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_READINGBYTES_H
#define VUPRAW_READINGBYTES_H

#include "readingCost.h"

#include <math.h>
#include <string.h>

/* The bits of the sample at p as an unsigned integer. */
inline uint64_t
bitsOf(const unsigned char *p, const Reading &r)
{
    uint64_t u = 0;

    for (int i = 0; i < r.sampleBytes; i++) {
	u = u << 8 | p[r.bigEndian ? i : r.sampleBytes - 1 - i];
    }
    return u;
}

/*
 * SampleValue --
 *	The value of the sample at p.
 */

inline double
SampleValue(const unsigned char *p, const Reading &r)
{
    const int n = r.sampleBytes;
    const uint64_t u = bitsOf(p, r);

    if (r.kind == KIND_SIGNED && n < 8) {
	const int shift = 64 - 8 * n;

	return (double) ((int64_t) (u << shift) >> shift);
    }
    if (r.kind == KIND_IEEE && n == 4) {
	uint32_t bits = (uint32_t) u;
	float f;

	memcpy(&f, &bits, 4);
	return f;
    }
    if (r.kind == KIND_IEEE && n == 8) {
	double d;

	memcpy(&d, &u, 8);
	return d;
    }
    return r.kind == KIND_SIGNED ? (double) (int64_t) u : (double) u;
}

/* The bytes of a row's segment from pixel start on, or NULL when they are
 * not held. */
inline const unsigned char *
segmentOf(const ByteSample &sample, const ReadingCost &c, int64_t row,
	int64_t start)
{
    const Reading &r = c.reading;
    const int64_t pixel = (int64_t) r.channels * r.sampleBytes;

    if (row < 0 || row >= r.rows) {
	return NULL;
    }
    return SampleBytesAt(sample, r.offset + row * r.width * pixel
	    + start * pixel, c.segmentPixels * pixel);
}

/*
 * RunDistance --
 *	The mean distance of the samples of the runs at a and b (bytes
 *	each) as the reading decodes them, finite ones only; -1 where the
 *	sample does not hold both or they have no finite pair.
 */

inline double
RunDistance(const ByteSample &sample, const Reading &r, int64_t a, int64_t b,
	int64_t bytes)
{
    const unsigned char *p = SampleBytesAt(sample, a, bytes);
    const unsigned char *q = SampleBytesAt(sample, b, bytes);
    double sum = 0.0;
    int64_t n = 0;

    for (int64_t i = 0; p != NULL && q != NULL && i + r.sampleBytes
	    <= bytes; i += r.sampleBytes) {
	const double d = fabs(SampleValue(p + i, r) - SampleValue(q + i, r));

	if (isfinite(d)) {
	    sum += d;
	    n++;
	}
    }
    return n > 0 ? sum / (double) n : -1.0;
}

#endif /* VUPRAW_READINGBYTES_H */
