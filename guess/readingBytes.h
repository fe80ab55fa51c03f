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

#endif /* VUPRAW_READINGBYTES_H */
