/*
 * toneMap.cpp --
 *
 *	The gamma table and the mapping range of a read.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "toneMap.h"
#include "../format/sampleTypes.h"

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
StartRange(ChannelRange *range, int pixelType)
{
    const SampleType &type = SampleTypeOf(pixelType);

    for (int c = 0; c < 4; c++) {
	range->min[c] = type.noLow;
	range->max[c] = type.noHigh;
    }
}

/*
 * The values folded are ones the type's precision holds, so comparing them
 * in double decides as comparing them in that precision does.
 */

void
FoldRange(ChannelRange *range, const ChannelRange *part, int nChans)
{
    for (int c = 0; c < nChans && c < 4; c++) {
	range->min[c] = part->min[c] < range->min[c] ? part->min[c]
		: range->min[c];
	range->max[c] = part->max[c] > range->max[c] ? part->max[c]
		: range->max[c];
    }
}

/*
 *----------------------------------------------------------------------
 *
 * SetMapRange --
 *
 *	Fixes the range each channel is mapped from: 0..255 with nomap; the
 *	pairs of -eachrange where given; the options' -min..-max when either
 *	is non-zero (-0.0 counts as zero, a NaN as non-zero); otherwise the
 *	gathered statistics stay. All are float32 values, which every type's
 *	precision holds.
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
    int n = nChans < 4 ? nChans : 4;

    if (opts->nomap) {
	for (int c = 0; c < n; c++) {
	    range->min[c] = 0.0;
	    range->max[c] = 255.0;
	}
    } else if (opts->eachGiven) {
	for (int c = 0; c < n; c++) {
	    range->min[c] = (double) opts->eachMin[c];
	    range->max[c] = (double) opts->eachMax[c];
	}
    } else if (opts->minVal != 0.0f || opts->maxVal != 0.0f) {
	for (int c = 0; c < n; c++) {
	    range->min[c] = (double) opts->minVal;
	    range->max[c] = (double) opts->maxVal;
	}
    } else {
	return true;
    }
    return false;
}
