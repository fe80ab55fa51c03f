/*
 * shortMap.cpp --
 *
 *	The 16-bit road of the sample maps: one 65536-entry byte table per
 *	channel, built from the per-sample steps of toneSample.h, so that
 *	rescaling, gamma and rounding cost one look-up per sample and give
 *	the same bytes. The tables of int16 samples (normalizedMap.cpp) are
 *	looked up by the same loop.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "sampleMapRecord.h"
#include "toneSample.h"

#include "../compat/tclCompat.h"
#include <string.h>

enum { SHORT_VALUES = 65536 };

/* The tables of four channels and the scratch table: one allocation. */
static_assert(5 * (int64_t) SHORT_VALUES <= VUP_ALLOC_MAX,
	"short tables fit one allocation");

/*
 *----------------------------------------------------------------------
 *
 * buildShortTables --
 *
 *	Fills one table per distinct channel range: entry u is the byte of
 *	the stored sample u. The byte of each normalised value is computed
 *	once, in a scratch table after the channels' tables (through the
 *	float buckets when there are some); channels with the same scale and
 *	offset share a table.
 *
 * Results:
 *	False when memory cannot be had.
 *
 *----------------------------------------------------------------------
 */

static bool
buildShortTables(SampleMap *map, const float scale[4], const float offset[4])
{
    int owner[4], distinct = 0;

    for (int c = 0; c < map->nChans; c++) {
	owner[c] = c;
	for (int d = 0; d < c; d++) {
	    if (memcmp(&scale[d], &scale[c], sizeof(float)) == 0
		    && memcmp(&offset[d], &offset[c], sizeof(float)) == 0) {
		owner[c] = owner[d];
		break;
	    }
	}
	distinct += owner[c] == c;
    }

    map->tables = (unsigned char *) attemptckalloc(
	    (size_t) (distinct + 1) * SHORT_VALUES);
    if (map->tables == NULL) {
	return false;
    }

    unsigned char *byteOfNorm = map->tables + (size_t) distinct * SHORT_VALUES;

    /* Through the gamma table, the float buckets save most interpolations. */
    if (!PrepareFloatBuckets(map)) {
	return false;
    }
    for (int n = 0; n < SHORT_VALUES; n++) {
	if (map->transfer.kind != TRANSFER_LINEAR) {
	    /* A curve: n / 65535 through it, then the float rules. */
	    float t = transferValue(map->transfer,
		    (float) ((double) n / 65535.0));

	    byteOfNorm[n] = map->buckets != NULL ? bucketByte(map, t)
		    : floatByte(t, map->useTable, map->gammaTable);
	} else if (map->buckets == NULL) {
	    byteOfNorm[n] = shortByte((uint16_t) n, map->useTable,
		    map->gammaTable);
	} else {
	    byteOfNorm[n] = bucketByte(map, (float) ((double) n / 65535.0));
	}
    }

    unsigned char *next = map->tables;

    for (int c = 0; c < map->nChans; c++) {
	if (owner[c] != c) {
	    map->shortTable[c] = map->shortTable[owner[c]];
	    continue;
	}
	for (int u = 0; u < SHORT_VALUES; u++) {
	    next[u] = byteOfNorm[normalizeShortSample((uint16_t) u, scale[c],
		    offset[c])];
	}
	map->shortTable[c] = next;
	next += SHORT_VALUES;
    }
    return true;
}

/*
 *----------------------------------------------------------------------
 *
 * PrepareShortTables --
 *
 *	Scale and offset per channel onto 0..65535 in float32, laid out per
 *	block position, and the byte tables.
 *
 * Results:
 *	False when memory cannot be had.
 *
 *----------------------------------------------------------------------
 */

bool
PrepareShortTables(SampleMap *map, const float lo[4], const float hi[4])
{
    float scale[4], offset[4];

    for (int c = 0; c < map->nChans; c++) {
	shortScale(lo[c], hi[c], &scale[c], &offset[c]);
    }
    for (int j = 0; j < SPAN; j++) {
	map->scale[j] = scale[j % map->nChans];
	map->offset[j] = offset[j % map->nChans];
    }
    return buildShortTables(map, scale, offset);
}

/*
 *----------------------------------------------------------------------
 *
 * MapShortRow --
 *
 *	One look-up per sample in its channel's table. On a little-endian
 *	host twelve samples (a whole number of pixels of 1, 3 or 4 channels)
 *	are loaded as three 64-bit words and cut out of them, which saves
 *	most loads (a fifth off the time, measured); the rest one by one.
 *
 *----------------------------------------------------------------------
 */

enum { WIDE = 12 };

template <int N>
static void
mapShorts(const SampleMap *map, const uint16_t *row, int64_t count,
	unsigned char *out)
{
    const unsigned char *table[N];
    int64_t k = 0;

    for (int c = 0; c < N; c++) {
	table[c] = map->shortTable[c];
    }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (WIDE % N == 0) {
	for (; k + WIDE <= count; k += WIDE) {
	    uint64_t a, b, c;

	    memcpy(&a, row + k, 8);
	    memcpy(&b, row + k + 4, 8);
	    memcpy(&c, row + k + 8, 8);
	    out[k + 0] = table[0 % N][a & 0xFFFF];
	    out[k + 1] = table[1 % N][(a >> 16) & 0xFFFF];
	    out[k + 2] = table[2 % N][(a >> 32) & 0xFFFF];
	    out[k + 3] = table[3 % N][a >> 48];
	    out[k + 4] = table[4 % N][b & 0xFFFF];
	    out[k + 5] = table[5 % N][(b >> 16) & 0xFFFF];
	    out[k + 6] = table[6 % N][(b >> 32) & 0xFFFF];
	    out[k + 7] = table[7 % N][b >> 48];
	    out[k + 8] = table[8 % N][c & 0xFFFF];
	    out[k + 9] = table[9 % N][(c >> 16) & 0xFFFF];
	    out[k + 10] = table[10 % N][(c >> 32) & 0xFFFF];
	    out[k + 11] = table[11 % N][c >> 48];
	}
    }
#endif
    for (; k + N <= count; k += N) {
	for (int c = 0; c < N; c++) {
	    out[k + c] = table[c][row[k + c]];
	}
    }
    for (int c = 0; k < count; k++, c++) {
	out[k] = table[c][row[k]];
    }
}

void
MapShortRow(const SampleMap *map, const uint16_t *row, int64_t count,
	unsigned char *out)
{
    switch (map->nChans) {
    case 1:
	mapShorts<1>(map, row, count, out);
	break;
    case 2:
	mapShorts<2>(map, row, count, out);
	break;
    case 3:
	mapShorts<3>(map, row, count, out);
	break;
    default:
	mapShorts<4>(map, row, count, out);
	break;
    }
}
