/*
 * sampleMapRecord.h --
 *
 *	The inside of a sample map and the builders of its roads, shared by
 *	the entry points (sampleMap.cpp), the record (sampleMapRecord.cpp),
 *	the 16-bit tables (shortMap.cpp), the float map (floatMap.cpp) and
 *	the maps of samples normalised in double (normalizedMap.cpp).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_SAMPLEMAPRECORD_H
#define VUPRAW_SAMPLEMAPRECORD_H

#include "toneMap.h"
#include "toneSample.h"
#include "transfer.h"
#include "../format/sampleTypes.h"

#include <stdint.h>

/*
 * Samples per block. A multiple of 12, so that sample j of a block that
 * starts on a pixel belongs to channel j % N for every N from 1 to 4, and
 * scale and offset can be laid out once per block position.
 */

enum { SPAN = 48 };

/*
 * Float buckets: x = v × 255 (v the normalised sample) cut into 1/256
 * steps, 255 × 256 + 1 of them (the last holds x = 255 alone). A bucket
 * holds the byte every x in it gives, or UNSURE when a byte boundary
 * lies within its reach.
 */

enum { FLOAT_BUCKETS = 255 * 256 + 1, UNSURE = 0x100 };

struct SampleMap {
    int pixelType;		/* the type of the samples it maps */
    MapRoad road;		/* how: the type's road, or MAP_FLOAT for
				 * the float map of 0..1 of a normalised one */
    int nChans;			/* channels, 1 to 4 */
    bool useTable;		/* gamma is not exactly 1.0 */
    float scale[SPAN];		/* scale of the channel of block sample j */
    float offset[SPAN];		/* offset of the same */
    float gammaTable[GAMMA_TABLE_SIZE];	/* the read's gamma table */
    const unsigned char *shortTable[4];	/* 16-bit sample bits -> byte */
    unsigned char *tables;	/* block holding the short tables */
    uint16_t *buckets;		/* float buckets, or NULL: no shortcut */
    bool avx2;			/* float rows go through the AVX2 loops */
    double min[4], max[4];	/* MAP_NORMALIZED, MAP_BINNED: each
				 * channel's range */
    double binScale[4];		/* MAP_BINNED: bins per unit of sample */
    SampleMap *unitMap;		/* MAP_NORMALIZED: the float map of 0..1
				 * the normalised samples go through */
    Transfer transfer;		/* the curve after the range (linear: none);
				 * float samples then take MAP_NORMALIZED */
    TransferSteps steps;	/* MAP_NORMALIZED with a curve: its bytes */
};

/*
 * NewSampleMap --
 *	A zeroed map of pixelType on road for nChans channels with the
 *	options' gamma table; avx2 is kept for a road through the float map
 *	on a processor that has AVX2. NULL when memory cannot be had.
 */

SampleMap *NewSampleMap(int pixelType, MapRoad road, int nChans, float gamma,
	bool avx2);

/*
 * PrepareShortTables --
 *	The 16-bit road: scale and offset from lo..hi (float32) and one byte
 *	table per distinct channel range. False when memory cannot be had.
 */

bool PrepareShortTables(SampleMap *map, const float lo[4], const float hi[4]);

/*
 * PrepareFloatMap --
 *	The float road: scale and offset from lo..hi (float32), laid out per
 *	block position, and the buckets. False when memory cannot be had.
 */

bool PrepareFloatMap(SampleMap *map, const float lo[4], const float hi[4]);

/*
 * PrepareNormalizedMap --
 *	The roads in double: the float map of 0..1 for the map's gamma, and
 *	on MAP_NORMALIZED_TABLE the byte tables built through it (the float
 *	map then freed). False when memory cannot be had.
 */

bool PrepareNormalizedMap(SampleMap *map, const double lo[4],
	const double hi[4]);

/*
 * PrepareEqMap --
 *	The tables of an equalised map (-transfer histeq) from the counts of
 *	its samples: 16-bit ones into the short tables, wider ones into one
 *	table of cell bytes per channel (MAP_BINNED). False when memory
 *	cannot be had.
 */

bool PrepareEqMap(SampleMap *map, const struct EqCounts *eq);

/*
 * TransferByte --
 *	The byte of a normalised sample v of a MAP_NORMALIZED map with a
 *	curve, by the per-sample arithmetic: the curve, then the float map
 *	of 0..1. The steps give the same bytes faster.
 */

unsigned char TransferByte(const SampleMap *map, float v);

/*
 * NormalizeSamples --
 *	count host-order samples of pixelType (a run starting on a pixel of
 *	nChans channels) normalised onto 0..1 from the channels' ranges in
 *	double, clamped and rounded to float (a NaN stays a NaN), into out.
 */

void NormalizeSamples(int pixelType, const void *samples, int64_t count,
	int nChans, const double min[4], const double max[4], float *out);

/*
 * MapShortRow, MapFloatRow, MapNormalizedRow --
 *	The rows of each road (see MapSampleRow): by the tables of 16-bit
 *	sample bits, the float map, and normalised runs through the float
 *	map of 0..1.
 */

void MapShortRow(const SampleMap *map, const uint16_t *row, int64_t count,
	unsigned char *out);
void MapFloatRow(const SampleMap *map, const float *row, int64_t count,
	unsigned char *out);
void MapNormalizedRow(const SampleMap *map, const void *row, int64_t count,
	unsigned char *out);

/*
 * MapBinnedRow --
 *	The rows of MAP_BINNED: each sample's cell (eqCell) looked up in its
 *	channel's table.
 */

void MapBinnedRow(const SampleMap *map, const void *row, int64_t count,
	unsigned char *out);

/*
 * PrepareFloatBuckets --
 *	Takes and fills map->buckets when the gamma table is used and every
 *	entry lies in 0..1; leaves it NULL otherwise. False when memory
 *	cannot be had.
 */

bool PrepareFloatBuckets(SampleMap *map);

/*
 * bucketByte --
 *	The byte of a normalised sample v in 0..1 (no NaN) through the
 *	buckets, which must be there: x × 256 is exact, so its integer is
 *	the bucket of x = v × 255; an unsure bucket defers to the per-sample
 *	step.
 */

inline unsigned char
bucketByte(const SampleMap *map, float v)
{
    float x = v * 255.0f;
    unsigned byte = map->buckets[(int) (x * 256.0f)];

    return byte == UNSURE ? gammaByte(v, map->gammaTable)
	    : (unsigned char) byte;
}

/*
 * The float map's two builds of the same loops, for tests and the
 * benchmarks; MapFloatRow picks one by map->avx2, set when the map is
 * prepared with AVX2 allowed on a processor that has it
 * (FloatMapAvx2Supported). MapFloatRowAvx2 needs AVX2. FloatSampleByte
 * is the per-sample road of a stored float sample at block position j.
 */

bool FloatMapAvx2Supported();
void MapFloatRowPortable(const SampleMap *map, const float *row,
	int64_t count, unsigned char *out);
void MapFloatRowAvx2(const SampleMap *map, const float *row, int64_t count,
	unsigned char *out);
unsigned char FloatSampleByte(const SampleMap *map, float s, int j);

#endif /* VUPRAW_SAMPLEMAPRECORD_H */
