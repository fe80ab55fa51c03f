/*
 * toneMapReference.h --
 *
 *	The tone mapping one sample at a time, in the order a read takes the
 *	steps: rescale the whole raster in place, then convert each stored
 *	row. Reads use the sample maps of toneMap.h, which give the same
 *	bytes faster; these are the yardstick the unit tests and the
 *	benchmark hold them against.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_TONEMAPREFERENCE_H
#define VUPRAW_TONEMAPREFERENCE_H

#include "tonemap/toneMap.h"

#include <stdint.h>

/*
 * NormalizeShortData, NormalizeFloatData --
 *	Rescale count samples of nChans channels in place (sample k belongs
 *	to channel k % nChans), channel c from chanMin[c] .. chanMax[c] onto
 *	0..65535 (truncated) or 0..1 (NaN kept).
 */

void NormalizeShortData(uint16_t *samples, int64_t count, int nChans,
	const float chanMin[4], const float chanMax[4]);
void NormalizeFloatData(float *samples, int64_t count, int nChans,
	const float chanMin[4], const float chanMax[4]);

/*
 * ShortRowToBytes, FloatRowToBytes --
 *	Convert count normalised samples into count bytes, through the
 *	gamma table unless gamma is exactly 1.0.
 */

void ShortRowToBytes(const uint16_t *row, int64_t count, float gamma,
	const float gammaTable[GAMMA_TABLE_SIZE], unsigned char *out);
void FloatRowToBytes(const float *row, int64_t count, float gamma,
	const float gammaTable[GAMMA_TABLE_SIZE], unsigned char *out);

#endif /* VUPRAW_TONEMAPREFERENCE_H */
