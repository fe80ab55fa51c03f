/*
 * blockMeans.cpp --
 *
 *	AverageRegion: the frame's rows under an averaging overview's region
 *	summed down each column of a block, then across the block's columns
 *	into its mean, a batch of overview rows at a time. Where the frame's
 *	bytes can be read at any offset by any thread (a plain file, held
 *	data) each worker reads, sums and divides overview rows of its own;
 *	else the rows come a chunk at a time through the channel and the
 *	workers split each chunk's sums by columns.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "blockMeans.h"
#include "raster.h"
#include "storedBlocks.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"
#include "../format/sampleTypes.h"
#include "../tonemap/samplePasses.h"

#include <math.h>
#include <string.h>
#include <limits>
#include <memory>
#include <new>

namespace {

/* Column sums of at most about this many bytes a thread: the overview
 * rows summed at a time are as many as fit (at least one), and through
 * the channel no more than a chunk of frame rows holds. */
constexpr int64_t SUM_BYTES = 128 << 10;

/* The frame's rows are read in blocks of about this many bytes, summed
 * while they are in the caches; and through a channel, and the
 * overview's rows made, in chunks of FRAME_CHUNK_BYTES (unless the
 * settings give a size). */
constexpr int64_t FRAME_BLOCK_BYTES = 128 << 10;
constexpr int64_t FRAME_CHUNK_BYTES = 1 << 20;

/* What one thread sums in. */
struct Sums {
    unsigned char *sums = NULL;	/* batch rows of a sum per sample of the
				 * region's row: int64_t, or double for
				 * float samples */
    int32_t *counts = NULL;	/* float samples: those not NaN summed */
    int64_t *rowsIn = NULL;	/* frame rows summed into each batch row */
    unsigned char *stored = NULL;	/* a block of frame rows as read */
    unsigned char *pixels = NULL;	/* and gathered, where they are not
				 * pixel rows as read */
};

/* What a part of a parallel make found. */
struct PartMade {
    int64_t made;		/* overview rows made, from the part's first */
    bool whole;			/* all of the part's rows arrived */
    int error;			/* errno code of a failed read, 0 none */
};

/* The overview's rows made from the frame's, and what it sums them in. */
struct MeansMaker {
    ReadPlan frame;		/* the frame's plan, without statistics: all
				 * its rows, and the columns averaged */
    const char *name = NULL;	/* the data's name, for messages */
    int64_t n = 1;		/* the block's side */
    int64_t ow = 0, oh = 0;	/* the overview's size */
    int64_t ox = 0, columns = 0;	/* the overview columns made: those
				 * of the frame's columns averaged */
    int64_t batch = 1;		/* overview rows summed at a time */
    int64_t blockRows = 1;	/* frame rows read at a time by a part */
    const SampleType *type = NULL;
    Workers *workers = NULL;
    bool apart = false;		/* the workers read rows apart */
    std::unique_ptr<RowSource> rows;	/* the frame's rows, until the
				 * overview is kept */
    Sums part[MAX_THREADS];	/* each thread's (the first alone for a
				 * read through the channel) */
    PartMade made[MAX_THREADS];
    unsigned char *kept = NULL;	/* the whole overview, where it is kept */
    int64_t keptRows = 0;	/* its rows that arrived */

    MeansMaker() = default;
    MeansMaker(const MeansMaker &) = delete;
    MeansMaker &operator=(const MeansMaker &) = delete;
    ~MeansMaker() {
	dropScratch();
	if (kept != NULL) {
	    ckfree((char *) kept);
	}
    }

    /* Lets go of what making rows takes: the sums and the frame's rows
     * (its channel left where the reads ended). */
    void dropScratch() {
	for (Sums &s : part) {
	    for (void **p : {(void **) &s.sums, (void **) &s.counts,
		    (void **) &s.rowsIn, (void **) &s.stored,
		    (void **) &s.pixels}) {
		if (*p != NULL) {
		    ckfree((char *) *p);
		    *p = NULL;
		}
	    }
	}
	rows.reset();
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
    const int64_t H = m->frame.height;

    if (m->frame.topDown) {
	return s * m->n;
    }
    const int64_t end = (m->oh - 1 - s) * m->n + m->n;

    return H - (end < H ? end : H);
}

int64_t
frameRowsTo(const MeansMaker *m, int64_t s)
{
    const int64_t H = m->frame.height;

    if (!m->frame.topDown) {
	return H - (m->oh - 1 - s) * m->n;
    }
    const int64_t end = s * m->n + m->n;

    return end < H ? end : H;
}

/* The overview stored row that frame stored row u lies under. */
int64_t
meansRowOf(const MeansMaker *m, int64_t u)
{
    return m->frame.topDown ? u / m->n
	    : m->oh - 1 - (m->frame.height - 1 - u) / m->n;
}

/* Rows of frame rows to be summed down the columns. */
struct DownJob {
    MeansMaker *m;
    const Sums *into;
    const unsigned char *rows;	/* pixel rows */
    int64_t count;		/* of them */
    int64_t first;		/* the first's stored row */
    int64_t s0;			/* the batch's first overview row */
};

/*
 * sumDown --
 *	Adds the samples begin..end of the region's row of each of the
 *	job's rows to the sums of its overview row (float samples: those
 *	not NaN, counted).
 */

template <typename T, typename Sum>
void
sumDown(const DownJob *job, int64_t begin, int64_t end)
{
    MeansMaker *m = job->m;
    const ReadPlan *f = &m->frame;
    const int64_t samples = f->width * f->img.nChans;
    const int64_t from = f->srcX * f->img.nChans;

    for (int64_t k = 0; k < job->count; k++) {
	const T *in = (const T *) (job->rows + k * f->rowBytes) + from;
	const int64_t b = meansRowOf(m, job->first + k) - job->s0;
	Sum *sum = (Sum *) job->into->sums + b * samples;

	if constexpr (std::numeric_limits<T>::is_integer) {
	    for (int64_t i = begin; i < end; i++) {
		sum[i] += (Sum) in[i];
	    }
	} else {
	    int32_t *count = job->into->counts + b * samples;

	    for (int64_t i = begin; i < end; i++) {
		const bool number = in[i] == in[i];

		sum[i] += number ? (Sum) in[i] : (Sum) 0;
		count[i] += number;
	    }
	}
    }
}

/* A batch's sums to be divided into overview rows. */
struct AcrossJob {
    MeansMaker *m;
    const Sums *from;
    int64_t rows;		/* batch rows made */
    unsigned char *dest;	/* the first one's pixel row */
};

/*
 * sumAcross --
 *	The overview pixels begin..end (of those made) of each made batch
 *	row, in channels of N: the sums of their blocks' columns, divided by
 *	the samples summed, in Wide for integers (exact; rounded half up)
 *	and double for floats (NaN where every sample was NaN).
 */

template <typename T, typename Sum, typename Wide, int N>
void
sumAcross(const AcrossJob *job, int64_t begin, int64_t end)
{
    MeansMaker *m = job->m;
    const int64_t n = m->n, w = m->frame.width;
    const int64_t samples = w * N;

    for (int64_t b = 0; b < job->rows; b++) {
	const Sum *sum = (const Sum *) job->from->sums + b * samples;
	const int32_t *count = job->from->counts + b * samples;
	T *out = (T *) (job->dest + b * m->ow * N * (int64_t) sizeof(T))
		+ m->ox * N;

	for (int64_t x = begin; x < end; x++) {
	    const int64_t c0 = x * n, c1 = c0 + n < w ? c0 + n : w;

	    if constexpr (std::numeric_limits<T>::is_integer) {
		Wide total[N] = {};

		for (int64_t col = c0; col < c1; col++) {
		    for (int c = 0; c < N; c++) {
			total[c] += sum[col * N + c];
		    }
		}
		const int64_t summed = (c1 - c0) * job->from->rowsIn[b];

		for (int c = 0; c < N; c++) {
		    out[x * N + c] = (T) MeanOfSum<Wide>(total[c], summed);
		}
	    } else {
		double total[N] = {};
		int64_t numbers[N] = {};

		for (int64_t col = c0; col < c1; col++) {
		    for (int c = 0; c < N; c++) {
			total[c] += sum[col * N + c];
			numbers[c] += count[col * N + c];
		    }
		}
		for (int c = 0; c < N; c++) {
		    out[x * N + c] = numbers[c] > 0
			    ? (T) (total[c] / (double) numbers[c])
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

/* The two passes of the read's sample type and channel count. */
void
sumDownPart(const DownJob *job, int64_t begin, int64_t end)
{
    WithSampleValue(*job->m->type, [&](auto zero) {
	using T = decltype(zero);

	if constexpr (std::numeric_limits<T>::is_integer) {
	    sumDown<T, int64_t>(job, begin, end);
	} else {
	    sumDown<T, double>(job, begin, end);
	}
    });
}

template <int N>
void
sumAcrossOf(const AcrossJob *job, int64_t begin, int64_t end)
{
    const bool wide = needsWide(job->m);

    WithSampleValue(*job->m->type, [&](auto zero) {
	using T = decltype(zero);

	if constexpr (!std::numeric_limits<T>::is_integer) {
	    sumAcross<T, double, double, N>(job, begin, end);
	} else if (wide) {
	    sumAcross<T, int64_t, __int128, N>(job, begin, end);
	} else {
	    sumAcross<T, int64_t, int64_t, N>(job, begin, end);
	}
    });
}

void
sumAcrossPart(const AcrossJob *job, int64_t begin, int64_t end)
{
    switch (job->m->frame.img.nChans) {
    case 1: sumAcrossOf<1>(job, begin, end); break;
    case 3: sumAcrossOf<3>(job, begin, end); break;
    default: sumAcrossOf<4>(job, begin, end); break;
    }
}

void
downPart(void *clientData, int, int64_t begin, int64_t end)
{
    sumDownPart((const DownJob *) clientData, begin, end);
}

void
acrossPart(void *clientData, int, int64_t begin, int64_t end)
{
    sumAcrossPart((const AcrossJob *) clientData, begin, end);
}

/* Clears the sums of k batch rows. */
void
clearSums(const MeansMaker *m, Sums *s, int64_t k)
{
    const int64_t samples = m->frame.width * m->frame.img.nChans;

    memset(s->sums, 0, (size_t) (k * samples * 8));
    if (s->counts != NULL) {
	memset(s->counts, 0, (size_t) (k * samples) * sizeof(int32_t));
    }
    memset(s->rowsIn, 0, (size_t) k * sizeof(int64_t));
}

/* Of a batch of k rows, those made: the rows that arrived come first in
 * stored order. */
int64_t
rowsMade(const Sums *s, int64_t k)
{
    int64_t done = 0;

    while (done < k && s->rowsIn[done] > 0) {
	done++;
    }
    return done;
}

/*
 * makeThrough --
 *	Overview stored rows first..first + count - 1 into dest (pixel rows
 *	of the overview), *made of them arrived, from frame rows fetched a
 *	chunk at a time through the source, the sums of each split over the
 *	workers by columns. TCL_OK, or TCL_ERROR with the message of a
 *	failed read.
 */

int
makeThrough(Tcl_Interp *interp, MeansMaker *m, int64_t first, int64_t count,
	unsigned char *dest, int64_t *made)
{
    const ReadPlan *f = &m->frame;
    const int64_t samples = f->width * f->img.nChans;
    const int64_t outRow = m->ow * f->img.nChans * f->sampleBytes;
    const int64_t chunk = m->rows->chunkRows;
    Sums *s = &m->part[0];

    *made = 0;
    for (int64_t s0 = first; s0 < first + count; s0 += m->batch) {
	const int64_t k = first + count - s0 < m->batch ? first + count - s0
		: m->batch;
	const int64_t lo = frameRowsFrom(m, s0);
	const int64_t hi = frameRowsTo(m, s0 + k - 1);
	bool ended = false;

	clearSums(m, s, k);
	for (int64_t t = lo; t < hi && !ended; t += chunk) {
	    const int64_t want = hi - t < chunk ? hi - t : chunk;
	    RowRun run;

	    if (FetchRows(interp, m->rows.get(), t, want, &run) != TCL_OK) {
		return TCL_ERROR;
	    }
	    DownJob down = {m, s, run.bytes, run.rows, t, s0};

	    if (run.rows > 0) {
		RunParts(m->workers, samples, downPart, &down);
	    }
	    for (int64_t u = t; u < t + run.rows; u++) {
		s->rowsIn[meansRowOf(m, u) - s0]++;
	    }
	    ended = run.rows < want;
	}

	const int64_t done = rowsMade(s, k);
	AcrossJob across = {m, s, done, dest + (s0 - first) * outRow};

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

/* A make split by overview rows over the workers. */
struct RowsJob {
    MeansMaker *m;
    int64_t first;		/* the make's first overview row */
    unsigned char *dest;	/* its pixel row */
};

/*
 * rowsPart --
 *	Overview rows begin..end of the job on one thread: the frame rows of
 *	each batch read at their offsets a block at a time, gathered and
 *	swapped where they need it, summed down and then across. The first
 *	block that comes short (the data's end, a failed read) ends the
 *	part. On the workers: no Tcl.
 */

void
rowsPart(void *clientData, int p, int64_t begin, int64_t end)
{
    const RowsJob *job = (const RowsJob *) clientData;
    MeansMaker *m = job->m;
    const ReadPlan *f = &m->frame;
    const int64_t outRow = m->ow * f->img.nChans * f->sampleBytes;
    const int64_t samples = f->width * f->img.nChans;
    Sums *s = &m->part[p];
    PartMade *result = &m->made[p];
    ByteSource *bytes = &m->rows->bytes;

    *result = {0, true, 0};
    for (int64_t s0 = job->first + begin; s0 < job->first + end;
	    s0 += m->batch) {
	const int64_t k = job->first + end - s0 < m->batch
		? job->first + end - s0 : m->batch;
	const int64_t hi = frameRowsTo(m, s0 + k - 1);

	clearSums(m, s, k);
	for (int64_t t = frameRowsFrom(m, s0); t < hi && result->whole;
		t += m->blockRows) {
	    const int64_t want = hi - t < m->blockRows ? hi - t : m->blockRows;
	    StoredBlock b;

	    ReadStoredBlock(bytes, f, t, want, s->stored, &b);

	    const unsigned char *rows = b.view.channel[0];
	    /* A held frame was swapped as it arrived; string data held where
	     * they lie are as stored, nor always aligned for their samples. */
	    const bool asStored = !m->rows->holding;

	    if (!ViewIsPixelRows(f, &b.view) || (asStored && bytes->held != NULL
		    && (f->swap || !ViewIsAligned(f, &b.view)))) {
		/* Pixel rows are copied where a read would have put them. */
		unsigned char *own = f->pixelRows ? s->stored : s->pixels;

		GatherRows(NULL, f, &b.view, 0, b.rows, own);
		rows = own;
	    }
	    if (f->swap && asStored) {
		PassSamples(NULL, (unsigned char *) rows, b.rows
			* (f->rowBytes / f->sampleBytes), f->img.pixelType,
			f->img.nChans, true, NULL);
	    }
	    DownJob down = {m, s, rows, b.rows, t, s0};

	    sumDownPart(&down, 0, samples);
	    for (int64_t u = t; u < t + b.rows; u++) {
		s->rowsIn[meansRowOf(m, u) - s0]++;
	    }
	    result->error = b.error;
	    result->whole = b.rows == want && b.error == 0;
	}

	const int64_t done = rowsMade(s, k);
	AcrossJob across = {m, s, done, job->dest + (s0 - job->first) * outRow};

	sumAcrossPart(&across, 0, m->columns);
	result->made += done;
	if (!result->whole || done < k) {
	    result->whole = false;
	    return;
	}
    }
}

/*
 * makeMeans --
 *	Overview stored rows first..first + count - 1 into dest, *made of
 *	them arrived: by the workers' own reads where they can, else through
 *	the source. TCL_OK, or TCL_ERROR with the message of a failed read.
 */

int
makeMeans(Tcl_Interp *interp, MeansMaker *m, int64_t first, int64_t count,
	unsigned char *dest, int64_t *made)
{
    if (!m->apart) {
	return makeThrough(interp, m, first, count, dest, made);
    }
    RowsJob job = {m, first, dest};
    const int parts = RunParts(m->workers, count, rowsPart, &job);

    /* The rows made end at the first part that came short. */
    *made = 0;
    for (int p = 0; p < parts; p++) {
	if (m->made[p].error != 0) {
	    return ReadError(interp, m->name, m->made[p].error);
	}
	*made += m->made[p].made;
	if (!m->made[p].whole) {
	    break;
	}
    }
    return TCL_OK;
}

/*
 * makeRows --
 *	The source's maker: the overview's rows made now.
 */

int
makeRows(void *clientData, Tcl_Interp *interp, int64_t first, int64_t count,
	unsigned char *dest, int64_t *made)
{
    return makeMeans(interp, (MeansMaker *) clientData, first, count, dest,
	    made);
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

/*
 * takeSums --
 *	The sums of the threads that make rows (one for a read through the
 *	channel) and, for reads apart, their blocks of frame rows. TCL_OK, or
 *	TCL_ERROR with a message when memory cannot give them.
 */

int
takeSums(Tcl_Interp *interp, MeansMaker *m)
{
    const ReadPlan *f = &m->frame;
    const int64_t samples = f->width * f->img.nChans;
    const bool floats = m->type->kind == KIND_IEEE;
    const int threads = m->apart && m->workers != NULL
	    ? m->workers->threads : 1;
    const int64_t perRow = samples * (8 + (floats ? 4 : 0));
    const int64_t byChunk = m->rows->chunkRows / m->n;
    const int64_t blockRows = FRAME_BLOCK_BYTES / f->rowBytes;

    /* Through the channel one set of sums serves every thread. */
    m->batch = (m->apart ? SUM_BYTES : SUM_BYTES * (m->workers != NULL
	    ? m->workers->threads : 1)) / perRow;
    m->batch = !m->apart && byChunk < m->batch ? byChunk : m->batch;
    m->batch = m->batch < 1 ? 1 : m->batch > m->oh ? m->oh : m->batch;
    m->blockRows = blockRows < 1 ? 1 : blockRows;
    for (int p = 0; p < threads; p++) {
	Sums &s = m->part[p];

	s.sums = (unsigned char *) take(m->batch * samples * 8);
	s.counts = floats ? (int32_t *) take(m->batch * samples * 4) : NULL;
	s.rowsIn = (int64_t *) take(m->batch * 8);
	if (m->apart) {
	    s.stored = (unsigned char *) take(StoredBlockBytes(f,
		    m->blockRows));
	    s.pixels = f->pixelRows ? NULL
		    : (unsigned char *) take(m->blockRows * f->rowBytes);
	}
	if (s.sums == NULL || (floats && s.counts == NULL) || s.rowsIn == NULL
		|| (m->apart && (s.stored == NULL
		|| (!f->pixelRows && s.pixels == NULL)))) {
	    return RasterMemoryError(interp, m->batch * perRow);
	}
    }
    return TCL_OK;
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
 *	Opens the frame's rows on the handle; an overview whose statistics
 *	pass comes first and of fewer than KEPT_MEANS_BYTES, or one of data
 *	that cannot be read again, is made here and kept until the source is
 *	closed.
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
    m->name = name;
    m->n = n;
    m->ow = (W + n - 1) / n;
    m->oh = (H + n - 1) / n;
    m->ox = m->frame.srcX / n;
    m->columns = (m->frame.width + n - 1) / n;
    m->type = &SampleTypeOf(plan->img.pixelType);
    m->workers = workers;

    ChannelRange unused;
    bool complete;
    Settings frameSettings = *settings;

    frameSettings.chunkBytes = settings->chunkBytes >= 1 ? settings->chunkBytes
	    : FRAME_CHUNK_BYTES;
    m->rows.reset(new (std::nothrow) RowSource);
    if (m->rows == NULL || OpenRowSource(interp, handle, name, &m->frame,
	    &frameSettings, workers, m->rows.get()) != TCL_OK
	    || FirstPass(interp, m->rows.get(), false, &unused, &complete)
	    != TCL_OK) {
	return m->rows == NULL ? RasterMemoryError(interp, sizeof(RowSource))
		: TCL_ERROR;
    }
    m->apart = m->rows->bytes.positional || m->rows->bytes.held != NULL;

    /* Rows read apart need none of the source's chunk buffers. */
    for (Raster *r : {&m->rows->buffer, &m->rows->stored}) {
	if (m->apart && r->bytes != NULL) {
	    ckfree((char *) r->bytes);
	    r->bytes = NULL;
	}
    }
    if (takeSums(interp, m) != TCL_OK) {
	return TCL_ERROR;
    }
    meansPlan(plan, m->ow, m->oh, means);

    /* Data read once (a pipe) give their overview in one pass; one that
     * its statistics pass over first is kept where small (the settings'
     * bound of held rasters, where given, bounds it). */
    const bool again = m->rows->holding || m->rows->bytes.positional
	    || m->rows->bytes.start >= 0;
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
	m->dropScratch();
	ServeKeptRows(source, means, name, m->kept, m->keptRows,
		maker.release(), freeMaker);
	return TCL_OK;
    }
    return ServeMadeRows(interp, source, means, &frameSettings, workers,
	    name, makeRows, maker.release(), freeMaker);
}
