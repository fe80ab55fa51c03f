/*
 * storedRows.cpp --
 *
 *	Line- and plane-interleaved stored rows made pixel rows, a row at a
 *	time through InterleaveRows, the rows of a run split over the
 *	workers.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "storedRows.h"
#include "interleave.h"

namespace {

/* One ToPixelRows call. */
struct Conversion {
    const ReadPlan *plan;
    const StoredRows *rows;
    int64_t first;		/* the run's row of out's first */
    unsigned char *out;
};

void
convertPart(void *clientData, int, int64_t begin, int64_t end)
{
    const Conversion *k = (const Conversion *) clientData;
    const ReadPlan *plan = k->plan;
    const int N = plan->img.nChans;

    for (int64_t i = begin; i < end; i++) {
	const unsigned char *row = k->rows->base
		+ (k->first + i) * k->rows->rowStride;
	const unsigned char *channels[4] = {row, row, row, row};

	for (int c = 1; c < N; c++) {
	    channels[c] = row + c * k->rows->chanStride;
	}
	InterleaveRows(channels, plan->img.width, N, plan->sampleBytes,
		k->out + i * plan->rowBytes);
    }
}

} // namespace

int64_t
PlaneRowBytes(const ReadPlan *plan)
{
    return (int64_t) plan->img.width * plan->sampleBytes;
}

int64_t
PlaneBytes(const ReadPlan *plan)
{
    const __int128 bytes = (__int128) PlaneRowBytes(plan) * plan->img.height;

    return bytes < INT64_MAX / 4 ? (int64_t) bytes : INT64_MAX / 4;
}

int64_t
PlaneAt(const ReadPlan *plan, int c, int64_t row)
{
    const __int128 at = (__int128) c * PlaneBytes(plan)
	    + (__int128) row * PlaneRowBytes(plan);

    return at < INT64_MAX / 2 ? (int64_t) at : INT64_MAX / 2;
}

StoredRows
LineRows(const ReadPlan *plan, const unsigned char *rows)
{
    return {rows, PlaneRowBytes(plan), plan->rowBytes};
}

StoredRows
PlaneRows(const ReadPlan *plan, const unsigned char *planes,
	int64_t planeRows)
{
    return {planes, PlaneRowBytes(plan) * planeRows, PlaneRowBytes(plan)};
}

void
ToPixelRows(Workers *workers, const ReadPlan *plan, const StoredRows *rows,
	int64_t first, int64_t count, unsigned char *out)
{
    Conversion k = {plan, rows, first, out};

    if (count > 0) {
	RunParts(workers, count, convertPart, &k);
    }
}
