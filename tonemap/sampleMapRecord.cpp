/*
 * sampleMapRecord.cpp --
 *
 *	A sample map's record made and freed, whatever its road.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "sampleMapRecord.h"

#include "../compat/tclCompat.h"
#include <string.h>

SampleMap *
NewSampleMap(int pixelType, MapRoad road, int nChans, float gamma, bool avx2)
{
    SampleMap *map = (SampleMap *) attemptckalloc(sizeof(SampleMap));

    if (map == NULL) {
	return NULL;
    }
    memset(map, 0, sizeof(SampleMap));
    map->pixelType = pixelType;
    map->road = road;
    map->nChans = nChans;
    map->useTable = usesGammaTable(gamma);
    map->avx2 = avx2 && road != MAP_AS_STORED && road != MAP_SHORT_TABLE
	    && FloatMapAvx2Supported();
    BuildGammaTable(gamma, map->gammaTable);
    return map;
}

void
FreeSampleMap(SampleMap *map)
{
    if (map->tables != NULL) {
	ckfree((char *) map->tables);
    }
    if (map->buckets != NULL) {
	ckfree((char *) map->buckets);
    }
    if (map->unitMap != NULL) {
	FreeSampleMap(map->unitMap);
    }
    ckfree((char *) map);
}
