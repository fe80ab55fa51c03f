/*
 * histEq.cpp --
 *
 *	The counts of -transfer histeq, made in parts on the read's workers
 *	(each part into counters of its own, added up before any could
 *	overflow), the byte tables their cumulative counts give, and the
 *	rows of binned samples mapped through them.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "histEq.h"
#include "sampleMapRecord.h"

#include "../compat/tclCompat.h"
#include <math.h>
#include <string.h>

namespace {

/* Most parts that count at once: each holds 256 KiB of counters per
 * channel. */
constexpr int EQ_MAX_PARTS = 8;

/* Counts pixels pixels of N channels of wider samples by cell. */
template <typename T, int N>
void
countByBin(const T *s, int64_t pixels, const EqCounts *eq, uint32_t *cells)
{
    double lo[N], hi[N], scale[N];

    for (int c = 0; c < N; c++) {
	lo[c] = eq->lo[c];
	hi[c] = eq->hi[c];
	scale[c] = eq->binScale[c];
    }
    for (int64_t x = 0; x < pixels; x++) {
	for (int c = 0; c < N; c++) {
	    cells[c * EQ_CELLS + eqCell((double) s[x * N + c], lo[c], hi[c],
		    scale[c])]++;
	}
    }
}

template <typename T, int N>
void
countPixels(const EqCounts *eq, const T *s, int64_t pixels, uint32_t *cells)
{
    if constexpr (sizeof(T) == 2) {
	uint32_t *of[N];

	for (int c = 0; c < N; c++) {
	    of[c] = cells + c * EQ_CELLS;
	}
	CountByValue<T, N>(s, pixels, of);
    } else {
	countByBin<T, N>(s, pixels, eq, cells);
    }
}

/* One EqCountSamples call, cut into slices of pixels. */
struct CountJob {
    EqCounts *eq;
    const unsigned char *samples;
    int64_t pixels;
    int slices;
};

/* Slices begin..end - 1 of the job into part's counters. No Tcl. */
void
countPart(void *clientData, int part, int64_t begin, int64_t end)
{
    const CountJob *j = (const CountJob *) clientData;
    EqCounts *eq = j->eq;
    const int64_t first = PartStart(j->pixels, j->slices, (int) begin);
    const int64_t last = PartStart(j->pixels, j->slices, (int) end);
    uint32_t *cells = eq->partCells.data() + (size_t) part * eq->partStride;
    const SampleType &type = SampleTypeOf(eq->pixelType);
    const unsigned char *at = j->samples
	    + first * eq->nChans * (int64_t) type.bytes;

    WithSampleValue(type, [&](auto zero) {
	using T = decltype(zero);
	const T *s = (const T *) at;

	switch (eq->nChans) {
	case 1: countPixels<T, 1>(eq, s, last - first, cells); break;
	case 2: countPixels<T, 2>(eq, s, last - first, cells); break;
	case 3: countPixels<T, 3>(eq, s, last - first, cells); break;
	default: countPixels<T, 4>(eq, s, last - first, cells); break;
	}
    });
}

/* Adds every part's counters into the cells and clears them. */
void
flushParts(EqCounts *eq)
{
    const size_t cells = eq->cells.size();

    for (int p = 0; p < eq->parts; p++) {
	uint32_t *part = eq->partCells.data() + (size_t) p * eq->partStride;

	for (size_t i = 0; i < cells; i++) {
	    eq->cells[i] += part[i];
	}
	memset(part, 0, cells * sizeof(uint32_t));
    }
    eq->unflushed = 0;
}

} // namespace

void
EqCountsInit(EqCounts *eq, int pixelType, int nChans,
	const ChannelRange *range, bool pooled, Workers *workers)
{
    const int threads = workers == NULL ? 1 : workers->threads;
    const size_t cells = (size_t) nChans * EQ_CELLS;

    eq->pixelType = pixelType;
    eq->nChans = nChans;
    eq->byValue = SampleTypeOf(pixelType).bytes == 2;
    eq->pooled = pooled;
    for (int c = 0; c < 4; c++) {
	const double lo = c < nChans ? range->min[c] : 0.0;
	const double hi = c < nChans ? range->max[c] : 0.0;
	const double scale = (double) EQ_BINS / (hi - lo);

	eq->lo[c] = lo;
	eq->hi[c] = hi;
	eq->binScale[c] = hi > lo && scale < HUGE_VAL ? scale : 0.0;
    }
    eq->parts = threads < EQ_MAX_PARTS ? threads : EQ_MAX_PARTS;
    /* Each part's counters start on a cache line of their own. */
    eq->partStride = (cells + 15) / 16 * 16;
    eq->cells.assign(cells, 0);
    eq->partCells.assign(eq->partStride * (size_t) eq->parts, 0);
    eq->unflushed = 0;
}

/*
 *----------------------------------------------------------------------
 *
 * EqCountSamples --
 *
 *	See histEq.h. A part's counter holds at most the samples counted
 *	since the flush, so the parts are flushed before those could pass
 *	2^32 - 1.
 *
 *----------------------------------------------------------------------
 */

void
EqCountSamples(EqCounts *eq, Workers *workers, const void *samples,
	int64_t count)
{
    CountJob j;

    j.eq = eq;
    j.samples = (const unsigned char *) samples;
    j.pixels = count / eq->nChans;
    if (j.pixels <= 0) {
	return;
    }
    if (eq->unflushed + count > (int64_t) UINT32_MAX) {
	flushParts(eq);
    }
    eq->unflushed += count;
    j.slices = j.pixels < eq->parts ? (int) j.pixels : eq->parts;
    if (j.slices <= 1) {
	countPart(&j, 0, 0, 1);
	return;
    }
    RunParts(workers, j.slices, countPart, &j);
}

void
EqCountsEnd(EqCounts *eq)
{
    flushParts(eq);
    eq->partCells.clear();
    eq->partCells.shrink_to_fit();
}

namespace {

/*
 *----------------------------------------------------------------------
 *
 * fillTable --
 *
 *	The bytes of one distribution: counts of its EQ_CELLS cells, the
 *	range lo..hi (of stored values, for 16-bit ones). t = C / N in
 *	double rounded to float, N the counts of the bins (16-bit: of the
 *	values within the range), C those up to and including the cell's;
 *	a value below the range gives t = 0, above it 1; then the float
 *	rules' byte of t, found once per distinct C.
 *
 *----------------------------------------------------------------------
 */

void
fillTable(const SampleMap *map, const EqCounts *eq, const uint64_t *counts,
	double lo, double hi, unsigned char *table)
{
    const auto byteOf = [map](float t) {
	return floatByte(t, map->useTable, map->gammaTable);
    };
    const unsigned char low = byteOf(0.0f), high = byteOf(1.0f);
    const bool signedBits = SampleTypeOf(eq->pixelType).kind == KIND_SIGNED;
    uint64_t n = 0, cum = 0, last = 0;
    unsigned char byte = low;

    /* In the order of the values: a signed sample's bits from 0x8000. */
    const auto bitsAt = [eq, signedBits](int i) {
	return eq->byValue && signedBits ? (i + 32768) & 0xFFFF : i;
    };
    const auto valueAt = [eq, signedBits](int i) {
	return eq->byValue && signedBits ? (double) (i - 32768) : (double) i;
    };
    const auto inRange = [eq, lo, hi](double v) {
	return !eq->byValue || (v >= lo && v <= hi);
    };

    for (int i = 0; i < EQ_BINS; i++) {
	n += inRange(valueAt(i)) ? counts[bitsAt(i)] : 0;
    }
    for (int i = 0; i < EQ_BINS; i++) {
	const int bits = bitsAt(i);
	const double v = valueAt(i);

	if (eq->byValue && v < lo) {
	    table[bits] = low;
	    continue;
	}
	if (eq->byValue && v > hi) {
	    table[bits] = high;
	    continue;
	}
	cum += counts[bits];
	if (cum != last || i == 0) {
	    byte = byteOf(n > 0 ? (float) ((double) cum / (double) n) : 0.0f);
	    last = cum;
	}
	table[bits] = byte;
    }
    if (!eq->byValue) {
	table[EQ_BELOW] = low;
	table[EQ_ABOVE] = high;
	table[EQ_NAN] = byteOf(NAN);
    }
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * PrepareEqMap --
 *
 *	See sampleMapRecord.h.
 *
 *----------------------------------------------------------------------
 */

bool
PrepareEqMap(SampleMap *map, const EqCounts *eq)
{
    const int n = map->nChans;
    const int tables = eq->pooled ? 1 : n;
    const size_t size = eq->byValue ? EQ_BINS : EQ_CELLS;
    uint64_t *pool = NULL;

    map->tables = (unsigned char *) attemptckalloc(tables * size);
    if (map->tables == NULL) {
	return false;
    }
    if (eq->pooled) {
	pool = (uint64_t *) attemptckalloc(EQ_CELLS * sizeof(uint64_t));
	if (pool == NULL) {
	    return false;
	}
	memset(pool, 0, EQ_CELLS * sizeof(uint64_t));
	for (int c = 0; c < n; c++) {
	    for (int i = 0; i < EQ_CELLS; i++) {
		pool[i] += eq->cells[(size_t) c * EQ_CELLS + i];
	    }
	}
    }
    for (int t = 0; t < tables; t++) {
	fillTable(map, eq, pool != NULL ? pool
		: eq->cells.data() + (size_t) t * EQ_CELLS, eq->lo[t],
		eq->hi[t], map->tables + (size_t) t * size);
    }
    for (int c = 0; c < n; c++) {
	map->shortTable[c] = map->tables + (size_t) (eq->pooled ? 0 : c) * size;
	map->min[c] = eq->lo[c];
	map->max[c] = eq->hi[c];
	map->binScale[c] = eq->binScale[c];
    }
    if (pool != NULL) {
	ckfree((char *) pool);
    }
    return true;
}

namespace {

template <typename T, int N>
void
mapBinned(const SampleMap *map, const T *s, int64_t count,
	unsigned char *out)
{
    double lo[N], hi[N], scale[N];
    const unsigned char *table[N];
    int64_t k = 0;

    for (int c = 0; c < N; c++) {
	lo[c] = map->min[c];
	hi[c] = map->max[c];
	scale[c] = map->binScale[c];
	table[c] = map->shortTable[c];
    }
    for (; k + N <= count; k += N) {
	for (int c = 0; c < N; c++) {
	    out[k + c] = table[c][eqCell((double) s[k + c], lo[c], hi[c],
		    scale[c])];
	}
    }
    for (int c = 0; k < count; k++, c++) {
	out[k] = table[c][eqCell((double) s[k], lo[c], hi[c], scale[c])];
    }
}

} // namespace

void
MapBinnedRow(const SampleMap *map, const void *row, int64_t count,
	unsigned char *out)
{
    WithSampleValue(SampleTypeOf(map->pixelType), [&](auto zero) {
	using T = decltype(zero);
	const T *s = (const T *) row;

	switch (map->nChans) {
	case 1: mapBinned<T, 1>(map, s, count, out); break;
	case 2: mapBinned<T, 2>(map, s, count, out); break;
	case 3: mapBinned<T, 3>(map, s, count, out); break;
	default: mapBinned<T, 4>(map, s, count, out); break;
	}
    });
}
