/*
 * normalizedMap.cpp --
 *
 *	The roads of the types ranged in double: each sample normalised onto
 *	0..1 from its channel's range in double precision, clamped, rounded
 *	to float, and mapped by the float map of the range 0..1, whose
 *	rescaling by 1 and 0 leaves a normalised sample as it is. So each byte
 *	is the float rules' byte of the normalised sample, and the fast loops
 *	of the float map (and their checks against the per-sample steps)
 *	serve these types too. 16-bit samples take one look-up in a table
 *	per channel built the same way over all their 65536 values.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "sampleMapRecord.h"

#include "../compat/tclCompat.h"
#include <string.h>

namespace {

constexpr int SHORT_VALUES = 65536;

/*
 * Samples normalised per pass of the float map: a multiple of the block
 * layout's SPAN (so every pass starts on a pixel), small enough for the
 * stack.
 */
constexpr int64_t NORMALIZED_RUN = SPAN * 64;

/*
 *----------------------------------------------------------------------
 *
 * normalize --
 *
 *	(v - min) / span per sample, span = max - min of its channel, both
 *	laid out per block position; clamped in double (a NaN passes both
 *	tests) and rounded to float. Rounding and clamping commute but for
 *	the sign of a zero, which gives the same byte; clamping first keeps
 *	every conversion in range.
 *
 *----------------------------------------------------------------------
 */

template <typename T>
void
normalize(const T *s, int64_t count, const double lo[SPAN],
	const double span[SPAN], float *out)
{
    int64_t k = 0;

    for (; k + SPAN <= count; k += SPAN) {
	for (int j = 0; j < SPAN; j++) {
	    double d = ((double) s[k + j] - lo[j]) / span[j];

	    d = d < 0.0 ? 0.0 : d;
	    d = d > 1.0 ? 1.0 : d;
	    out[k + j] = (float) d;
	}
    }
    for (int j = 0; k < count; k++, j++) {
	double d = ((double) s[k] - lo[j]) / span[j];

	d = d < 0.0 ? 0.0 : d;
	d = d > 1.0 ? 1.0 : d;
	out[k] = (float) d;
    }
}

} // namespace

void
NormalizeSamples(int pixelType, const void *samples, int64_t count,
	int nChans, const double min[4], const double max[4], float *out)
{
    const SampleType &type = SampleTypeOf(pixelType);
    double lo[SPAN], span[SPAN];

    if (nChans < 1 || nChans > 4) {
	return;
    }
    for (int j = 0; j < SPAN; j++) {
	lo[j] = min[j % nChans];
	span[j] = max[j % nChans] - min[j % nChans];
    }
    WithSampleValue(type, [&](auto sample) {
	using T = decltype(sample);

	normalize((const T *) samples, count, lo, span, out);
    });
}

namespace {

/*
 *----------------------------------------------------------------------
 *
 * buildTables --
 *
 *	The table of channel c holds, at the bits u of a 16-bit sample, the
 *	byte of that sample: all 65536 values normalised from the channel's
 *	range and mapped by the float map. Channels of the same range share
 *	a table.
 *
 * Results:
 *	False when memory cannot be had.
 *
 *----------------------------------------------------------------------
 */

bool
buildTables(SampleMap *map, const double min[4], const double max[4])
{
    const int n = map->nChans;
    float *normalized = (float *) attemptckalloc(SHORT_VALUES * sizeof(float));
    uint16_t *values = (uint16_t *) attemptckalloc(
	    SHORT_VALUES * sizeof(uint16_t));
    bool ok = normalized != NULL && values != NULL;

    if (ok) {
	map->tables = (unsigned char *) attemptckalloc(
		(size_t) n * SHORT_VALUES);
	ok = map->tables != NULL;
    }
    for (int u = 0; ok && u < SHORT_VALUES; u++) {
	values[u] = (uint16_t) u;
    }
    for (int c = 0; ok && c < n; c++) {
	unsigned char *table = map->tables + (size_t) c * SHORT_VALUES;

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
	NormalizeSamples(map->pixelType, values, SHORT_VALUES, 1, &min[c],
		&max[c], normalized);
	ApplyTransfer(map->transfer, normalized, SHORT_VALUES);
	MapFloatRow(map->unitMap, normalized, SHORT_VALUES, table);
    }
    if (normalized != NULL) {
	ckfree((char *) normalized);
    }
    if (values != NULL) {
	ckfree((char *) values);
    }
    return ok;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * PrepareNormalizedMap --
 *
 *	The float map of the range 0..1 for the map's gamma; on the table
 *	road the tables built through it (the float map is then no longer
 *	needed), else the channels' ranges that normalise onto it.
 *
 * Results:
 *	False when memory cannot be had.
 *
 *----------------------------------------------------------------------
 */

unsigned char
TransferByte(const SampleMap *map, float v)
{
    return FloatSampleByte(map->unitMap, transferValue(map->transfer, v), 0);
}

namespace {

/*
 * buildSteps --
 *	The steps of the map's curve through the float map of 0..1: step k
 *	found by bisection over the floats of 0..1 (their bits order them as
 *	their values), with the byte the per-sample arithmetic gives.
 */

void
buildSteps(SampleMap *map)
{
    TransferSteps &s = map->steps;
    const auto byteOf = [map](float v) { return TransferByte(map, v); };
    const auto floatOf = [](uint32_t bits) {
	float v;

	memcpy(&v, &bits, sizeof(v));
	return v;
    };
    uint32_t one;
    const float unit = 1.0f;

    memcpy(&one, &unit, sizeof(one));
    s.step[0] = 0.0f;
    for (int k = 1; k <= 256; k++) {
	uint32_t lo = 0, hi = one;

	if (k == 256 || byteOf(1.0f) < k) {
	    s.step[k] = 2.0f;
	    continue;
	}
	/* The smallest bits whose float gives k or more: byteOf(hi) >= k. */
	while (lo < hi) {
	    uint32_t mid = lo + (hi - lo) / 2;

	    if (byteOf(floatOf(mid)) >= k) {
		hi = mid;
	    } else {
		lo = mid + 1;
	    }
	}
	s.step[k] = floatOf(lo);
    }
    for (int j = 0; j <= STEP_STARTS; j++) {
	const float v = (float) j / (float) STEP_STARTS;
	unsigned b = 0;

	while (b < 255 && v >= s.step[b + 1]) {
	    b++;
	}
	s.start[j] = (unsigned char) b;
    }
    s.nanByte = byteOf(NAN);
}

} // namespace

bool
PrepareNormalizedMap(SampleMap *map, const double lo[4], const double hi[4])
{
    static const float unitLow[4] = {0.0f}, unitHigh[4] = {1.0f};

    map->unitMap = (SampleMap *) attemptckalloc(sizeof(SampleMap));
    if (map->unitMap == NULL) {
	return false;
    }

    /* The float map of 0..1 takes the gamma table the map was given. */
    memset(map->unitMap, 0, sizeof(SampleMap));
    map->unitMap->pixelType = TYPE_FLOAT;
    map->unitMap->road = MAP_FLOAT;
    map->unitMap->nChans = 1;
    map->unitMap->useTable = map->useTable;
    map->unitMap->avx2 = map->avx2;
    memcpy(map->unitMap->gammaTable, map->gammaTable,
	    sizeof(map->gammaTable));
    if (!PrepareFloatMap(map->unitMap, unitLow, unitHigh)) {
	return false;
    }
    for (int c = 0; c < 4; c++) {
	map->min[c] = c < map->nChans ? lo[c] : 0.0;
	map->max[c] = c < map->nChans ? hi[c] : 1.0;
    }
    if (map->road != MAP_NORMALIZED_TABLE) {
	if (map->transfer.kind != TRANSFER_LINEAR) {
	    buildSteps(map);
	}
	return true;
    }

    bool built = buildTables(map, map->min, map->max);

    FreeSampleMap(map->unitMap);
    map->unitMap = NULL;
    return built;
}

/*
 *----------------------------------------------------------------------
 *
 * MapNormalizedRow --
 *
 *	Runs of NORMALIZED_RUN samples normalised into floats on the stack,
 *	then mapped by the float map.
 *
 *----------------------------------------------------------------------
 */

void
MapNormalizedRow(const SampleMap *map, const void *row, int64_t count,
	unsigned char *out)
{
    const int64_t size = SampleBytes(map->pixelType);
    const unsigned char *samples = (const unsigned char *) row;
    float normalized[NORMALIZED_RUN];

    for (int64_t k = 0; k < count; k += NORMALIZED_RUN) {
	int64_t n = count - k < NORMALIZED_RUN ? count - k : NORMALIZED_RUN;

	NormalizeSamples(map->pixelType, samples + k * size, n, map->nChans,
		map->min, map->max, normalized);
	if (map->transfer.kind != TRANSFER_LINEAR) {
	    for (int64_t i = 0; i < n; i++) {
		int b = stepByte(map->steps, normalized[i]);

		out[k + i] = b >= 0 ? (unsigned char) b
			: TransferByte(map, normalized[i]);
	    }
	} else {
	    MapFloatRow(map->unitMap, normalized, n, out + k);
	}
    }
}
