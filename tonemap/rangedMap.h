/*
 * rangedMap.h --
 *
 *	The map of int16, int32, uint32 and float64 samples to the photo's
 *	8 bits: each sample normalised onto 0..1 from its channel's range in
 *	double precision (rangedSamples.h), and the float rules of the tone
 *	map from there (the gamma table, or v x 255 + 0.5). int16 samples
 *	take one look-up in a table per channel built the same way; the
 *	others are normalised a block at a time into floats that the float
 *	map of the range 0..1 turns into bytes.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RANGEDMAP_H
#define VUPRAW_RANGEDMAP_H

#include "toneMap.h"

#include <stdint.h>

typedef struct RangedMap RangedMap;

/*
 * PrepareRangedMap --
 *	The sample map (toneMap.h) for pixelType (int16, int32, uint32 or
 *	float64), nChans channels (1 to 4) and their final range, with the
 *	options' gamma; avx2 as for float maps. An int16 map is a 16-bit
 *	table map indexed by the samples' bits; the others hold a RangedMap.
 *	NULL when memory cannot be had (no message), and for any other type
 *	or channel count.
 */

SampleMap *PrepareRangedMap(int pixelType, int nChans, const double min[4],
	const double max[4], float gamma, bool avx2);

void FreeRangedMap(RangedMap *map);

/*
 * MapRangedRow --
 *	Converts count host-order samples (a row, or rows, starting on a
 *	pixel) into count bytes. Safe from several threads at once.
 */

void MapRangedRow(const RangedMap *map, const void *row, int64_t count,
	unsigned char *out);

#endif /* VUPRAW_RANGEDMAP_H */
