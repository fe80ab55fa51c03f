/*
 * toneMapReference.cpp --
 *
 *	Straightforward normalisers and row converters, one sample at a time.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "toneMapReference.h"
#include "tonemap/toneSample.h"

/*
 * normalizeRaster --
 *	Shared body of the normalisers: scale and offset per channel, then
 *	every sample of the raster through normalize in stored order.
 */

template <typename T, typename ScaleProc, typename SampleProc>
static void
normalizeRaster(T *data, int64_t count, int nChans, const float chanMin[4],
	const float chanMax[4], ScaleProc scaleOf, SampleProc normalize)
{
    float scale[4], offset[4];

    if (nChans < 1 || nChans > 4) {
	return;
    }
    for (int c = 0; c < nChans; c++) {
	scaleOf(chanMin[c], chanMax[c], &scale[c], &offset[c]);
    }
    for (int64_t k = 0; k < count; k++) {
	int c = (int) (k % nChans);

	data[k] = normalize(data[k], scale[c], offset[c]);
    }
}

/*
 *----------------------------------------------------------------------
 *
 * NormalizeShortData --
 *
 *	Scale and offset per channel in single precision, then every sample
 *	u becomes u × scale + offset, clamped to 0..65535 and truncated; a
 *	NaN (an empty range gives one) becomes 0. Channel counts outside
 *	1..4 leave the raster alone.
 *
 * Side effects:
 *	Rewrites the count samples.
 *
 *----------------------------------------------------------------------
 */

void
NormalizeShortData(uint16_t *samples, int64_t count, int nChans,
	const float chanMin[4], const float chanMax[4])
{
    normalizeRaster(samples, count, nChans, chanMin, chanMax, shortScale,
	    normalizeShortSample);
}

/*
 *----------------------------------------------------------------------
 *
 * NormalizeFloatData --
 *
 *	As NormalizeShortData, onto 0..1; a NaN stays a NaN.
 *
 * Side effects:
 *	Rewrites the count samples.
 *
 *----------------------------------------------------------------------
 */

void
NormalizeFloatData(float *samples, int64_t count, int nChans,
	const float chanMin[4], const float chanMax[4])
{
    normalizeRaster(samples, count, nChans, chanMin, chanMax, floatScale,
	    normalizeFloatSample);
}

/*
 *----------------------------------------------------------------------
 *
 * ShortRowToBytes, FloatRowToBytes --
 *
 *	One byte per normalised sample, in order.
 *
 * Side effects:
 *	Writes count bytes to out.
 *
 *----------------------------------------------------------------------
 */

void
ShortRowToBytes(const uint16_t *row, int64_t count, float gamma,
	const float gammaTable[GAMMA_TABLE_SIZE], unsigned char *out)
{
    bool useTable = usesGammaTable(gamma);

    for (int64_t k = 0; k < count; k++) {
	out[k] = shortByte(row[k], useTable, gammaTable);
    }
}

void
FloatRowToBytes(const float *row, int64_t count, float gamma,
	const float gammaTable[GAMMA_TABLE_SIZE], unsigned char *out)
{
    bool useTable = usesGammaTable(gamma);

    for (int64_t k = 0; k < count; k++) {
	out[k] = floatByte(row[k], useTable, gammaTable);
    }
}
