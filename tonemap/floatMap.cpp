/*
 * floatMap.cpp --
 *
 *	The float half of the sample maps. Samples are rescaled in fixed
 *	blocks that the compiler vectorises (floatMapKernels.h). Without the
 *	gamma table the byte follows in the same pass. With it, the rescaled
 *	sample picks a bucket that already holds its byte; the few samples
 *	whose bucket is unsure take the per-sample steps of toneSample.h.
 *	Either way the bytes are those of the per-sample steps. Where the
 *	processor has AVX2 the same loops built for it run instead.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "sampleMapRecord.h"
#include "toneSample.h"

#include "../compat/tclCompat.h"
#include "../platform/system.h"

static_assert(FLOAT_BUCKETS * (int64_t) sizeof(uint16_t) <= VUP_ALLOC_MAX,
	"float buckets fit one allocation");

/*
 * How far the interpolation of the per-sample steps may be from the exact
 * line between two table entries in 0..1: its roundings (a double product
 * and sum, a float product, the float result) stay below 2 × 2^-24; the
 * margin is kept about eight times wider.
 */

static const double INTERPOLATION_SLACK = 1e-6;

/*
 * byteOfLevel --
 *	The byte of an interpolated value y, as the per-sample steps round it,
 *	for y within the slack of 0..1 (so the conversion is in range). Never
 *	decreases as y grows.
 */

static inline int
byteOfLevel(double y)
{
    return (int) (y * 255.0 + 0.5);
}

/*
 * bucketOf --
 *	The entry of a bucket whose levels run from a to z: their byte, or
 *	UNSURE when the two ends, widened by the slack, differ.
 */

static inline uint16_t
bucketOf(double a, double z)
{
    double low = (a < z ? a : z) - INTERPOLATION_SLACK;
    double high = (a < z ? z : a) + INTERPOLATION_SLACK;
    int byte = byteOfLevel(low);

    return byte == byteOfLevel(high) ? (uint16_t) byte : (uint16_t) UNSURE;
}

/*
 *----------------------------------------------------------------------
 *
 * PrepareFloatBuckets --
 *
 *	For bucket 256 i + step, x runs over i + [step, step + 1) / 256,
 *	so the interpolation runs along the line from entry i to entry i + 1
 *	over that stretch, and every x in the bucket gives the byte its two
 *	ends agree on. The last bucket holds x = 255 alone. Entries outside
 *	0..1 (a NaN gamma fills NaNs) leave the map without buckets.
 *
 * Results:
 *	False when memory cannot be had.
 *
 * Side effects:
 *	Sets map->buckets (or leaves it NULL).
 *
 *----------------------------------------------------------------------
 */

bool
PrepareFloatBuckets(SampleMap *map)
{
    const float *table = map->gammaTable;

    if (!map->useTable) {
	return true;
    }
    for (int i = 0; i < GAMMA_TABLE_SIZE; i++) {
	if (!(table[i] >= 0.0f && table[i] <= 1.0f)) {
	    return true;
	}
    }

    map->buckets = (uint16_t *) attemptckalloc(
	    FLOAT_BUCKETS * sizeof(uint16_t));
    if (map->buckets == NULL) {
	return false;
    }
    for (int i = 0; i < 255; i++) {
	double lower = table[i], rise = (double) table[i + 1] - lower;
	uint16_t *bucket = map->buckets + 256 * i;

	for (int step = 0; step < 256; step++) {
	    double from = step * (1.0 / 256.0);

	    bucket[step] = bucketOf(lower + from * rise,
		    lower + (from + 1.0 / 256.0) * rise);
	}
    }
    map->buckets[FLOAT_BUCKETS - 1] = bucketOf(table[255], table[255]);
    return true;
}

/*
 *----------------------------------------------------------------------
 *
 * PrepareFloatMap --
 *
 *	Scale and offset per channel onto 0..1 in float32, laid out per
 *	block position, and the buckets.
 *
 * Results:
 *	False when memory cannot be had.
 *
 *----------------------------------------------------------------------
 */

bool
PrepareFloatMap(SampleMap *map, const float lo[4], const float hi[4])
{
    float scale[4], offset[4];

    for (int c = 0; c < map->nChans; c++) {
	floatScale(lo[c], hi[c], &scale[c], &offset[c]);
    }
    for (int j = 0; j < SPAN; j++) {
	map->scale[j] = scale[j % map->nChans];
	map->offset[j] = offset[j % map->nChans];
    }
    return PrepareFloatBuckets(map);
}

/*
 * FloatSampleByte --
 *	The byte of stored sample s at block position j by the per-sample
 *	steps: the AVX2 map's way to them, built without AVX2.
 */

unsigned char
FloatSampleByte(const SampleMap *map, float s, int j)
{
    float v = normalizeFloatSample(s, map->scale[j], map->offset[j]);

    return floatByte(v, map->useTable, map->gammaTable);
}

namespace {

inline unsigned char
sampleByte(const SampleMap *map, float s, int j)
{
    float v = normalizeFloatSample(s, map->scale[j], map->offset[j]);

    return floatByte(v, map->useTable, map->gammaTable);
}

/* The same with the gamma table, which the buckets imply. */
inline unsigned char
tableByte(const SampleMap *map, float s, int j)
{
    float v = normalizeFloatSample(s, map->scale[j], map->offset[j]);

    return gammaByte(v, map->gammaTable);
}

} // namespace

#include "floatMapKernels.h"

/*
 *----------------------------------------------------------------------
 *
 * FloatMapAvx2Supported --
 *
 *	Whether the processor has AVX2, which the AVX2 float loops need.
 *
 *----------------------------------------------------------------------
 */

bool
FloatMapAvx2Supported()
{
    return SystemHasAvx2();
}

void
MapFloatRowPortable(const SampleMap *map, const float *row, int64_t count,
	unsigned char *out)
{
    mapFloatRow(map, row, count, out);
}

void
MapFloatRow(const SampleMap *map, const float *row, int64_t count,
	unsigned char *out)
{
#if defined(__x86_64__) || defined(__i386__)
    if (map->avx2) {
	MapFloatRowAvx2(map, row, count, out);
	return;
    }
#endif
    mapFloatRow(map, row, count, out);
}
