/*
 * toneMap.cpp --
 *
 *	The gamma table and the mapping range of a read.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "toneMap.h"

#include <math.h>

/*
 *----------------------------------------------------------------------
 *
 * BuildGammaTable --
 *
 *	Entry i (0..255) is (i / 255) ^ (1 / gamma), entry 256 is 1.0 so
 *	that interpolation at entry 255 may read one further. A gamma below
 *	0.01 (compared in double, so the float 0.01 itself is refused) or
 *	above 100, or a NaN, is refused: the table of gamma 1.0 is filled in
 *	its place (the caller prints the message).
 *
 * Results:
 *	Whether the gamma was accepted.
 *
 *----------------------------------------------------------------------
 */

bool
GammaAccepted(float gamma)
{
    return !((double) gamma < 0.01 || gamma > 100.0f) && !isnan(gamma);
}

bool
BuildGammaTable(float gamma, float gammaTable[GAMMA_TABLE_SIZE])
{
    bool accepted = GammaAccepted(gamma);

    if (!accepted) {
	gamma = 1.0f;
    }

    double power = 1.0 / (double) gamma;

    for (int i = 0; i < 256; i++) {
	float t = (float) i / 255.0f;

	gammaTable[i] = (float) pow((double) t, power);
    }
    gammaTable[256] = 1.0f;
    return accepted;
}

void
StartRange(ChannelRange *range)
{
    for (int c = 0; c < 4; c++) {
	range->min[c] = 1e30f;
	range->max[c] = -1e30f;
    }
}

/*
 *----------------------------------------------------------------------
 *
 * SetMapRange --
 *
 *	Fixes the range each channel is mapped from: 0..255 with nomap; the
 *	options' -min..-max when either is non-zero (-0.0 counts as zero, a
 *	NaN as non-zero); otherwise the gathered statistics stay.
 *
 * Results:
 *	True when the gathered statistics stay the range.
 *
 * Side effects:
 *	Changes the first nChans entries (at most 4) of the range.
 *
 *----------------------------------------------------------------------
 */

bool
SetMapRange(const FormatOpts *opts, int nChans, ChannelRange *range)
{
    float *chanMin = range->min, *chanMax = range->max;

    int n = nChans < 4 ? nChans : 4;

    if (opts->nomap) {
	for (int c = 0; c < n; c++) {
	    chanMin[c] = 0.0f;
	    chanMax[c] = 255.0f;
	}
    } else if (opts->minVal != 0.0f || opts->maxVal != 0.0f) {
	for (int c = 0; c < n; c++) {
	    chanMin[c] = opts->minVal;
	    chanMax[c] = opts->maxVal;
	}
    } else {
	return true;
    }
    return false;
}
