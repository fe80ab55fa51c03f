/*
 * sampleMap.cpp --
 *
 *	The sample maps a read converts its rows with. A 16-bit sample goes
 *	through one 65536-entry byte table per channel, built from the
 *	per-sample steps of toneSample.h, so rescaling, gamma and rounding
 *	cost one look-up. Float samples are rescaled and converted in fixed
 *	blocks that the compiler vectorises; every step rounds as the
 *	per-sample steps do, so the bytes are the same.
 */

#include "toneMap.h"
#include "toneSample.h"
#include "../format/byteOrder.h"

#include <tcl.h>
#include <string.h>

/*
 * Samples per block. A multiple of 12, so that sample j of a block that
 * starts on a pixel belongs to channel j % N for every N from 1 to 4, and
 * scale and offset can be laid out once per block position.
 */

enum { SPAN = 48, SHORT_VALUES = 65536 };

struct SampleMap {
    int pixelType;
    int nChans;
    bool useTable;
    float scale[SPAN];		/* scale of the channel of block sample j */
    float offset[SPAN];		/* offset of the same */
    float gammaTable[GAMMA_TABLE_SIZE];
    const unsigned char *shortTable[4];	/* stored sample -> byte */
    unsigned char *tables;	/* block holding the short tables */
};

/*
 *----------------------------------------------------------------------
 *
 * buildShortTables --
 *
 *	Fills one table per distinct channel range: entry u is the byte of
 *	the stored sample u. The byte of each normalised value is computed
 *	once, in a scratch table after the channels' tables; channels with
 *	the same scale and offset share a table.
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

    for (int n = 0; n < SHORT_VALUES; n++) {
	byteOfNorm[n] = shortByte((uint16_t) n, map->useTable, map->gammaTable);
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
 * PrepareSampleMap --
 *
 *	Scale and offset per channel, laid out per block position, a copy
 *	of the gamma table and, for 16-bit samples, the byte tables.
 *
 * Results:
 *	The map, or NULL when memory cannot be had or pixelType or nChans
 *	is not one a map serves (float or short, 1 to 4 channels).
 *
 *----------------------------------------------------------------------
 */

SampleMap *
PrepareSampleMap(int pixelType, int nChans, const float chanMin[4],
	const float chanMax[4], float gamma,
	const float gammaTable[GAMMA_TABLE_SIZE])
{
    if ((pixelType != TYPE_FLOAT && pixelType != TYPE_SHORT)
	    || nChans < 1 || nChans > 4) {
	return NULL;
    }

    SampleMap *map = (SampleMap *) attemptckalloc(sizeof(SampleMap));

    if (map == NULL) {
	return NULL;
    }
    memset(map, 0, sizeof(SampleMap));
    map->pixelType = pixelType;
    map->nChans = nChans;
    map->useTable = usesGammaTable(gamma);
    memcpy(map->gammaTable, gammaTable, sizeof(map->gammaTable));

    float scale[4], offset[4];

    for (int c = 0; c < nChans; c++) {
	if (pixelType == TYPE_SHORT) {
	    shortScale(chanMin[c], chanMax[c], &scale[c], &offset[c]);
	} else {
	    floatScale(chanMin[c], chanMax[c], &scale[c], &offset[c]);
	}
    }
    for (int j = 0; j < SPAN; j++) {
	map->scale[j] = scale[j % nChans];
	map->offset[j] = offset[j % nChans];
    }

    if (pixelType == TYPE_SHORT && !buildShortTables(map, scale, offset)) {
	ckfree((char *) map);
	return NULL;
    }
    return map;
}

void
FreeSampleMap(SampleMap *map)
{
    if (map->tables != NULL) {
	ckfree((char *) map->tables);
    }
    ckfree((char *) map);
}

/*
 *----------------------------------------------------------------------
 *
 * MapShortRow --
 *
 *	One look-up per sample in its channel's table.
 *
 *----------------------------------------------------------------------
 */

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

/*
 *----------------------------------------------------------------------
 *
 * linearBlock --
 *
 *	n (at most SPAN) float samples without the gamma table: rescale,
 *	clamp to 0..1 with a NaN going to 0 (both give byte 0), and round
 *	v × 255 + 0.5 in double. The clamps make every conversion in range.
 *
 *----------------------------------------------------------------------
 */

static inline void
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
 * gammaBlock --
 *
 *	n (at most SPAN) float samples through the gamma table, in three
 *	passes so the arithmetic ones vectorise: position in the table,
 *	the two entries around it, interpolation and rounding. A NaN and
 *	anything at or above 1 go to position 255 (entry 256 weighted 0),
 *	anything at or below 0 to position 0, as the per-sample steps do.
 *
 *----------------------------------------------------------------------
 */

static inline void
gammaBlock(const SampleMap *map, const float *in, unsigned char *out, int n)
{
    int index[SPAN];
    float frac[SPAN], lower[SPAN], upper[SPAN];

    for (int j = 0; j < n; j++) {
	float v = in[j] * map->scale[j] + map->offset[j];

	v = v < 1.0f ? v : 1.0f;
	v = v > 0.0f ? v : 0.0f;

	float x = v * 255.0f;
	int i = (int) x;

	index[j] = i;
	frac[j] = x - (float) i;
    }
    for (int j = 0; j < n; j++) {
	lower[j] = map->gammaTable[index[j]];
	upper[j] = map->gammaTable[index[j] + 1];
    }
    for (int j = 0; j < n; j++) {
	float f = frac[j];
	float y = (float) ((double) lower[j] * (1.0 - (double) f)
		+ (double) (f * upper[j]));
	double d = (double) y * 255.0 + 0.5;

	d = d > 0.0 ? d : 0.0;
	d = d < 255.0 ? d : 255.0;
	out[j] = (unsigned char) (int) d;
    }
}

/*
 *----------------------------------------------------------------------
 *
 * MapFloatRow --
 *
 *	Whole blocks first, then the rest; a row starts on a pixel, so the
 *	block layout of scale and offset fits every block.
 *
 *----------------------------------------------------------------------
 */

void
MapFloatRow(const SampleMap *map, const float *row, int64_t count,
	unsigned char *out)
{
    int64_t k = 0;

    if (map->useTable) {
	for (; k + SPAN <= count; k += SPAN) {
	    gammaBlock(map, row + k, out + k, SPAN);
	}
	if (k < count) {
	    gammaBlock(map, row + k, out + k, (int) (count - k));
	}
    } else {
	for (; k + SPAN <= count; k += SPAN) {
	    linearBlock(map, row + k, out + k, SPAN);
	}
	if (k < count) {
	    linearBlock(map, row + k, out + k, (int) (count - k));
	}
    }
}
