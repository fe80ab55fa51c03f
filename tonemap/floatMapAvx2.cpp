/*
 * floatMapAvx2.cpp --
 *
 *	The float map's loops built for AVX2 (this file alone is compiled
 *	with -mavx2; still no FMA and no contraction, so every operation
 *	rounds as in the portable loops). Called only where the processor
 *	has AVX2 (FloatMapAvx2Supported).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "sampleMapRecord.h"

namespace {

/* The per-sample steps stay in the portable build: they are rare here. */
inline unsigned char
sampleByte(const SampleMap *map, float s, int j)
{
    return FloatSampleByte(map, s, j);
}

inline unsigned char
tableByte(const SampleMap *map, float s, int j)
{
    return FloatSampleByte(map, s, j);
}

} // namespace

#include "floatMapKernels.h"

void
MapFloatRowAvx2(const SampleMap *map, const float *row, int64_t count,
	unsigned char *out)
{
    mapFloatRow(map, row, count, out);
}
