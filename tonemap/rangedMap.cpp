/*
 * rangedMap.cpp --
 *
 *	The maps of the types ranged in double. Both roads end in the float
 *	map (floatMap.cpp) of the range 0..1, whose rescaling by 1 and 0
 *	leaves a normalised sample as it is: so each byte is the float rules'
 *	byte of the normalised sample, and the fast loops of the float map
 *	(and their checks against the per-sample steps) serve these types
 *	too.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rangedMap.h"
#include "rangedSamples.h"
#include "../format/rawImage.h"
#include "sampleMapRecord.h"

#include "../compat/tclCompat.h"
#include <string.h>

constexpr int INT16_VALUES = 65536;

/*
 * Samples normalised per pass of the float map: a multiple of the block
 * layout's 48 (so every pass starts on a pixel), small enough for the
 * stack.
 */
constexpr int64_t NORMALIZED_RUN = 48 * 64;

struct RangedMap {
    int pixelType;		/* TYPE_INT32, TYPE_UINT32 or TYPE_FLOAT64 */
    int nChans;			/* channels, 1 to 4 */
    double min[4], max[4];	/* the range of each channel */
    SampleMap *floatMap;	/* the float map of 0..1 */
};

/*
 *----------------------------------------------------------------------
 *
 * buildInt16Tables --
 *
 *	Takes a 16-bit map whose table for channel c holds, at the bits u
 *	of a sample, the byte of the sample (int16_t) u: all 65536 values
 *	normalised from the channel's range and mapped by the float map.
 *	Channels of the same range share a table.
 *
 * Results:
 *	The map, or NULL when memory cannot be had.
 *
 *----------------------------------------------------------------------
 */

static SampleMap *
buildInt16Tables(int n, const double min[4], const double max[4],
	const SampleMap *floatMap)
{
    SampleMap *map = (SampleMap *) attemptckalloc(sizeof(SampleMap));
    float *normalized = (float *) attemptckalloc(INT16_VALUES * sizeof(float));
    int16_t *values = (int16_t *) attemptckalloc(INT16_VALUES * sizeof(int16_t));

    if (map != NULL) {
	memset(map, 0, sizeof(SampleMap));
	map->pixelType = TYPE_SHORT;
	map->nChans = n;
	map->tables = (unsigned char *) attemptckalloc(
		(size_t) n * INT16_VALUES);
    }
    if (map == NULL || map->tables == NULL || normalized == NULL
	    || values == NULL) {
	if (map != NULL) {
	    FreeSampleMap(map);
	}
	map = NULL;
    }
    for (int u = 0; values != NULL && u < INT16_VALUES; u++) {
	values[u] = (int16_t) (uint16_t) u;
    }
    for (int c = 0; map != NULL && c < n; c++) {
	unsigned char *table = map->tables + (size_t) c * INT16_VALUES;

	map->shortTable[c] = table;
	for (int d = 0; d < c; d++) {
	    if (min[d] == min[c] && max[d] == max[c]) {
		map->shortTable[c] = map->shortTable[d];
		break;
	    }
	}
	if (map->shortTable[c] != table) {
	    continue;
	}
	NormalizeRangedRow(values, INT16_VALUES, TYPE_INT16, 1,
		&min[c], &max[c], normalized);
	MapFloatRow(floatMap, normalized, INT16_VALUES, table);
    }
    if (normalized != NULL) {
	ckfree((char *) normalized);
    }
    if (values != NULL) {
	ckfree((char *) values);
    }
    return map;
}

/*
 *----------------------------------------------------------------------
 *
 * PrepareRangedMap --
 *
 *	The float map of the range 0..1 for the options' gamma; for int16
 *	samples the tables built through it (the float map is then no
 *	longer needed), for the others a RangedMap that normalises onto it.
 *
 * Results:
 *	The map, or NULL when memory cannot be had or the type or channel
 *	count is not one it serves.
 *
 *----------------------------------------------------------------------
 */

SampleMap *
PrepareRangedMap(int pixelType, int nChans, const double min[4],
	const double max[4], float gamma, bool avx2)
{
    ChannelRange unit;

    if (!rangedInDouble(pixelType) || nChans < 1 || nChans > 4) {
	return NULL;
    }
    StartRange(&unit);
    unit.min[0] = 0.0f;
    unit.max[0] = 1.0f;

    SampleMap *floatMap = PrepareSampleMap(TYPE_FLOAT, 1, &unit, gamma, avx2);

    if (floatMap == NULL || pixelType == TYPE_INT16) {
	SampleMap *tables = floatMap == NULL ? NULL
		: buildInt16Tables(nChans, min, max, floatMap);

	if (floatMap != NULL) {
	    FreeSampleMap(floatMap);
	}
	return tables;
    }

    SampleMap *map = (SampleMap *) attemptckalloc(sizeof(SampleMap));
    RangedMap *ranged = (RangedMap *) attemptckalloc(sizeof(RangedMap));

    if (map == NULL || ranged == NULL) {
	FreeSampleMap(floatMap);
	if (map != NULL) {
	    ckfree((char *) map);
	}
	if (ranged != NULL) {
	    ckfree((char *) ranged);
	}
	return NULL;
    }
    memset(map, 0, sizeof(SampleMap));
    map->pixelType = pixelType;
    map->nChans = nChans;
    map->ranged = ranged;
    ranged->pixelType = pixelType;
    ranged->nChans = nChans;
    ranged->floatMap = floatMap;
    for (int c = 0; c < 4; c++) {
	ranged->min[c] = c < nChans ? min[c] : 0.0;
	ranged->max[c] = c < nChans ? max[c] : 1.0;
    }
    return map;
}

void
FreeRangedMap(RangedMap *map)
{
    FreeSampleMap(map->floatMap);
    ckfree((char *) map);
}

/*
 *----------------------------------------------------------------------
 *
 * MapRangedRow --
 *
 *	Runs of NORMALIZED_RUN samples normalised into floats on the stack,
 *	then mapped by the float map.
 *
 *----------------------------------------------------------------------
 */

void
MapRangedRow(const RangedMap *map, const void *row, int64_t count,
	unsigned char *out)
{
    const unsigned char *samples = (const unsigned char *) row;
    const int size = SampleBytes(map->pixelType);
    float normalized[NORMALIZED_RUN];

    for (int64_t k = 0; k < count; k += NORMALIZED_RUN) {
	int64_t n = count - k < NORMALIZED_RUN ? count - k : NORMALIZED_RUN;

	NormalizeRangedRow(samples + k * size, n, map->pixelType, map->nChans,
		map->min, map->max, normalized);
	MapFloatRow(map->floatMap, normalized, n, out + k);
    }
}
