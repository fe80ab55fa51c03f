/*
 * toneMap.h --
 *
 *	Mapping of samples to the photo's 8 bits: the gamma table, the
 *	mapping range, and per-read sample maps that give, for a stored
 *	(unnormalised) sample of channel c, exactly the byte that normalising
 *	it onto the channel's range and converting it through the gamma table
 *	gives.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_TONEMAP_H
#define VUPRAW_TONEMAP_H

#include "../format/formatOpts.h"

#include <stdint.h>

enum { GAMMA_TABLE_SIZE = 257 };

/*
 * GammaAccepted --
 *	Whether a gamma passes the check: from just above 0.01 to 100.
 */

bool GammaAccepted(float gamma);

/*
 * BuildGammaTable --
 *	Fills the 257-entry table for an accepted gamma, or that of gamma
 *	1.0 for a refused one. Returns whether the gamma was accepted.
 */

bool BuildGammaTable(float gamma, float gammaTable[GAMMA_TABLE_SIZE]);

/*
 * The per-channel range of a read: first the extremes gathered from its
 * samples, then, once SetMapRange has fixed it, the range each channel is
 * mapped from. Each value is one the pixel type's range precision holds
 * (sampleTypes.h): a float32 for byte, short and float samples, so that
 * comparing and mapping them in float32 gives what it always gave.
 */

typedef struct ChannelRange {
    double min[4];		/* lowest sample of each channel */
    double max[4];		/* highest sample of each channel */
} ChannelRange;

/*
 * StartRange --
 *	The range before any sample: the pixel type's starting values
 *	(1e30 and -1e30 in float32, or the infinities) in every channel,
 *	which an image without rows keeps.
 */

void StartRange(ChannelRange *range, int pixelType);

/*
 * FoldRange --
 *	Folds the extremes of part (a later run of the same samples) into
 *	range for nChans channels: a lower minimum or a higher maximum
 *	replaces the one there, so parts folded in their order give what
 *	one pass in order gives.
 */

void FoldRange(ChannelRange *range, const ChannelRange *part, int nChans);

/*
 * SetMapRange --
 *	The range to map per channel: 0..255 with nomap, the options' range
 *	when -min or -max is non-zero, else the gathered statistics. Returns
 *	whether the statistics stay the range.
 */

bool SetMapRange(const FormatOpts *opts, int nChans, ChannelRange *range);

/*
 * A sample map: everything one read needs to turn stored samples into
 * bytes, prepared once after the range is set. Opaque to the driver.
 */

typedef struct SampleMap SampleMap;

/*
 * PrepareSampleMap --
 *	Prepares the map for pixelType, nChans channels, the final range and
 *	the options' gamma, with its gamma table (that of 1.0 for a refused
 *	gamma), on the road the type's row names; with a transfer other than
 *	linear its curve comes between the range and the gamma (float
 *	samples then normalised in double as float64 ones are); histeq
 *	takes the tables its counts give (histEq.h), and is linear without
 *	them. avx2 lets float rows take
 *	the AVX2 loops where the processor has them. Returns NULL when
 *	memory cannot be had (no message), and for a type put as stored or
 *	a channel count outside 1 to 4.
 */

SampleMap *PrepareSampleMap(int pixelType, int nChans,
	const ChannelRange *range, float gamma, bool avx2,
	const struct Transfer *transfer = NULL);

void FreeSampleMap(SampleMap *map);

/*
 * MapSampleRow --
 *	Converts count stored samples of the map's type (host byte order; a
 *	row or rows starting on a pixel, sample k of channel k % nChans)
 *	into count bytes. Safe from several threads at once.
 */

void MapSampleRow(const SampleMap *map, const void *row, int64_t count,
	unsigned char *out);

/*
 * MapPixelType, MapChannels --
 *	The pixel type whose stored samples the map takes, and its channels.
 */

int MapPixelType(const SampleMap *map);
int MapChannels(const SampleMap *map);

#endif /* VUPRAW_TONEMAP_H */
