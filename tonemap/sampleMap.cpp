/*
 * sampleMap.cpp --
 *
 *	The entry points of the sample maps: a map prepared on the road its
 *	type's row names (sampleTypes.h), and its rows mapped by that road.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "histEq.h"
#include "sampleMapRecord.h"

/*
 *----------------------------------------------------------------------
 *
 * PrepareSampleMap --
 *
 *	See toneMap.h. The float32 roads take the range as float32, which
 *	holds it exactly; the normalised ones take it in double.
 *
 * Results:
 *	The map, or NULL when memory cannot be had or the type or channel
 *	count is not one a map serves.
 *
 *----------------------------------------------------------------------
 */

SampleMap *
PrepareSampleMap(int pixelType, int nChans, const ChannelRange *range,
	float gamma, bool avx2, const Transfer *transfer)
{
    const SampleType &type = SampleTypeOf(pixelType);
    /* Equalised samples take tables made from their counts: 16-bit ones
     * on their own road, wider ones by bin. */
    const bool equalised = transfer != NULL
	    && transfer->kind == TRANSFER_HISTEQ && transfer->counts != NULL;
    const bool curved = transfer != NULL
	    && transfer->kind != TRANSFER_LINEAR
	    && transfer->kind != TRANSFER_HISTEQ;
    /* A curve needs the normalised value of each float sample. */
    const MapRoad road = equalised ? (type.bytes == 2 ? type.map : MAP_BINNED)
	    : curved && type.map == MAP_FLOAT ? MAP_NORMALIZED : type.map;

    if (type.map == MAP_AS_STORED || nChans < 1 || nChans > 4) {
	return NULL;
    }

    SampleMap *map = NewSampleMap(pixelType, road, nChans, gamma, avx2);
    float lo[4], hi[4];
    bool ready;

    if (map == NULL) {
	return NULL;
    }
    if (curved) {
	map->transfer = *transfer;
    }
    for (int c = 0; c < 4; c++) {
	lo[c] = (float) range->min[c];
	hi[c] = (float) range->max[c];
    }
    switch (equalised ? MAP_BINNED : road) {
    case MAP_BINNED:
	ready = PrepareEqMap(map, transfer->counts);
	break;
    case MAP_SHORT_TABLE:
	ready = PrepareShortTables(map, lo, hi);
	break;
    case MAP_FLOAT:
	ready = PrepareFloatMap(map, lo, hi);
	break;
    default:
	ready = PrepareNormalizedMap(map, range->min, range->max);
	break;
    }
    if (!ready) {
	FreeSampleMap(map);
	return NULL;
    }
    return map;
}

/*
 *----------------------------------------------------------------------
 *
 * MapSampleRow, MapPixelType, MapChannels --
 *
 *	The rows of the map's road, and the type and channels it maps.
 *
 *----------------------------------------------------------------------
 */

void
MapSampleRow(const SampleMap *map, const void *row, int64_t count,
	unsigned char *out)
{
    switch (map->road) {
    case MAP_SHORT_TABLE:
    case MAP_NORMALIZED_TABLE:
	MapShortRow(map, (const uint16_t *) row, count, out);
	break;
    case MAP_FLOAT:
	MapFloatRow(map, (const float *) row, count, out);
	break;
    case MAP_BINNED:
	MapBinnedRow(map, row, count, out);
	break;
    default:
	MapNormalizedRow(map, row, count, out);
	break;
    }
}

int
MapPixelType(const SampleMap *map)
{
    return map->pixelType;
}

int
MapChannels(const SampleMap *map)
{
    return map->nChans;
}
