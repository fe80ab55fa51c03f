/*
 * floatMapKernels.h --
 *
 *	The loops of the float map, included by the portable map
 *	(floatMap.cpp) and by the AVX2 one (floatMapAvx2.cpp), which the
 *	compiler builds from the same lines for wider registers: the same
 *	operations in the same order, so the same bytes. Everything here has
 *	internal linkage, so that no function built for AVX2 can stand in for
 *	the portable one. The including file first defines
 *
 *	    unsigned char sampleByte(const SampleMap *map, float s, int j)
 *
 *	the byte of stored sample s at block position j by the per-sample
 *	steps of toneSample.h, and tableByte, the same for a map that uses
 *	the gamma table.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_FLOATMAPKERNELS_H
#define VUPRAW_FLOATMAPKERNELS_H

#include "sampleMapRecord.h"

#include <stdint.h>

namespace {

/*
 *----------------------------------------------------------------------
 *
 * linearBlock --
 *
 *	n (at most SPAN) samples without the gamma table: rescale, clamp to
 *	0..1 with a NaN going to 0 (both give byte 0), and round v × 255 +
 *	0.5 in double. The clamps keep every conversion in range.
 *
 *----------------------------------------------------------------------
 */

inline void
linearBlock(const SampleMap *map, const float *in, unsigned char *out, int n)
{
    for (int j = 0; j < n; j++) {
	float v = in[j] * map->scale[j] + map->offset[j];

	v = v > 0.0f ? v : 0.0f;
	v = v < 1.0f ? v : 1.0f;
	out[j] = (unsigned char) (int) ((double) v * 255.0 + 0.5);
    }
}

/*
 *----------------------------------------------------------------------
 *
 * bucketBlock --
 *
 *	n (at most SPAN) samples through the buckets. A NaN and anything at
 *	or above 1 go to x = 255, anything at or below 0 to x = 0, as in the
 *	per-sample steps; x × 256 is exact, so its integer is the bucket.
 *
 *----------------------------------------------------------------------
 */

inline void
bucketBlock(const SampleMap *map, const float *in, unsigned char *out, int n)
{
    int bucket[SPAN];

    for (int j = 0; j < n; j++) {
	float v = in[j] * map->scale[j] + map->offset[j];

	v = v < 1.0f ? v : 1.0f;
	v = v > 0.0f ? v : 0.0f;

	float x = v * 255.0f;

	bucket[j] = (int) (x * 256.0f);
    }
    for (int j = 0; j < n; j++) {
	unsigned byte = map->buckets[bucket[j]];

	if (byte == UNSURE) {
	    byte = tableByte(map, in[j], j);
	}
	out[j] = (unsigned char) byte;
    }
}

/*
 * stepBlock --
 *	n samples by the per-sample steps alone: the gamma table has entries
 *	outside 0..1, for which the buckets' slack does not hold.
 */

inline void
stepBlock(const SampleMap *map, const float *in, unsigned char *out, int n)
{
    for (int j = 0; j < n; j++) {
	out[j] = sampleByte(map, in[j], j);
    }
}

/*
 *----------------------------------------------------------------------
 *
 * mapFloatRow --
 *
 *	Whole blocks first, then the rest; a row starts on a pixel, so the
 *	block layout of scale and offset fits every block.
 *
 *----------------------------------------------------------------------
 */

template <void (*block)(const SampleMap *, const float *, unsigned char *,
	int)>
void
mapBlocks(const SampleMap *map, const float *row, int64_t count,
	unsigned char *out)
{
    int64_t k = 0;

    for (; k + SPAN <= count; k += SPAN) {
	block(map, row + k, out + k, SPAN);
    }
    if (k < count) {
	block(map, row + k, out + k, (int) (count - k));
    }
}

void
mapFloatRow(const SampleMap *map, const float *row, int64_t count,
	unsigned char *out)
{
    if (!map->useTable) {
	mapBlocks<linearBlock>(map, row, count, out);
    } else if (map->buckets != NULL) {
	mapBlocks<bucketBlock>(map, row, count, out);
    } else {
	mapBlocks<stepBlock>(map, row, count, out);
    }
}

} // namespace

#endif /* VUPRAW_FLOATMAPKERNELS_H */
