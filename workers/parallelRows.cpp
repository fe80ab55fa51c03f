/*
 * parallelRows.cpp --
 *
 *	Swapping, statistics and mapping of a read's samples in parts, one
 *	per thread. A part's statistics start from "no sample" (+inf and
 *	-inf) and are folded into the caller's in the order of the parts with
 *	the comparisons of the pass itself: a part changes an extreme only
 *	when it holds a sample beyond it, so the first sample to reach the
 *	final extreme wins as in one pass, and a NaN or an infinity that one
 *	pass would not take is not taken either.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "parallelRows.h"
#include "rowPass.h"
#include "../tonemap/sampleMapRecord.h"
#include "../format/rawImage.h"

#include <math.h>

namespace {

/* The statistics of one part. */
struct PartStats {
    float lo[4];
    float hi[4];
};

/* One PassSamples call. */
struct SamplePass {
    unsigned char *samples;
    int64_t count;		/* samples in all */
    int size;			/* bytes per sample */
    int nChans;
    bool swap;
    bool stats;
    PartStats part[MAX_THREADS];
};

void
passPart(void *clientData, int part, int64_t begin, int64_t end)
{
    SamplePass *s = (SamplePass *) clientData;
    int64_t first = begin * s->nChans;
    int64_t last = end * s->nChans < s->count ? end * s->nChans : s->count;
    int64_t count = last - first;
    unsigned char *at = s->samples + first * s->size;
    PartStats *st = &s->part[part];

    if (s->swap && s->size > 1) {
	swapSamples(at, count, s->size);
    }
    if (!s->stats) {
	return;
    }
    for (int c = 0; c < 4; c++) {
	st->lo[c] = INFINITY;
	st->hi[c] = -INFINITY;
    }
    if (s->size == 1) {
	gatherStats(at, count, s->nChans, st->lo, st->hi);
    } else if (s->size == 2) {
	gatherStats((const uint16_t *) at, count, s->nChans, st->lo, st->hi);
    } else {
	gatherStats((const float *) at, count, s->nChans, st->lo, st->hi);
    }
}

/* One MapRows call. */
struct RowMap {
    const SampleMap *map;
    const unsigned char *src;	/* first sample of row 0 */
    int64_t srcStride;		/* bytes from a row to the next */
    int64_t pixels;		/* pixels per row */
    unsigned char *out;
    int64_t outPitch;
};

/*
 * mapPart --
 *	Pixels begin..end of the rows taken one after another: the piece of
 *	each row that falls in the part, each starting on a pixel.
 */

void
mapPart(void *clientData, int, int64_t begin, int64_t end)
{
    RowMap *m = (RowMap *) clientData;
    const int n = m->map->nChans;
    const bool isShort = m->map->pixelType == TYPE_SHORT;
    const int64_t size = isShort ? 2 : 4;

    while (begin < end) {
	int64_t row = begin / m->pixels, x = begin - row * m->pixels;
	int64_t piece = m->pixels - x < end - begin ? m->pixels - x
		: end - begin;
	const unsigned char *in = m->src + row * m->srcStride + x * n * size;
	unsigned char *out = m->out + row * m->outPitch + x * n;

	if (isShort) {
	    MapShortRow(m->map, (const uint16_t *) in, piece * n, out);
	} else {
	    MapFloatRow(m->map, (const float *) in, piece * n, out);
	}
	begin += piece;
    }
}

} // namespace

void
PassSamples(Workers *workers, unsigned char *samples, int64_t count,
	int size, int nChans, bool swap, bool stats, float *chanMin,
	float *chanMax)
{
    if (nChans < 1 || nChans > 4 || (!swap && !stats) || count <= 0) {
	return;
    }

    SamplePass s;

    s.samples = samples;
    s.count = count;
    s.size = size;
    s.nChans = nChans;
    s.swap = swap;
    s.stats = stats;

    int parts = RunParts(workers, (count + nChans - 1) / nChans, passPart,
	    &s);

    if (!stats) {
	return;
    }
    for (int p = 0; p < parts; p++) {
	for (int c = 0; c < nChans; c++) {
	    float lo = s.part[p].lo[c], hi = s.part[p].hi[c];

	    chanMin[c] = lo < chanMin[c] ? lo : chanMin[c];
	    chanMax[c] = hi > chanMax[c] ? hi : chanMax[c];
	}
    }
}

void
MapRows(Workers *workers, const SampleMap *map, const void *src,
	int64_t srcStride, int64_t pixels, int64_t rows, unsigned char *out,
	int64_t outPitch)
{
    RowMap m;

    if (pixels <= 0 || rows <= 0) {
	return;
    }
    m.map = map;
    m.src = (const unsigned char *) src;
    m.srcStride = srcStride * (map->pixelType == TYPE_SHORT ? 2 : 4);
    m.pixels = pixels;
    m.out = out;
    m.outPitch = outPitch;
    RunParts(workers, pixels * rows, mapPart, &m);
}

int
MapBands(Workers *workers, const SampleMap *map, const void *src,
	int64_t srcStride, int64_t pixels, int64_t rows, int64_t bandRows,
	unsigned char *buffers, BandPutProc *put, void *clientData)
{
    const int64_t size = map->pixelType == TYPE_SHORT ? 2 : 4;
    const int64_t outPitch = pixels * map->nChans;
    const unsigned char *in = (const unsigned char *) src;

    if (pixels <= 0 || rows <= 0 || bandRows <= 0) {
	return 0;
    }
    for (int64_t first = 0; first < rows; first += bandRows) {
	int64_t count = rows - first < bandRows ? rows - first : bandRows;

	MapRows(workers, map, in + first * srcStride * size, srcStride,
		pixels, count, buffers, outPitch);

	int status = put(clientData, first, count, buffers);

	if (status != 0) {
	    return status;
	}
    }
    return 0;
}
