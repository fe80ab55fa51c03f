/*
 * regionStats.cpp --
 *
 *	The statistics of a region, by parts of its rows.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "regionStats.h"
#include "../format/errors.h"

#include <math.h>
#include <new>
#include <string.h>

namespace {

/* The rows of one run and what each part of them counted. */
struct RunStats {
    const ReadPlan *plan;
    const unsigned char *rows;	/* the run's first stored row */
    int bins;
    const double *lo, *hi;	/* the histogram's range per channel */
    RegionStats part[MAX_THREADS];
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

/* Counts rows begin..end - 1 of the run, samples of type T, into s. */
template <typename T>
void
countRows(const RunStats *run, int64_t begin, int64_t end, RegionStats *s)
{
    const ReadPlan *plan = run->plan;
    const int n = plan->img.nChans;
    const int64_t count = plan->width * n;

    for (int64_t r = begin; r < end; r++) {
	const T *row = (const T *) (run->rows + r * plan->rowBytes)
		+ plan->srcX * n;

	for (int64_t k = 0; k < count; k++) {
	    const int c = (int) (k % n);
	    const double v = (double) row[k];

	    if (v != v) {
		s->nan[c]++;
		continue;
	    }
	    s->inf[c] += v - v != 0.0;
	    s->min[c] = v < s->min[c] ? v : s->min[c];
	    s->max[c] = v > s->max[c] ? v : s->max[c];
	    if (run->bins > 0) {
		s->histogram[(size_t) (c * run->bins + binOf(v, run->lo[c],
			run->hi[c], run->bins))]++;
	    }
	}
    }
}

void
countPart(void *clientData, int part, int64_t begin, int64_t end)
{
    RunStats *run = (RunStats *) clientData;
    RegionStats *s = &run->part[part];

    switch (run->plan->img.pixelType) {
    case TYPE_SHORT: countRows<uint16_t>(run, begin, end, s); break;
    case TYPE_FLOAT: countRows<float>(run, begin, end, s); break;
    case TYPE_INT16: countRows<int16_t>(run, begin, end, s); break;
    case TYPE_INT32: countRows<int32_t>(run, begin, end, s); break;
    case TYPE_UINT32: countRows<uint32_t>(run, begin, end, s); break;
    case TYPE_FLOAT64: countRows<double>(run, begin, end, s); break;
    default: countRows<uint8_t>(run, begin, end, s); break;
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

/* Folds a part's counts into the total. */
void
foldStats(RegionStats *total, const RegionStats *part)
{
    for (int c = 0; c < total->nChans; c++) {
	total->min[c] = part->min[c] < total->min[c] ? part->min[c]
		: total->min[c];
	total->max[c] = part->max[c] > total->max[c] ? part->max[c]
		: total->max[c];
	total->nan[c] += part->nan[c];
	total->inf[c] += part->inf[c];
    }
    for (size_t i = 0; i < total->histogram.size(); i++) {
	total->histogram[i] += part->histogram[i];
    }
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

int
GatherRegionStats(Tcl_Interp *interp, RowSource *source, int bins,
	const double lo[4], const double hi[4], RegionStats *stats)
{
    const ReadPlan *plan = source->plan;
    const int64_t end = plan->firstStored + plan->height;
    const int64_t chunk = source->chunkRows > 0 ? source->chunkRows
	    : plan->height;
    RunStats *run = new (std::nothrow) RunStats;

    if (run == NULL) {
	return rawError(interp, VUPRAW_MEMORY,
		"not enough memory for the statistics", (char *) NULL);
    }

    int status = TCL_OK;

    try {
	clearStats(stats, plan->img.nChans, bins);
	run->plan = plan;
	run->bins = bins;
	run->lo = lo;
	run->hi = hi;
	for (int64_t s = plan->firstStored; s < end; s += chunk) {
	    const int64_t want = end - s < chunk ? end - s : chunk;
	    RowRun rows;

	    if (FetchRows(interp, source, s, want, &rows) != TCL_OK) {
		status = TCL_ERROR;
		break;
	    }
	    for (RegionStats &p : run->part) {
		clearStats(&p, plan->img.nChans, bins);
	    }
	    run->rows = rows.bytes;

	    int parts = RunParts(source->workers, rows.rows, countPart, run);

	    for (int p = 0; p < parts; p++) {
		foldStats(stats, &run->part[p]);
	    }
	    stats->rows += rows.rows;
	    if (rows.rows < want) {
		break;
	    }
	}
    } catch (const std::bad_alloc &) {
	status = rawError(interp, VUPRAW_MEMORY,
		"not enough memory for the statistics", (char *) NULL);
    }
    delete run;
    return status;
}
