/*
 * rangedSamples.h --
 *
 *	Rows of the pixel types ranged in double (int16, int32, uint32,
 *	float64): their samples put into the host's byte order, each
 *	channel's smallest and largest sample in the type's own precision,
 *	and the normalisation of a sample onto 0..1 from its channel's range.
 *	All are plain loops over rows (sample k belongs to channel
 *	k % nChans, a row starting on a pixel).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RANGEDSAMPLES_H
#define VUPRAW_RANGEDSAMPLES_H

#include <stdint.h>

/*
 * A channel range in double, which holds every sample of these types
 * exactly. Before the first sample min is +inf and max -inf.
 */
typedef struct RangedStats {
    double min[4];		/* per channel: the smallest sample */
    double max[4];		/* the largest */
} RangedStats;

/*
 * SwapRangedSamples --
 *	Reverses the bytes of each of count samples of pixelType.
 */

void SwapRangedSamples(unsigned char *samples, int64_t count, int pixelType);

/*
 * InitRangedStats, GatherRangedStats --
 *	Starts the statistics with no sample, and folds count host-order
 *	samples (a whole number of pixels of nChans channels, 1 to 4) into
 *	them. A NaN changes nothing; of -0 and +0 the first met in stored
 *	order counts, as visiting the samples in order gives.
 */

void InitRangedStats(RangedStats *stats);
void GatherRangedStats(const void *samples, int64_t count, int pixelType,
	int nChans, RangedStats *stats);

/*
 * NormalizeRangedRow --
 *	Turns count host-order samples into floats: sample v of channel c
 *	becomes (v - min[c]) / (max[c] - min[c]) in double precision,
 *	clamped to 0..1 and rounded to float (a NaN stays a NaN). Rounding
 *	and clamping commute but for the sign of a zero, which gives the
 *	same byte; clamping first keeps every conversion in range.
 */

void NormalizeRangedRow(const void *samples, int64_t count, int pixelType,
	int nChans, const double min[4], const double max[4], float *out);

#endif /* VUPRAW_RANGEDSAMPLES_H */
