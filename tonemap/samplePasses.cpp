/*
 * samplePasses.cpp --
 *
 *	Swapping, extremes and mapping of a read's samples in parts, one per
 *	thread. A part's extremes start from "no sample" (+inf and -inf) and
 *	are folded into the caller's in the order of the parts with the
 *	comparisons of the pass itself: a part changes an extreme only when
 *	it holds a sample beyond it, so the first sample to reach the final
 *	extreme wins as in one pass, and a NaN that one pass would not take
 *	is not taken either.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "samplePasses.h"
#include "sampleRows.h"
#include "../format/sampleTypes.h"

#include <math.h>

namespace {

/* One PassSamples call. */
struct SamplePass {
    unsigned char *samples;
    int64_t count;		/* samples in all */
    int pixelType;
    int size;			/* bytes per sample */
    int nChans;
    bool swap;
    bool stats;
    ChannelRange part[MAX_THREADS];	/* the extremes of each part */
};

void
passPart(void *clientData, int part, int64_t begin, int64_t end)
{
    SamplePass *s = (SamplePass *) clientData;
    int64_t first = begin * s->nChans;
    int64_t last = end * s->nChans < s->count ? end * s->nChans : s->count;
    int64_t count = last - first;
    unsigned char *at = s->samples + first * s->size;

    if (s->swap) {
	SwapSamples(at, count, s->size);
    }
    if (s->stats) {
	ChannelRange *r = &s->part[part];

	for (int c = 0; c < 4; c++) {
	    r->min[c] = INFINITY;
	    r->max[c] = -INFINITY;
	}
	GatherExtremes(at, count, s->pixelType, s->nChans, r);
    }
}

/* One MapRows call. */
struct RowMap {
    const SampleMap *map;
    int nChans;
    int64_t size;		/* bytes per sample */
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
    const int n = m->nChans;

    while (begin < end) {
	int64_t row = begin / m->pixels, x = begin - row * m->pixels;
	int64_t piece = m->pixels - x < end - begin ? m->pixels - x
		: end - begin;
	const unsigned char *in = m->src + row * m->srcStride
		+ x * n * m->size;
	unsigned char *out = m->out + row * m->outPitch + x * n;

	MapSampleRow(m->map, in, piece * n, out);
	begin += piece;
    }
}

} // namespace

void
PassSamples(Workers *workers, unsigned char *samples, int64_t count,
	int pixelType, int nChans, bool swap, ChannelRange *range)
{
    const bool stats = range != NULL;

    if (nChans < 1 || nChans > 4 || count <= 0) {
	return;
    }

    SamplePass s;

    s.samples = samples;
    s.count = count;
    s.pixelType = pixelType;
    s.size = SampleBytes(pixelType);
    s.nChans = nChans;
    s.swap = swap && s.size > 1;
    s.stats = stats;
    if (!s.swap && !stats) {
	return;
    }

    int parts = RunParts(workers, (count + nChans - 1) / nChans, passPart,
	    &s);

    for (int p = 0; stats && p < parts; p++) {
	FoldRange(range, &s.part[p], nChans);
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
    m.nChans = MapChannels(map);
    m.size = SampleBytes(MapPixelType(map));
    m.src = (const unsigned char *) src;
    m.srcStride = srcStride * m.size;
    m.pixels = pixels;
    m.out = out;
    m.outPitch = outPitch;
    RunParts(workers, pixels * rows, mapPart, &m);
}
