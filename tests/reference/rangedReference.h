/*
 * rangedReference.h --
 *
 *	The mapping of int16, int32, uint32 and float64 samples one sample
 *	at a time, as the format describes it: decode the stored bytes, take
 *	each channel's range in stored order, normalise, then the float
 *	rules. The yardstick for the ranged maps of tonemap/.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RANGEDREFERENCE_H
#define VUPRAW_RANGEDREFERENCE_H

#include "tonemap/toneMap.h"

#include <stdint.h>

/*
 * DecodeRangedSample --
 *	The sample stored at bytes in byteOrder (INTEL or MOTOROLA), put
 *	together byte by byte, as a double.
 */

double DecodeRangedSample(const unsigned char *bytes, int pixelType,
	int byteOrder);

/*
 * ReferenceRangedStats --
 *	Each channel's smallest and largest sample, visiting them in order:
 *	a sample replaces an extreme only when it lies beyond it (so NaN
 *	never does, and the first of -0 and +0 stays). Starts from +inf and
 *	-inf.
 */

void ReferenceRangedStats(const double *values, int64_t count, int nChans,
	double min[4], double max[4]);

/*
 * NormalizeRangedSample --
 *	(v - min) / (max - min) in double, rounded to float, then clamped to
 *	0..1; a NaN stays a NaN.
 */

float NormalizeRangedSample(double v, double min, double max);

/*
 * ReferenceRangedBytes --
 *	The bytes of count decoded samples of nChans channels mapped from
 *	min..max with gamma (and its table).
 */

void ReferenceRangedBytes(const double *values, int64_t count, int nChans,
	const double min[4], const double max[4], float gamma,
	const float gammaTable[GAMMA_TABLE_SIZE], unsigned char *out);

#endif /* VUPRAW_RANGEDREFERENCE_H */
