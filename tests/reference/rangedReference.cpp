/*
 * rangedReference.cpp --
 *
 *	Straightforward decoding, statistics and normalisation of the types
 *	ranged in double, one sample at a time.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rangedReference.h"
#include "toneMapReference.h"
#include "format/rawImage.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <cmath>

double
DecodeRangedSample(const unsigned char *bytes, int pixelType, int byteOrder)
{
    int size = pixelType == TYPE_INT16 ? 2 : pixelType == TYPE_FLOAT64 ? 8 : 4;
    uint64_t bits = 0;

    for (int i = 0; i < size; i++) {
	int from = byteOrder == INTEL ? size - 1 - i : i;

	bits = (bits << 8) | bytes[from];
    }
    switch (pixelType) {
    case TYPE_INT16:
	return bits >= 0x8000 ? (double) bits - 65536.0 : (double) bits;
    case TYPE_INT32:
	return bits >= 0x80000000u ? (double) bits - 4294967296.0
		: (double) bits;
    case TYPE_UINT32:
	return (double) bits;
    default: {
	double d;

	memcpy(&d, &bits, sizeof(d));
	return d;
    }
    }
}

void
ReferenceRangedStats(const double *values, int64_t count, int nChans,
	double min[4], double max[4])
{
    for (int c = 0; c < 4; c++) {
	min[c] = INFINITY;
	max[c] = -INFINITY;
    }
    for (int64_t k = 0; k < count; k++) {
	int c = (int) (k % nChans);

	/* NaN and the infinities stay out of the own range. */
	if (!std::isfinite(values[k])) {
	    continue;
	}
	if (values[k] < min[c]) {
	    min[c] = values[k];
	}
	if (values[k] > max[c]) {
	    max[c] = values[k];
	}
    }
}

float
NormalizeRangedSample(double v, double min, double max)
{
    double d = (v - min) / (max - min);
    float f;

    /* Beyond the float range only the sign counts once clamped. */
    if (isnan(d)) {
	return NAN;
    } else if (d > FLT_MAX) {
	f = INFINITY;
    } else if (d < -FLT_MAX) {
	f = -INFINITY;
    } else {
	f = (float) d;
    }
    if (f < 0.0f) {
	f = 0.0f;
    }
    if (f > 1.0f) {
	f = 1.0f;
    }
    return f;
}

void
ReferenceRangedBytes(const double *values, int64_t count, int nChans,
	const double min[4], const double max[4], float gamma,
	const float gammaTable[GAMMA_TABLE_SIZE], unsigned char *out)
{
    for (int64_t k = 0; k < count; k++) {
	int c = (int) (k % nChans);
	float v = NormalizeRangedSample(values[k], min[c], max[c]);

	FloatRowToBytes(&v, 1, gamma, gammaTable, out + k);
    }
}
