/*
 * regionStats.cpp --
 *
 *	The statistics of a region, by parts of its rows. Each thread counts
 *	into a record of its own, cache lines apart from the others: the
 *	extremes by the block loops of the first pass, NaN and infinities
 *	only in blocks that hold one, 8-bit samples (and 16-bit ones of large
 *	regions) by stored value, binned once at the end and their extremes
 *	read from the counts, the others into their bins (in a pass of their
 *	own where the range comes from the statistics). The extremes are folded in the order of the rows after
 *	every run, the counts once at the end.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "regionStats.h"
#include "../format/errors.h"
#include "../format/sampleTypes.h"
#include "../tonemap/histEq.h"
#include "../tonemap/sampleRows.h"

#include <math.h>
#include <limits>
#include <new>
#include <string.h>

namespace {

/* What one part of the rows counted, in cache lines of its own. */
struct alignas(64) PartTally {
    ChannelRange extremes;	/* this run's, +inf and -inf before any
				 * sample */
    int64_t nan[4];		/* NaN samples, over all runs */
    int64_t inf[4];		/* infinite samples, over all runs */
    uint64_t *histogram;	/* bins x channels counts, over all runs */
    uint32_t *values;		/* 8- and 16-bit samples: the count of each
				 * stored value, 256 or 65536 a channel, since
				 * the last flush */
};

/* The rows of one run and what each part of them counted. */
struct RunStats {
    const ReadPlan *plan;
    const unsigned char *rows;	/* the run's first stored row */
    int bins;
    const double *lo, *hi;	/* the histogram's range per channel */
    bool binsOnly;		/* the histogram alone: the rest is known */
    PartTally part[MAX_THREADS];
};

/* The bin of v over lo..hi; NaN is never asked. */
inline int
binOf(double v, double lo, double hi, int bins)
{
    double t = hi > lo ? (v - lo) / (hi - lo) : v > lo ? 1.0 : 0.0;

    if (!(t > 0.0)) {
	return 0;
    }
    return t >= 1.0 ? bins - 1 : (int) (t * bins) < bins ? (int) (t * bins)
	    : bins - 1;
}

/*
 * Samples per block of the NaN and infinity count: a multiple of 1 to 4,
 * so that a block starting on a pixel ends on one.
 */
constexpr int64_t CHECK_BLOCK = 240;

/*
 * countNonFinite --
 *	Adds the NaN and the infinite samples among count samples of n
 *	channels (starting on a pixel) to nan[c] and inf[c]. A block without
 *	either costs one loop of subtractions.
 */

template <typename T>
void
countNonFinite(const T *s, int64_t count, int n, int64_t *nan, int64_t *inf)
{
    const T big = std::numeric_limits<T>::max();

    for (int64_t at = 0; at < count; at += CHECK_BLOCK) {
	const int64_t end = count - at < CHECK_BLOCK ? count : at + CHECK_BLOCK;
	/* v - v is 0 but for NaN and infinities; in lanes, so that the
	 * loop vectorises without reordering a sum. */
	T lane[8] = {0, 0, 0, 0, 0, 0, 0, 0};
	int64_t k = at;
	bool odd = false;

	for (; k + 8 <= end; k += 8) {
	    for (int j = 0; j < 8; j++) {
		lane[j] += s[k + j] - s[k + j];
	    }
	}
	for (; k < end; k++) {
	    lane[0] += s[k] - s[k];
	}
	for (int j = 0; j < 8; j++) {
	    odd = odd || lane[j] != 0;
	}
	if (!odd) {
	    continue;
	}
	for (int64_t i = at; i < end; i++) {
	    const int c = (int) (i - at) % n;

	    nan[c] += s[i] != s[i];
	    inf[c] += s[i] == s[i] && !(s[i] >= -big && s[i] <= big);
	}
    }
}

/*
 * countValues --
 *	Counts pixels pixels of N channels of 8- or 16-bit samples by their
 *	stored value: values[c * size + bits] for channel c.
 */

template <typename T, int N>
void
countValues(const T *s, int64_t pixels, uint32_t *values)
{
    constexpr int size = sizeof(T) == 1 ? 256 : 65536;
    uint32_t *of[N];

    for (int c = 0; c < N; c++) {
	of[c] = values + c * size;
    }
    CountByValue<T, N>(s, pixels, of);
}

/*
 * binByValue --
 *	Counts pixels pixels of N channels into their bins over lo..hi,
 *	leaving NaN out.
 */

template <typename T, int N>
void
binByValue(const T *s, int64_t pixels, const RunStats *run, uint64_t *h)
{
    const int bins = run->bins;
    double lo[N], hi[N];
    uint64_t *of[N];

    for (int c = 0; c < N; c++) {
	lo[c] = run->lo[c];
	hi[c] = run->hi[c];
	of[c] = h + c * bins;
    }
    for (int64_t x = 0; x < pixels; x++) {
	for (int c = 0; c < N; c++) {
	    const double v = (double) s[x * N + c];

	    if (v == v) {
		of[c][binOf(v, lo[c], hi[c], bins)]++;
	    }
	}
    }
}

/* The histogram of count samples of n channels: counted by value or
 * into their bins. */
template <typename T, int N>
void
binSamplesOf(const T *s, int64_t count, const RunStats *run, PartTally *t)
{
    if constexpr (sizeof(T) <= 2) {
	if (t->values != NULL) {
	    countValues<T, N>(s, count / N, t->values);
	    return;
	}
    }
    binByValue<T, N>(s, count / N, run, t->histogram);
}

template <typename T>
void
binSamples(const T *s, int64_t count, int n, const RunStats *run,
	PartTally *t)
{
    switch (n) {
    case 1: binSamplesOf<T, 1>(s, count, run, t); break;
    case 2: binSamplesOf<T, 2>(s, count, run, t); break;
    case 3: binSamplesOf<T, 3>(s, count, run, t); break;
    default: binSamplesOf<T, 4>(s, count, run, t); break;
    }
}

/* Counts count samples of type T (starting on a pixel) into part t. */
template <typename T>
void
countSpan(const RunStats *run, const unsigned char *at, int64_t count,
	PartTally *t)
{
    const int n = run->plan->img.nChans;
    const T *s = (const T *) at;

    if (run->binsOnly) {
	binSamples(s, count, n, run, t);
	return;
    }
    if constexpr (std::numeric_limits<T>::has_infinity) {
	countNonFinite(s, count, n, t->nan, t->inf);
    }
    /* Samples counted by value give their extremes from the counts. */
    if (t->values == NULL) {
	GatherExtremes(at, count, run->plan->img.pixelType, n, &t->extremes);
    }
    if (run->bins > 0) {
	binSamples(s, count, n, run, t);
    }
}

/*
 * countRows --
 *	Counts rows begin..end - 1 of the run, samples of type T, into t: as
 *	one span where the region's rows lie next to each other, else row by
 *	row.
 */

template <typename T>
void
countRows(const RunStats *run, int64_t begin, int64_t end, PartTally *t)
{
    const ReadPlan *plan = run->plan;
    const int64_t count = plan->width * plan->img.nChans;
    const unsigned char *first = run->rows + begin * plan->rowBytes
	    + plan->srcX * plan->img.nChans * (int64_t) sizeof(T);

    if (count * (int64_t) sizeof(T) == plan->rowBytes) {
	countSpan<T>(run, first, (end - begin) * count, t);
	return;
    }
    for (int64_t r = begin; r < end; r++) {
	countSpan<T>(run, first + (r - begin) * plan->rowBytes, count, t);
    }
}

void
countPart(void *clientData, int part, int64_t begin, int64_t end)
{
    RunStats *run = (RunStats *) clientData;
    PartTally *t = &run->part[part];

    WithSampleValue(SampleTypeOf(run->plan->img.pixelType),
	    [&](auto sample) {
	countRows<decltype(sample)>(run, begin, end, t);
    });
}

/* The part's extremes before a run: no sample. */
void
startRun(PartTally *t)
{
    for (int c = 0; c < 4; c++) {
	t->extremes.min[c] = INFINITY;
	t->extremes.max[c] = -INFINITY;
    }
}

/* Folds a part's extremes of a run into the total, in the order of the
 * rows (a part changes an extreme only with a sample beyond it). */
void
foldExtremes(RegionStats *total, const PartTally *t)
{
    for (int c = 0; c < total->nChans; c++) {
	const double lo = t->extremes.min[c], hi = t->extremes.max[c];

	total->min[c] = lo < total->min[c] ? lo : total->min[c];
	total->max[c] = hi > total->max[c] ? hi : total->max[c];
    }
}

/* Empty statistics of nChans channels and bins bins. */
void
clearStats(RegionStats *s, int nChans, int bins)
{
    s->nChans = nChans;
    s->rows = 0;
    s->bins = bins;
    for (int c = 0; c < 4; c++) {
	s->min[c] = INFINITY;
	s->max[c] = -INFINITY;
	s->nan[c] = s->inf[c] = 0;
    }
    s->histogram.assign((size_t) bins * (size_t) nChans, 0);
}

/* The first cache line boundary at or after p. */
void *
onLine(void *p)
{
    return (void *) (((uintptr_t) p + 63) & ~(uintptr_t) 63);
}

/* Adds the parts' value counts into the total and clears them. */
void
flushValues(RunStats *run, int threads, std::vector<uint64_t> &total)
{
    const size_t cells = total.size();

    for (int p = 0; p < threads; p++) {
	uint32_t *values = run->part[p].values;

	for (size_t i = 0; i < cells; i++) {
	    total[i] += values[i];
	}
	memset(values, 0, cells * sizeof(uint32_t));
    }
}

/*
 * valueExtremes --
 *	The extremes of samples counted by value: each channel's lowest and
 *	highest value counted (signed samples in two's complement).
 */

void
valueExtremes(RegionStats *stats, int pixelType)
{
    const int n = stats->nChans;
    const int size = (int) (stats->values.size() / n);
    const int half = SampleTypeOf(pixelType).kind == KIND_SIGNED ? size / 2
	    : 0;

    for (int c = 0; c < n; c++) {
	const uint64_t *values = stats->values.data() + (size_t) c * size;
	/* Value order: the bits from half up, then from 0 up to half. */
	const auto bitsAt = [size, half](int i) { return (i + half) % size; };
	int lo = 0, hi = size - 1;

	while (lo < size && values[bitsAt(lo)] == 0) {
	    lo++;
	}
	while (hi >= 0 && values[bitsAt(hi)] == 0) {
	    hi--;
	}
	if (lo <= hi) {
	    stats->min[c] = (double) (lo - half);
	    stats->max[c] = (double) (hi - half);
	}
    }
}

/*
 * gatherRuns --
 *	The runs of the region through the workers into stats: the
 *	extremes folded after each, the parts' counts at the end (their
 *	value counts before any could overflow). TCL_OK, or TCL_ERROR from
 *	a failed read.
 */

int
gatherRuns(Tcl_Interp *interp, RowSource *source, RunStats *run,
	int threads, RegionStats *stats)
{
    const ReadPlan *plan = source->plan;
    const int64_t end = plan->firstStored + plan->height;
    const int64_t chunk = source->chunkRows > 0 ? source->chunkRows
	    : plan->height;
    const int64_t rowSamples = plan->width;
    int64_t unflushed = 0;	/* samples of a channel since the flush */
    int status = TCL_OK;

    for (int64_t s = plan->firstStored; s < end; s += chunk) {
	const int64_t want = end - s < chunk ? end - s : chunk;
	RowRun rows;

	if (!stats->values.empty() && unflushed + want * rowSamples
		> (int64_t) UINT32_MAX) {
	    flushValues(run, threads, stats->values);
	    unflushed = 0;
	}
	if (FetchRows(interp, source, s, want, &rows) != TCL_OK) {
	    status = TCL_ERROR;
	    break;
	}
	for (int p = 0; p < threads; p++) {
	    startRun(&run->part[p]);
	}
	run->rows = rows.bytes;

	int parts = RunParts(source->workers, rows.rows, countPart, run);

	for (int p = 0; p < parts; p++) {
	    foldExtremes(stats, &run->part[p]);
	}
	unflushed += rows.rows * rowSamples;
	stats->rows += run->binsOnly ? 0 : rows.rows;
	if (rows.rows < want) {
	    break;
	}
    }
    if (!stats->values.empty()) {
	flushValues(run, threads, stats->values);
	valueExtremes(stats, plan->img.pixelType);
    }
    for (int p = 0; p < threads; p++) {
	const PartTally *t = &run->part[p];

	for (int c = 0; c < stats->nChans; c++) {
	    stats->nan[c] += t->nan[c];
	    stats->inf[c] += t->inf[c];
	}
	for (size_t i = 0; i < stats->histogram.size(); i++) {
	    stats->histogram[i] += t->histogram[i];
	}
    }
    return status;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * GatherRegionStats --
 *
 *	See regionStats.h. Rows that arrived only in part are left out.
 *
 * Side effects:
 *	Reads the region's rows through the source.
 *
 *----------------------------------------------------------------------
 */

namespace {

/*
 * gatherStats --
 *	GatherRegionStats, or with binsOnly the histogram alone (never by
 *	value) into stats, whose other entries stay.
 */

int
gatherStats(Tcl_Interp *interp, RowSource *source, int bins,
	const double lo[4], const double hi[4], bool binsOnly,
	RegionStats *stats)
{
    const ReadPlan *plan = source->plan;
    const int n = plan->img.nChans;
    const int threads = source->workers != NULL ? source->workers->threads
	    : 1;
    const bool byValue = bins > 0 && !binsOnly && CountedByValue(
	    plan->img.pixelType, plan->width * plan->height, threads);
    RunStats *run = new (std::nothrow) RunStats;

    if (run == NULL) {
	return rawError(interp, VUPRAW_MEMORY,
		"not enough memory for the statistics", (char *) NULL);
    }

    int status = TCL_OK;

    try {
	const int valueSize = SampleBytes(plan->img.pixelType) == 1 ? 256
		: 65536;
	/* Each part's counts on cache lines of their own. */
	const size_t cells = (size_t) bins * n, stride = (cells + 7) / 8 * 8;
	const size_t valueCells = byValue ? (size_t) valueSize * n : 0;
	const size_t valueStride = (valueCells + 15) / 16 * 16;
	/* A cache line more than the parts need, to start on one. */
	std::vector<uint64_t> counts(byValue ? 0 : stride * threads + 8, 0);
	std::vector<uint32_t> values(byValue ? valueStride * threads + 16 : 0,
		0);
	uint64_t *firstCounts = (uint64_t *) onLine(counts.data());
	uint32_t *firstValues = (uint32_t *) onLine(values.data());

	if (binsOnly) {
	    stats->bins = bins;
	    stats->histogram.assign((size_t) bins * (size_t) n, 0);
	} else {
	    clearStats(stats, n, bins);
	}
	stats->values.assign(valueCells, 0);
	run->plan = plan;
	run->bins = bins;
	run->lo = lo;
	run->hi = hi;
	run->binsOnly = binsOnly;
	for (int p = 0; p < threads; p++) {
	    PartTally *t = &run->part[p];

	    memset(t->nan, 0, sizeof(t->nan));
	    memset(t->inf, 0, sizeof(t->inf));
	    t->histogram = byValue ? NULL : firstCounts + (size_t) p * stride;
	    t->values = byValue ? firstValues + (size_t) p * valueStride
		    : NULL;
	}
	if (byValue) {
	    stats->histogram.clear();
	}
	status = gatherRuns(interp, source, run, threads, stats);
    } catch (const std::bad_alloc &) {
	status = rawError(interp, VUPRAW_MEMORY,
		"not enough memory for the statistics", (char *) NULL);
    }
    delete run;
    if (status == TCL_OK && byValue && lo != NULL) {
	BinRegionValues(stats, plan->img.pixelType, lo, hi);
    }
    return status;
}

} // namespace

int
GatherRegionStats(Tcl_Interp *interp, RowSource *source, int bins,
	const double lo[4], const double hi[4], RegionStats *stats)
{
    return gatherStats(interp, source, bins, lo, hi, false, stats);
}

int
BinRegionSamples(Tcl_Interp *interp, RowSource *source, int bins,
	const double lo[4], const double hi[4], RegionStats *stats)
{
    return gatherStats(interp, source, bins, lo, hi, true, stats);
}

/*
 *----------------------------------------------------------------------
 *
 * BinRegionValues --
 *
 *	See regionStats.h.
 *
 *----------------------------------------------------------------------
 */

void
BinRegionValues(RegionStats *stats, int pixelType, const double lo[4],
	const double hi[4])
{
    const int n = stats->nChans, bins = stats->bins;
    const int size = n > 0 ? (int) (stats->values.size() / n) : 0;
    const bool signedBits = SampleTypeOf(pixelType).kind == KIND_SIGNED;

    stats->histogram.assign((size_t) bins * n, 0);
    for (int c = 0; c < n; c++) {
	const uint64_t *values = stats->values.data() + (size_t) c * size;
	uint64_t *h = stats->histogram.data() + (size_t) c * bins;

	for (int bits = 0; bits < size; bits++) {
	    /* Signed samples in two's complement. */
	    const double v = (double) (signedBits && bits >= size / 2
		    ? bits - size : bits);

	    if (values[bits] != 0) {
		h[binOf(v, lo[c], hi[c], bins)] += values[bits];
	    }
	}
    }
    stats->values.clear();
}
