/*
 * toneSample.h --
 *
 *	The tone mapping of one sample, step by step: the per-channel scale
 *	and offset, the rescaling of a stored sample, and its conversion to a
 *	byte with or without the gamma table. Every step rounds where it is
 *	written to round: float expressions stay float, double ones double,
 *	and no multiply-add is fused (the library is built with
 *	-ffp-contract=off). The straightforward converters and the 16-bit
 *	tables of the sample maps are both built from these.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_TONESAMPLE_H
#define VUPRAW_TONESAMPLE_H

#include "toneMap.h"

#include <float.h>
#include <stdint.h>
#include <cmath>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "tone mapping needs float arithmetic rounded to float (SSE, not x87)"
#endif

/*
 * byteOfDouble --
 *	The integer of d truncated toward zero, a NaN giving 0, clamped to
 *	0..255. Clamps before converting, so no conversion is out of range.
 */

inline unsigned char
byteOfDouble(double d)
{
    if (!(d > 0.0)) {
	return 0;
    }
    if (d >= 255.0) {
	return 255;
    }
    return (unsigned char) (int) d;
}

/*
 * shortScale, floatScale --
 *	Scale and offset that move the range lo..hi onto 0..65535 or 0..1.
 *	An empty range gives an infinite scale, as IEEE division does.
 */

inline void
shortScale(float lo, float hi, float *scale, float *offset)
{
    *scale = 65535.0f / (hi - lo);
    *offset = 0.0f - lo * *scale;
}

inline void
floatScale(float lo, float hi, float *scale, float *offset)
{
    *scale = 1.0f / (hi - lo);
    *offset = 0.0f - lo * *scale;
}

/*
 * normalizeShortSample --
 *	A stored 16-bit sample rescaled onto 0..65535 and truncated; values
 *	below 0 and NaN give 0, values above 65535 give 65535.
 */

inline uint16_t
normalizeShortSample(uint16_t u, float scale, float offset)
{
    float v = (float) u * scale + offset;

    if (!(v >= 0.0f)) {
	return 0;
    }
    if (v > 65535.0f) {
	return 65535;
    }
    return (uint16_t) v;
}

/*
 * normalizeFloatSample --
 *	A stored float sample rescaled onto 0..1 and clamped there; a NaN
 *	stays a NaN.
 */

inline float
normalizeFloatSample(float s, float scale, float offset)
{
    float v = s * scale + offset;

    if (v < 0.0f) {
	v = 0.0f;
    }
    if (v > 1.0f) {
	v = 1.0f;
    }
    return v;
}

/*
 * gammaByte --
 *	A normalised sample through the gamma table: linear interpolation
 *	between the two entries around v × 255, then rounding to a byte. At
 *	v >= 1 and for a NaN the last entry is read with weight 0.
 */

inline unsigned char
gammaByte(float v, const float gammaTable[GAMMA_TABLE_SIZE])
{
    float x;

    if (v >= 1.0f || std::isnan(v)) {
	x = 255.0f;
    } else if (v < 0.0f) {
	x = 0.0f;
    } else {
	x = v * 255.0f;
    }

    int i = (int) x;
    float f = x - (float) i;
    float y = (float) ((double) gammaTable[i] * (1.0 - (double) f)
	    + (double) (f * gammaTable[i + 1]));

    return byteOfDouble((double) y * 255.0 + 0.5);
}

/*
 * shortByte, floatByte --
 *	The byte of a normalised sample. Without the table a 16-bit sample
 *	gives its high-order byte and a float one is rounded from v × 255.
 */

inline unsigned char
shortByte(uint16_t n, bool useTable, const float gammaTable[GAMMA_TABLE_SIZE])
{
    if (!useTable) {
	return (unsigned char) (n / 256);
    }
    return gammaByte((float) ((double) n / 65535.0), gammaTable);
}

inline unsigned char
floatByte(float v, bool useTable, const float gammaTable[GAMMA_TABLE_SIZE])
{
    if (!useTable) {
	return byteOfDouble((double) v * 255.0 + 0.5);
    }
    return gammaByte(v, gammaTable);
}

/*
 * usesGammaTable --
 *	The table is used for every gamma but exactly 1.0.
 */

inline bool
usesGammaTable(float gamma)
{
    return gamma != 1.0f;
}

#endif /* VUPRAW_TONESAMPLE_H */
