/*
 * gather.cpp --
 *
 *	The gather of gather.h as tight loops, one instance per channel count
 *	and sample size, so that the compiler keeps every sample in a
 *	register and no call or branch runs per sample: rows already pixel
 *	rows are copied whole, rows whose channels are each a run of samples
 *	(line and plane data) are interleaved from those runs, any other
 *	stride is gathered sample by sample, and rows of packed samples are
 *	unpacked (unpack.h).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "gather.h"
#include "unpack.h"
#include "../tonemap/samplePasses.h"

#include <string.h>

namespace {

/* Pixels of N (3 or 4) channels of S-byte samples, each channel's
 * samples STEP bytes apart (0: step bytes); each memcpy is one move, the
 * channels written out one by one (a loop over them is not unrolled and
 * costs twice the time). */
template <int N, int S, int STEP>
void
gatherRow(const unsigned char *const chan[4], int64_t step, int64_t pixels,
	unsigned char *out)
{
    const unsigned char *const r = chan[0], *const g = chan[1];
    const unsigned char *const b = chan[2], *const a = chan[N - 1];
    const int64_t d = STEP != 0 ? STEP : step;

    for (int64_t x = 0; x < pixels; x++) {
	unsigned char *pixel = out + x * N * S;

	memcpy(pixel, r + x * d, S);
	memcpy(pixel + S, g + x * d, S);
	memcpy(pixel + 2 * S, b + x * d, S);
	if (N == 4) {
	    memcpy(pixel + 3 * S, a + x * d, S);
	}
    }
}

/* One channel, its samples step bytes apart. */
template <int S>
void
gatherOne(const unsigned char *chan, int64_t step, int64_t pixels,
	unsigned char *out)
{
    for (int64_t x = 0; x < pixels; x++) {
	memcpy(out + x * S, chan + x * step, S);
    }
}

/* The instance for nChans channels of S bytes; runs: each channel's
 * samples lie one after another; a step of a whole pixel (channels in
 * another order) is a constant of its instance too. */
template <int S>
void
gatherOf(const unsigned char *const chan[4], int64_t step, bool runs,
	int64_t pixels, int nChans, unsigned char *out)
{
    if (!runs && step == nChans * S) {
	if (nChans == 3) {
	    gatherRow<3, S, 3 * S>(chan, step, pixels, out);
	    return;
	}
	if (nChans == 4) {
	    gatherRow<4, S, 4 * S>(chan, step, pixels, out);
	    return;
	}
    }
    switch (nChans * 2 + runs) {
    case 3:
	memcpy(out, chan[0], (size_t) (pixels * S));
	break;
    case 2:
	gatherOne<S>(chan[0], step, pixels, out);
	break;
    case 7:
	gatherRow<3, S, S>(chan, step, pixels, out);
	break;
    case 6:
	gatherRow<3, S, 0>(chan, step, pixels, out);
	break;
    case 9:
	gatherRow<4, S, S>(chan, step, pixels, out);
	break;
    case 8:
	gatherRow<4, S, 0>(chan, step, pixels, out);
	break;
    }
}

/* One GatherRows call. */
struct Gather {
    const ReadPlan *plan;
    const StoredView *view;
    int64_t first;		/* the view's row of out's first */
    unsigned char *out;
};

void
gatherPart(void *clientData, int, int64_t begin, int64_t end)
{
    const Gather *g = (const Gather *) clientData;
    const ReadPlan *plan = g->plan;
    const StoredView *v = g->view;
    const int N = plan->img.nChans, S = plan->sampleBytes;
    const int64_t W = plan->img.width;
    const bool runs = v->pixelStep == S;

    const SampleType &type = SampleTypeOf(plan->img.pixelType);

    if (type.packing != PACK_NONE) {
	for (int64_t i = begin; i < end; i++) {
	    UnpackRow(type, v->channel[0] + (g->first + i) * v->rowStep, W,
		    g->out + i * plan->rowBytes);
	}
	return;
    }
    if (ViewIsPixelRows(plan, v)) {
	memcpy(g->out + begin * plan->rowBytes, v->channel[0] + (g->first
		+ begin) * v->rowStep, (size_t) ((end - begin)
		* plan->rowBytes));
	return;
    }
    for (int64_t i = begin; i < end; i++) {
	const int64_t at = (g->first + i) * v->rowStep;
	const unsigned char *chan[4];
	unsigned char *out = g->out + i * plan->rowBytes;

	for (int c = 0; c < 4; c++) {
	    chan[c] = v->channel[c < N ? c : 0] + at;
	}
	switch (S) {
	case 1:
	    gatherOf<1>(chan, v->pixelStep, runs, W, N, out);
	    break;
	case 2:
	    gatherOf<2>(chan, v->pixelStep, runs, W, N, out);
	    break;
	case 4:
	    gatherOf<4>(chan, v->pixelStep, runs, W, N, out);
	    break;
	case 8:
	    gatherOf<8>(chan, v->pixelStep, runs, W, N, out);
	    break;
	}
    }
}

} // namespace

bool
ViewIsPixelRows(const ReadPlan *plan, const StoredView *view)
{
    const int N = plan->img.nChans, S = plan->sampleBytes;
    bool rows = view->pixelStep == N * S && view->rowStep == plan->rowBytes;

    for (int c = 1; c < N; c++) {
	rows = rows && view->channel[c] == view->channel[0] + c * S;
    }
    return rows;
}

bool
ViewIsAligned(const ReadPlan *plan, const StoredView *view)
{
    const int S = plan->sampleBytes;
    bool aligned = S > 0 && view->rowStep % S == 0 && view->pixelStep % S == 0;

    for (int c = 0; c < plan->img.nChans && c < 4; c++) {
	aligned = aligned && (uintptr_t) view->channel[c] % S == 0;
    }
    return aligned;
}

void
GatherRows(Workers *workers, const ReadPlan *plan, const StoredView *view,
	int64_t first, int64_t count, unsigned char *out)
{
    Gather g = {plan, view, first, out};

    if (count > 0) {
	RunParts(workers, count, gatherPart, &g);
    }
}

void
PassStoredRows(const ReadPlan *plan, const StoredView *view, int64_t rows,
	bool swap, ChannelRange *range, unsigned char *scratch)
{
    const int N = plan->img.nChans, type = plan->img.pixelType;
    const int64_t W = plan->img.width;

    if (rows <= 0) {
	return;
    }
    if (ViewIsPixelRows(plan, view)) {
	PassSamples(NULL, (unsigned char *) view->channel[0], rows * W * N,
		type, N, swap, range);
	return;
    }
    if (view->pixelStep != plan->sampleBytes) {
	GatherRows(NULL, plan, view, 0, rows, scratch);
	PassSamples(NULL, scratch, rows * W * N, type, N, swap, range);
	return;
    }

    /* Each channel's row a run: swapped and gathered as it lies, as one
     * channel from where channel c stands. */
    ChannelRange run;

    for (int c = 0; c < N; c++) {
	run.min[0] = range != NULL ? range->min[c] : 0.0;
	run.max[0] = range != NULL ? range->max[c] : 0.0;
	for (int64_t i = 0; i < rows; i++) {
	    PassSamples(NULL, (unsigned char *) view->channel[c]
		    + i * view->rowStep, W, type, 1, swap,
		    range != NULL ? &run : NULL);
	}
	if (range != NULL) {
	    range->min[c] = run.min[0];
	    range->max[c] = run.max[0];
	}
    }
}
