/*
 * blockMeans.cpp --
 *
 *	AverageRegion: the frame's rows under an averaging overview's region
 *	summed down each column of a block (a run of rows at a time, split
 *	by columns over the workers), then across the block's columns into
 *	its mean (split by blocks), a batch of overview rows at a time.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "blockMeans.h"
#include "raster.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"
#include "../format/sampleTypes.h"

#include <math.h>
#include <string.h>
#include <limits>
#include <memory>
#include <new>

namespace {

/* Column sums of at most about this many bytes: the overview rows summed
 * at a time are as many as fit, and no more than a chunk's rows hold. */
constexpr int64_t SUM_BYTES = 2 << 20;

/* The overview's rows made from the frame's, and what it sums them in. */
struct MeansMaker {
    ReadPlan frame;		/* the frame's plan, without statistics: all
				 * its rows, and the columns averaged */
    int64_t n = 1;		/* the block's side */
    int64_t ow = 0, oh = 0;	/* the overview's size */
    int64_t ox = 0, columns = 0;	/* the overview columns made: those
				 * of the frame's columns averaged */
    int64_t batch = 1;		/* overview rows summed at a time */
    const SampleType *type = NULL;
    Workers *workers = NULL;
    RowSource rows;		/* the frame's rows */
    unsigned char *sums = NULL;	/* batch rows of a sum per sample of the
				 * region's row: int64_t, or double for
				 * float samples */
    int32_t *counts = NULL;	/* float samples: those not NaN summed */
    int64_t *rowsIn = NULL;	/* frame rows summed into each batch row */
    unsigned char *kept = NULL;	/* the whole overview, where it is kept */
    int64_t keptRows = 0;	/* its rows that arrived */

    MeansMaker() = default;
    MeansMaker(const MeansMaker &) = delete;
    MeansMaker &operator=(const MeansMaker &) = delete;
    ~MeansMaker() {
	for (void *p : {(void *) sums, (void *) counts, (void *) rowsIn,
		(void *) kept}) {
	    if (p != NULL) {
		ckfree((char *) p);
	    }
	}
    }
};

/*
 * The frame's stored rows lo..hi - 1 under overview stored row s (the
 * overview is stored in the frame's scan order: bottom-up, its stored
 * row 0 is its bottom block, whose frame rows are the first stored).
 */

int64_t
frameRowsFrom(const MeansMaker *m, int64_t s)
{
    const ReadPlan *f = &m->frame;

    if (f->topDown) {
	return f->firstStored + s * m->n;
    }
    const int64_t j = m->oh - 1 - s, end = j * m->n + m->n;

    return f->firstStored + f->height - (end < f->height ? end : f->height);
}

int64_t
frameRowsTo(const MeansMaker *m, int64_t s)
{
    const ReadPlan *f = &m->frame;

    if (!f->topDown) {
	return f->firstStored + f->height - (m->oh - 1 - s) * m->n;
    }
    const int64_t end = s * m->n + m->n;

    return f->firstStored + (end < f->height ? end : f->height);
}

/* The overview stored row that frame stored row u lies under. */
int64_t
meansRowOf(const MeansMaker *m, int64_t u)
{
    const ReadPlan *f = &m->frame;
    const int64_t r = u - f->firstStored;

    return f->topDown ? r / m->n : m->oh - 1 - (f->height - 1 - r) / m->n;
}

/* A run of frame rows summed down the columns, on the workers. */
struct DownJob {
    MeansMaker *m;
    const RowRun *run;
    int64_t first;		/* the run's first stored row */
    int64_t s0;			/* the batch's first overview row */
};

/*
 * sumDown --
 *	Adds the samples begin..end of the region's row of each row of the
 *	run to the sums of its overview row (float samples: those not NaN,
 *	counted).
 */

template <typename T, typename Sum>
void
sumDown(const DownJob *job, int64_t begin, int64_t end)
{
    MeansMaker *m = job->m;
    const ReadPlan *f = &m->frame;
    const int64_t samples = f->width * f->img.nChans;
    const int64_t from = f->srcX * f->img.nChans;

    for (int64_t k = 0; k < job->run->rows; k++) {
	const T *in = (const T *) (job->run->bytes + k * f->rowBytes) + from;
	const int64_t b = meansRowOf(m, job->first + k) - job->s0;
	Sum *sum = (Sum *) m->sums + b * samples;

	if constexpr (std::numeric_limits<T>::is_integer) {
	    for (int64_t i = begin; i < end; i++) {
		sum[i] += (Sum) in[i];
	    }
	} else {
	    int32_t *count = m->counts + b * samples;

	    for (int64_t i = begin; i < end; i++) {
		const bool number = in[i] == in[i];

		sum[i] += number ? (Sum) in[i] : (Sum) 0;
		count[i] += number;
	    }
	}
    }
}

/* The batch's sums into the overview's rows, on the workers. */
struct AcrossJob {
    MeansMaker *m;
    int64_t rows;		/* batch rows made */
    unsigned char *dest;	/* the first one's pixel row */
};

/*
 * sumAcross --
 *	The overview pixels begin..end of each made batch row: the sums of
 *	their blocks' columns, divided by the samples summed, in Wide for
 *	integers (exact; rounded half up) and double for floats (NaN where
 *	every sample was NaN).
 */

template <typename T, typename Sum, typename Wide>
void
sumAcross(const AcrossJob *job, int64_t begin, int64_t end)
{
    MeansMaker *m = job->m;
    const ReadPlan *f = &m->frame;
    const int64_t N = f->img.nChans, n = m->n, w = f->width;
    const int64_t samples = w * N;

    for (int64_t b = 0; b < job->rows; b++) {
	const Sum *sum = (const Sum *) m->sums + b * samples;
	const int32_t *count = m->counts + b * samples;
	T *out = (T *) (job->dest + b * m->ow * N * (int64_t) sizeof(T))
		+ m->ox * N;

	for (int64_t x = begin; x < end; x++) {
	    const int64_t c0 = x * n, c1 = c0 + n < w ? c0 + n : w;

	    for (int64_t c = 0; c < N; c++) {
		if constexpr (std::numeric_limits<T>::is_integer) {
		    Wide total = 0;

		    for (int64_t col = c0; col < c1; col++) {
			total += sum[col * N + c];
		    }
		    out[x * N + c] = (T) MeanOfSum<Wide>(total,
			    (c1 - c0) * m->rowsIn[b]);
		} else {
		    double total = 0.0;
		    int64_t numbers = 0;

		    for (int64_t col = c0; col < c1; col++) {
			total += sum[col * N + c];
			numbers += count[col * N + c];
		    }
		    out[x * N + c] = numbers > 0 ? (T) (total / (double) numbers)
			    : std::numeric_limits<T>::quiet_NaN();
		}
	    }
	}
    }
}

/* Whether the exact sum of a block, doubled, could leave int64_t. */
bool
needsWide(const MeansMaker *m)
{
    const double rows = (double) (m->n < m->frame.height ? m->n
	    : m->frame.height);
    const double columns = (double) (m->n < m->frame.width ? m->n
	    : m->frame.width);

    return rows * columns * ldexp(1.0, 8 * m->type->bytes) >= ldexp(1.0, 61);
}

/* The two passes of one sample type, chosen once per read. */
void
downPart(void *clientData, int, int64_t begin, int64_t end)
{
    const DownJob *job = (const DownJob *) clientData;

    WithSampleValue(*job->m->type, [&](auto zero) {
	using T = decltype(zero);

	if constexpr (std::numeric_limits<T>::is_integer) {
	    sumDown<T, int64_t>(job, begin, end);
	} else {
	    sumDown<T, double>(job, begin, end);
	}
    });
}

void
acrossPart(void *clientData, int, int64_t begin, int64_t end)
{
    const AcrossJob *job = (const AcrossJob *) clientData;
    const bool wide = needsWide(job->m);

    WithSampleValue(*job->m->type, [&](auto zero) {
	using T = decltype(zero);

	if constexpr (!std::numeric_limits<T>::is_integer) {
	    sumAcross<T, double, double>(job, begin, end);
	} else if (wide) {
	    sumAcross<T, int64_t, __int128>(job, begin, end);
	} else {
	    sumAcross<T, int64_t, int64_t>(job, begin, end);
	}
    });
}

/*
 * makeMeans --
 *	Overview stored rows first..first + count - 1 into dest (pixel rows
 *	of the overview), *made of them arrived: a batch at a time, the
 *	frame's rows under it fetched a chunk at a time and summed down,
 *	then across. TCL_OK, or TCL_ERROR with the message of a failed read.
 */

int
makeMeans(Tcl_Interp *interp, MeansMaker *m, int64_t first, int64_t count,
	unsigned char *dest, int64_t *made)
{
    const ReadPlan *f = &m->frame;
    const int64_t samples = f->width * f->img.nChans;
    const int64_t sumSize = m->type->kind == KIND_IEEE
	    ? (int64_t) sizeof(double) : (int64_t) sizeof(int64_t);
    const int64_t outRow = m->ow * f->img.nChans * f->sampleBytes;
    const int64_t chunk = m->rows.chunkRows;

    *made = 0;
    for (int64_t s = first; s < first + count; s += m->batch) {
	const int64_t k = first + count - s < m->batch ? first + count - s
		: m->batch;
	const int64_t lo = frameRowsFrom(m, s), hi = frameRowsTo(m, s + k - 1);
	bool ended = false;

	memset(m->sums, 0, (size_t) (k * samples * sumSize));
	if (m->counts != NULL) {
	    memset(m->counts, 0, (size_t) (k * samples) * sizeof(int32_t));
	}
	memset(m->rowsIn, 0, (size_t) k * sizeof(int64_t));
	for (int64_t t = lo; t < hi && !ended; t += chunk) {
	    const int64_t want = hi - t < chunk ? hi - t : chunk;
	    RowRun run;

	    if (FetchRows(interp, &m->rows, t, want, &run) != TCL_OK) {
		return TCL_ERROR;
	    }
	    DownJob down = {m, &run, t, s};

	    if (run.rows > 0) {
		RunParts(m->workers, samples, downPart, &down);
	    }
	    for (int64_t u = t; u < t + run.rows; u++) {
		m->rowsIn[meansRowOf(m, u) - s]++;
	    }
	    ended = run.rows < want;
	}

	/* The rows that arrived come first in stored order. */
	int64_t done = 0;

	while (done < k && m->rowsIn[done] > 0) {
	    done++;
	}
	AcrossJob across = {m, done, dest + (s - first) * outRow};

	if (done > 0) {
	    RunParts(m->workers, m->columns, acrossPart, &across);
	}
	*made += done;
	if (ended || done < k) {
	    break;
	}
    }
    return TCL_OK;
}

/*
 * makeRows --
 *	The source's maker: the kept overview's rows, or those made now.
 */

int
makeRows(void *clientData, Tcl_Interp *interp, int64_t first, int64_t count,
	unsigned char *dest, int64_t *made)
{
    MeansMaker *m = (MeansMaker *) clientData;

    if (m->kept == NULL) {
	return makeMeans(interp, m, first, count, dest, made);
    }
    const int64_t outRow = m->ow * m->frame.img.nChans
	    * m->frame.sampleBytes;
    const int64_t there = m->keptRows - first;

    *made = there < 0 ? 0 : there < count ? there : count;
    memcpy(dest, m->kept + first * outRow, (size_t) (*made * outRow));
    return TCL_OK;
}

void
freeMaker(void *clientData)
{
    delete (MeansMaker *) clientData;
}

/*
 * meansPlan --
 *	The plan of the overview's pixels made in memory: ow x oh pixel rows
 *	of the data's type in host order, stored in the data's scan order,
 *	its region the blocks of the frame's region, put where the frame's
 *	plan puts it.
 */

void
meansPlan(const ReadPlan *plan, int64_t ow, int64_t oh, ReadPlan *means)
{
    const int64_t S = plan->sampleBytes, N = plan->img.nChans;
    const int64_t n = plan->meanBlock;
    const int64_t y = plan->srcY / n, h = (plan->height + n - 1) / n;

    *means = *plan;
    means->meanBlock = 1;
    means->img.width = (int32_t) ow;
    means->img.height = (int32_t) oh;
    means->img.byteOrder = hostByteOrder();
    means->rowBytes = N * ow * S;
    for (int c = 0; c < 4; c++) {
	means->strides.channelAt[c] = c < N ? c * S : 0;
    }
    means->strides.pixelStep = N * S;
    means->strides.rowStep = means->rowBytes;
    means->frameBytes = means->rowBytes * oh;
    means->strides.frameStep = means->frameBytes;
    means->strides.lastPixelEnd = (ow - 1) * N * S + S;
    means->pixelRows = means->oneSpan = true;
    means->srcX = plan->srcX / n;
    means->srcY = y;
    means->width = (plan->width + n - 1) / n;
    means->height = h;
    means->firstStored = plan->topDown ? y : oh - y - h;
    means->regionAt = (plan->topDown ? y : oh - 1 - y) * means->rowBytes
	    + means->srcX * N * S;
    means->regionRowStep = plan->topDown ? means->rowBytes
	    : -means->rowBytes;
    means->skip = 0;
    means->bytesFromFrame = means->frameBytes;
    means->swap = false;
    means->asStored = false;
}

/* Takes bytes for the maker, or NULL where memory cannot give them. */
void *
take(int64_t bytes)
{
    return bytes > VUP_ALLOC_MAX ? NULL : attemptckalloc((size_t) bytes);
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * AverageRegion --
 *
 *	See blockMeans.h.
 *
 * Side effects:
 *	Opens the frame's rows on the handle; an overview of at most
 *	KEPT_MEANS_BYTES, or one of data that cannot be read again, is made
 *	here and kept until the source is closed.
 *
 *----------------------------------------------------------------------
 */

int
AverageRegion(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const Settings *settings, Workers *workers,
	ReadPlan *means, RowSource *source)
{
    std::unique_ptr<MeansMaker> maker(new (std::nothrow) MeansMaker);

    if (maker == NULL) {
	return rawError(interp, VUPRAW_MEMORY, "not enough memory to average "
		"the raw image", (char *) NULL);
    }
    MeansMaker *m = maker.get();
    const int64_t n = plan->meanBlock;
    const int64_t W = plan->fullWidth, H = plan->fullHeight;

    /* The own range is that of the whole overview, as for picking: with
     * statistics every column is averaged, else the region's. Rows are
     * averaged as they are asked for. */
    m->frame = *plan;
    m->frame.stats = m->frame.reportStats = false;
    m->frame.firstStored = 0;
    m->frame.height = H;
    if (plan->stats) {
	m->frame.srcX = 0;
	m->frame.width = W;
    }
    m->n = n;
    m->ow = (W + n - 1) / n;
    m->oh = (H + n - 1) / n;
    m->ox = m->frame.srcX / n;
    m->columns = (m->frame.width + n - 1) / n;
    m->type = &SampleTypeOf(plan->img.pixelType);
    m->workers = workers;

    ChannelRange unused;
    bool complete;

    if (OpenRowSource(interp, handle, name, &m->frame, settings, workers,
	    &m->rows) != TCL_OK || FirstPass(interp, &m->rows, false, &unused,
	    &complete) != TCL_OK) {
	return TCL_ERROR;
    }

    const int64_t samples = m->frame.width * plan->img.nChans;
    const bool floats = m->type->kind == KIND_IEEE;
    const int64_t perRow = samples * (8 + (floats ? 4 : 0));
    const int64_t byChunk = m->rows.chunkRows / n;

    m->batch = SUM_BYTES / perRow;
    m->batch = byChunk < m->batch ? byChunk : m->batch;
    m->batch = m->batch < 1 ? 1 : m->batch > m->oh ? m->oh : m->batch;
    m->sums = (unsigned char *) take(m->batch * samples * 8);
    m->counts = floats ? (int32_t *) take(m->batch * samples * 4) : NULL;
    m->rowsIn = (int64_t *) take(m->batch * 8);
    if (m->sums == NULL || (floats && m->counts == NULL)
	    || m->rowsIn == NULL) {
	return RasterMemoryError(interp, m->batch * perRow);
    }
    meansPlan(plan, m->ow, m->oh, means);

    /* Data read once (a pipe) give their overview in one pass; one that
     * its statistics pass over first is kept where small (the settings'
     * bound of held rasters, where given, bounds it). */
    const bool again = m->rows.holding || m->rows.bytes.positional
	    || m->rows.bytes.start >= 0;
    const int64_t keep = settings->heldBelowBytes >= 0
	    ? settings->heldBelowBytes : KEPT_MEANS_BYTES;

    if ((plan->stats && means->frameBytes < keep) || !again) {
	m->kept = (unsigned char *) take(means->frameBytes);
	if (m->kept == NULL) {
	    return RasterMemoryError(interp, means->frameBytes);
	}
	if (makeMeans(interp, m, 0, m->oh, m->kept, &m->keptRows) != TCL_OK) {
	    return TCL_ERROR;
	}
    }
    return ServeMadeRows(interp, source, means, settings, workers, name,
	    makeRows, maker.release(), freeMaker);
}
