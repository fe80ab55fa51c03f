/*
 * toneMapPending.cpp --
 *
 *	Straightforward per-sample tone mapping, used until the table-driven
 *	mapping is built.
 */

#include "toneMap.h"

#include <math.h>
#include <stdio.h>
#include <tcl.h>

// Turns stored 16-bit and float samples into bytes, one sample at a time. The gamma table and each
// channel's final range must exist before PrepareSampleMap, which folds the range into a scale and
// offset and copies the table. The row mappers only read that map, so later changes to the range
// or table do not reach it.
bool
BuildGammaTable(float gamma, float table[GAMMA_TABLE_SIZE])
{
    // Both comparisons are false for a NaN, so gamma == gamma is what refuses it.
    bool ok = !((double) gamma < 0.01 || gamma > 100.0f) && gamma == gamma;
    if (!ok) {
	printf("Invalid gamma value %f\n", (double) gamma);
    }
    double p = ok ? 1.0 / gamma : 1.0;
    for (int i = 0; i < 256; i++) {
	float t = (float) i / 255.0f;
	table[i] = (float) pow((double) t, p);
    }
    table[256] = 1.0f;
    return ok;
}

void
SetMapRange(const FormatOpts *opts, int nChans, float chanMin[4],
	float chanMax[4])
{
    // An explicit range of 0 to 0 looks the same as none and leaves the arrays as they came.
    for (int c = 0; c < nChans; c++) {
	if (opts->nomap) {
	    chanMin[c] = 0.0f;
	    chanMax[c] = 255.0f;
	} else if (opts->minVal != 0.0f || opts->maxVal != 0.0f) {
	    chanMin[c] = opts->minVal;
	    chanMax[c] = opts->maxVal;
	}
    }
}

struct SampleMap {
    int nChans;
    float scale[4], offset[4];
    float gamma;
    const float *table;
    float tableCopy[GAMMA_TABLE_SIZE];
};

SampleMap *
PrepareSampleMap(int pixelType, int nChans, const float chanMin[4],
	const float chanMax[4], float gamma,
	const float gammaTable[GAMMA_TABLE_SIZE])
{
    SampleMap *m = (SampleMap *) attemptckalloc(sizeof(SampleMap));
    if (m == NULL) {
	return NULL;
    }
    m->nChans = nChans;
    for (int c = 0; c < nChans; c++) {
	float range = chanMax[c] - chanMin[c];
	// A short range of 1000 to 3000 gives scale 32.7675 and offset -32767.5, so sample 2000 lands
	// near 32767 and, at gamma 1, becomes byte 127.
	m->scale[c] = (pixelType == 1 ? 65535.0f : 1.0f) / range;
	m->offset[c] = 0.0f - chanMin[c] * m->scale[c];
    }
    m->gamma = gamma;
    for (int i = 0; i < GAMMA_TABLE_SIZE; i++) {
	m->tableCopy[i] = gammaTable[i];
    }
    m->table = m->tableCopy;
    return m;
}

void
FreeSampleMap(SampleMap *map)
{
    ckfree((char *) map);
}

static unsigned char
clampByte(double d)
{
    // The negated test also catches NaN; clamping before the cast matters because an out-of-range
    // conversion is undefined.
    if (!(d > 0.0)) return 0;
    if (d >= 255.0) return 255;
    return (unsigned char) (int) d;
}

static unsigned char
viaTable(const float *T, float v)
{
    float x;
    if (v >= 1.0f || v != v) x = 255.0f;
    else if (v < 0.0f) x = 0.0f;
    else x = v * 255.0f;
    int i = (int) x;
    if (i > 255) i = 255;
    // For v = 0.5, x is 127.5, so entries 127 and 128 weigh half each; at x = 255 entry 256 is
    // read with weight 0.
    float f = x - (float) i;
    double y1 = (double) T[i] * (1.0 - (double) f);
    float y2 = f * T[i + 1];
    float y = (float) (y1 + (double) y2);
    return clampByte((double) y * 255.0 + 0.5);
}

void
MapShortRow(const SampleMap *m, const uint16_t *row, int64_t count,
	unsigned char *out)
{
    for (int64_t k = 0; k < count; k++) {
	int c = (int) (k % m->nChans);
	float v = (float) row[k] * m->scale[c];
	v = v + m->offset[c];
	uint16_t u;
	if (v != v) u = 0;
	else if (v < 0.0f) u = 0;
	else if (v > 65535.0f) u = 65535;
	else u = (uint16_t) v;
	if (m->gamma == 1.0f) {
	    out[k] = (unsigned char) (u / 256);
	} else {
	    float n = (float) ((double) u / 65535.0);
	    out[k] = viaTable(m->table, n);
	}
    }
}

void
MapFloatRow(const SampleMap *m, const float *row, int64_t count,
	unsigned char *out)
{
    for (int64_t k = 0; k < count; k++) {
	int c = (int) (k % m->nChans);
	float v = row[k] * m->scale[c];
	v = v + m->offset[c];
	if (v < 0.0f) v = 0.0f;
	// A NaN passes both clamps: clampByte then gives 0, viaTable 255.
	if (v > 1.0f) v = 1.0f;
	if (m->gamma == 1.0f) {
	    out[k] = clampByte((double) v * 255.0 + 0.5);
	} else {
	    out[k] = viaTable(m->table, v);
	}
    }
}
