/*
 * filePuts.cpp --
 *
 *	The region of a plain file put while the next bands are read: tasks
 *	of a few rows each (read at their offsets into the thread's own
 *	block, or made there where the source makes its rows, line and
 *	plane rows made pixel rows there, swapped and mapped
 *	or, bytes, copied while the block is in the caches) run on every
 *	thread, their bytes landing in a ring of bands (bottom-up rows turned
 *	over), and the calling thread puts each band as soon as all its
 *	tasks are done, taking tasks itself while it waits. Workers never
 *	call Tcl or Tk.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "filePuts.h"
#include "bands.h"
#include "storedBlocks.h"
#include "../tonemap/samplePasses.h"
#include "../format/errors.h"

#include <string.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

/* Stored bytes a task reads at once: a block that stays in the caches
 * between its read and its map. */
constexpr int64_t TASK_BYTES = 128 << 10;

/* Bytes of 8-bit rows the ring of bands holds at most (at least two
 * bands per thread and two more). */
constexpr int64_t RING_BYTES = 2 << 20;

/* Longest stored row read by tasks: one row is a task's block. */
constexpr int64_t TASK_ROW_MAX = 1 << 20;

/* What one task found. */
struct TaskResult {
    int64_t rows;		/* rows of which every sample arrived */
    int64_t partial;		/* bytes that arrived of the pixel row after
				 * them, where the data end inside it */
    int64_t end;		/* place after the last byte read, -1 none */
    int error;			/* errno code of a failed read, 0 none */
};

/* The puts of a file's region and the tasks that feed them. */
struct FilePuts {
    RegionPut *put;
    RowSource *source;
    const RowRun *held;		/* the region's stored rows in memory (from
				 * stored row heldFirst), or NULL: tasks read
				 * them from the file */
    int64_t heldFirst;
    int64_t unitRows;		/* rows per band put */
    int64_t units;		/* bands of the region */
    int64_t taskRows;		/* rows per task */
    int64_t unitTasks;		/* tasks per band (the last may have fewer) */
    int64_t ring;		/* bands the ring holds */
    unsigned char *ringBytes;	/* the ring's bands of 8-bit rows */
    unsigned char *scratch;	/* each thread's block of stored rows (line
				 * and plane rows: then its pixel rows) */
    int64_t blockBytes;		/* bytes of a thread's block */
    unsigned char *own = NULL;	/* the ring's own buffer, if any */
    int status = TCL_OK;	/* the caller's outcome (its thread only) */
    std::mutex lock;		/* guards everything below */
    std::condition_variable bandDone;	/* the band the caller waits for */
    std::condition_variable room;	/* bands put: helpers may go on */
    bool callerWaits = false;	/* the caller sleeps on bandDone */
    int helpersWait = 0;	/* helpers sleeping on room */
    int64_t nextTask = 0;	/* the first task not taken */
    int64_t putUnit = 0;	/* the band the caller puts next */
    bool abort = false;		/* the caller stopped: take no more */
    std::vector<int64_t> unitDone;	/* per ring slot: its tasks done */
    std::vector<TaskResult> result;	/* per ring slot and task */

    ~FilePuts() { if (own != NULL) ckfree((char *) own); }
};

/* The rows of band u (the last band may have fewer). */
int64_t
rowsOf(const FilePuts *f, int64_t u)
{
    int64_t rows = f->put->plan->height - u * f->unitRows;

    return rows < f->unitRows ? rows : f->unitRows;
}

/* The tasks of band u. */
int64_t
tasksOf(const FilePuts *f, int64_t u)
{
    return (rowsOf(f, u) + f->taskRows - 1) / f->taskRows;
}

/*
 * ringRow --
 *	Where band u's stored row i (counted from the band's first) goes in
 *	the ring: bottom-up rows in the region's order, the band's last
 *	stored row on top, so that the band is put as one block.
 */

unsigned char *
ringRow(const FilePuts *f, int64_t u, int64_t i)
{
    const RegionPut *p = f->put;
    const int64_t row = p->plan->topDown ? i : rowsOf(f, u) - 1 - i;

    return f->ringBytes + ((u % f->ring) * f->unitRows + row) * p->outPitch;
}

/*
 * storedPart --
 *	The bytes of a thread's block its stored rows take, rounded up to a
 *	multiple of 16 so that the pixel rows after them stay aligned for
 *	their samples (packed rows take any number of bytes).
 */

int64_t
storedPart(const ReadPlan *plan, int64_t rows)
{
    return (StoredBlockBytes(plan, rows) + 15) / 16 * 16;
}

/*
 * readTaskRows --
 *	Stored rows r0..r0 + rows - 1 of the region read at their offsets
 *	into block: pixel rows as they stand, others as stored and gathered
 *	into pixel rows after them; made rows made there by the source's
 *	maker (one that makes anywhere) on this thread alone; rows held in
 *	host order are left where they lie. Fills res (its end where a chunk
 *	read of the same rows leaves it) and returns the pixel rows, in block
 *	where they swap. No Tcl.
 */

const unsigned char *
readTaskRows(const FilePuts *f, int64_t r0, int64_t rows,
	unsigned char *block, TaskResult *res)
{
    const ReadPlan *plan = f->put->plan;
    RowSource *source = f->source;
    unsigned char *pixels = plan->pixelRows ? block
	    : block + storedPart(plan, f->taskRows);
    StoredBlock b;

    if (source->maker != NULL) {
	int64_t made = 0;

	source->maker(source->makerData, NULL, plan->firstStored + r0, rows,
		block, &made);
	*res = TaskResult{made, 0, -1, 0};
	return block;
    }

    ReadStoredBlock(&source->bytes, plan, plan->firstStored + r0, rows,
	    block, &b);
    res->error = b.error;
    res->rows = b.rows;
    res->partial = b.partialBytes;
    res->end = b.end >= 0 ? source->bytes.start + b.end : -1;
    if (ViewIsPixelRows(plan, &b.view) && (b.view.channel[0] == pixels
	    || (!plan->swap && ViewIsAligned(plan, &b.view)))) {
	return b.view.channel[0];
    }
    GatherRows(NULL, plan, &b.view, 0, b.rows, pixels);
    return pixels;
}

/*
 * runTask --
 *	Task t on the thread of part part: its rows read into the thread's
 *	block, swapped, and made into their band of the ring (MakeBandRows,
 *	the zero row made before). Fills the task's result. No Tcl.
 */

void
runTask(FilePuts *f, int64_t t, int part, TaskResult *res)
{
    RegionPut *p = f->put;
    const ReadPlan *plan = p->plan;
    const int64_t u = t / f->unitTasks, k = t % f->unitTasks;
    const int64_t r0 = u * f->unitRows + k * f->taskRows;
    int64_t rows = plan->height - r0 < f->taskRows ? plan->height - r0
	    : f->taskRows;
    const int64_t unitEnd = (u + 1) * f->unitRows - r0;

    rows = rows < unitEnd ? rows : unitEnd;

    const int64_t s = plan->firstStored + r0, i = r0 - u * f->unitRows;
    unsigned char *top = ringRow(f, u, plan->topDown ? i : i + rows - 1);

    if (f->held != NULL) {
	/* MakeBandRows makes the rows the data lack: the task is whole. */
	*res = TaskResult{rows, 0, -1, 0};
	MakeBandRows(p, NULL, f->held, f->heldFirst, plan->topDown ? s
		: s + rows - 1, rows, top);
	return;
    }

    unsigned char *own = f->scratch + part * f->blockBytes;
    const unsigned char *block = readTaskRows(f, r0, rows, own, res);

    if (plan->swap) {
	/* Rows that swap were made in the thread's own block. */
	PassSamples(NULL, own + (block - own), res->rows * (plan->rowBytes
		/ plan->sampleBytes), plan->img.pixelType, plan->img.nChans,
		true, NULL);
    }

    /* The task's top row: its first stored row, bottom-up its last. */
    const RowRun run = {block, res->rows, res->partial};

    MakeBandRows(p, NULL, &run, s, plan->topDown ? s : s + rows - 1, rows,
	    top);
}

/* The tasks of the region. */
int64_t
totalTasks(const FilePuts *f)
{
    return (f->units - 1) * f->unitTasks + tasksOf(f, f->units - 1);
}

/*
 * takeAndRun --
 *	With the lock held: takes the next task when it falls in the ring's
 *	window, runs it without the lock and counts it done, waking the
 *	caller only when it completes the band the caller sleeps on. False
 *	when no task could be taken.
 */

bool
takeAndRun(FilePuts *f, std::unique_lock<std::mutex> &hold, int part)
{
    if (f->abort || f->nextTask >= totalTasks(f)
	    || f->nextTask / f->unitTasks >= f->putUnit + f->ring) {
	return false;
    }

    int64_t t = f->nextTask++;
    int64_t u = t / f->unitTasks, slot = u % f->ring;
    TaskResult res;

    hold.unlock();
    runTask(f, t, part, &res);
    hold.lock();
    f->result[slot * f->unitTasks + t % f->unitTasks] = res;
    f->unitDone[slot]++;
    if (f->callerWaits && u == f->putUnit
	    && f->unitDone[slot] == tasksOf(f, u)) {
	f->bandDone.notify_one();
    }
    return true;
}

/* Ends of the data while the bands are put in order. */
struct DataEnd {
    bool ended = false;		/* rows stopped arriving */
    int64_t arrivedRows = 0;	/* region rows that arrived, once ended */
    int64_t readEnd = -1;	/* place after the last byte read */
};

/*
 * putUnit --
 *	Band u, all its tasks done: the first task that came short ends the
 *	data (its later rows and all later bands are zero rows), a failed
 *	read before the end fails the read; then the band is put at its
 *	rows of the region (bottom-up data: the bands come bottom first, as
 *	stored). TCL_OK, or TCL_ERROR with a message.
 */

int
putUnit(FilePuts *f, int64_t u, DataEnd *end)
{
    RegionPut *p = f->put;
    const ReadPlan *plan = p->plan;
    const int64_t first = u * f->unitRows;
    const int64_t rows = rowsOf(f, u);

    for (int64_t k = 0; k < tasksOf(f, u) && !end->ended; k++) {
	const TaskResult *res = &f->result[(u % f->ring) * f->unitTasks + k];
	int64_t r0 = first + k * f->taskRows;
	int64_t want = rows - k * f->taskRows < f->taskRows
		? rows - k * f->taskRows : f->taskRows;

	if (res->error != 0) {
	    return ReadError(p->interp, f->source->name, res->error);
	}
	if (res->end >= 0) {
	    end->readEnd = res->end;
	}
	if (res->rows < want) {
	    end->ended = true;
	    end->arrivedRows = r0 + res->rows + (plan->img.pixelType
		    == TYPE_BYTE && res->partial > 0 ? 1 : 0);
	}
    }
    int64_t from = end->ended ? end->arrivedRows - first : rows;

    for (int64_t r = from < 0 ? 0 : from; r < rows; r++) {
	if (ZeroRowOf(p) == NULL) {
	    return rowMemoryError(p->interp);
	}
	memcpy(ringRow(f, u, r), p->zero, (size_t) p->outPitch);
    }
    /* Bottom-up, the band's top row is its last stored row. */
    return PutRegionRows(p, plan->topDown ? first : plan->height - first
	    - rows, rows, f->ringBytes + (u % f->ring) * f->unitRows
	    * p->outPitch, p->outPitch);
}

/*
 * callerPart --
 *	The calling thread's part: each band in turn, taking tasks while it
 *	is not done, then put. Stops the others at the first failure.
 */

void
callerPart(FilePuts *f)
{
    DataEnd end;
    std::unique_lock<std::mutex> hold(f->lock);

    for (int64_t u = 0; u < f->units && f->status == TCL_OK; u++) {
	int64_t slot = u % f->ring;

	while (f->unitDone[slot] < tasksOf(f, u)) {
	    if (!takeAndRun(f, hold, 0)) {
		f->callerWaits = true;
		f->bandDone.wait(hold);
		f->callerWaits = false;
	    }
	}
	hold.unlock();
	f->status = putUnit(f, u, &end);
	hold.lock();
	f->unitDone[slot] = 0;
	f->putUnit = u + 1;

	/* Sleeping helpers wake once half the ring is free again (or the
	 * tasks left fit), not at every band. */
	const int64_t taken = f->nextTask / f->unitTasks;
	const int64_t open = f->putUnit + f->ring - taken;

	if (f->helpersWait > 0 && (2 * open >= f->ring
		|| taken + open >= f->units)) {
	    f->room.notify_all();
	}
    }
    f->abort = true;
    if (f->helpersWait > 0) {
	f->room.notify_all();
    }
    if (end.readEnd >= 0) {
	f->source->readEnd = end.readEnd;
    }
}

/* A part of the pass: the caller's, or a helper taking tasks. */
void
filePart(void *clientData, int part, int64_t, int64_t)
{
    FilePuts *f = (FilePuts *) clientData;

    if (part == 0) {
	callerPart(f);
	return;
    }

    std::unique_lock<std::mutex> hold(f->lock);

    while (!f->abort && f->nextTask < totalTasks(f)) {
	if (!takeAndRun(f, hold, part)) {
	    f->helpersWait++;
	    f->room.wait(hold);
	    f->helpersWait--;
	}
    }
}

/*
 * planRing --
 *	Cuts the threads' blocks (twice the stored rows of a task for line
 *	and plane rows, which are made pixel rows beside them; none for rows
 *	in memory) and a ring of bands out of the source's chunk buffer, or
 *	out of a buffer of their own where it holds fewer than two bands (a
 *	small chunk) or holds the rows. The ring takes up to RING_BYTES, so
 *	that sleeping helpers are woken for half of it at a time. False when
 *	memory cannot be had.
 */

bool
planRing(FilePuts *f, int threads)
{
    const RegionPut *p = f->put;
    const ReadPlan *plan = p->plan;
    const int64_t bufferBytes = f->held != NULL ? 0
	    : f->source->chunkRows * plan->rowBytes;
    const int64_t readBytes = StoredBlockBytes(plan, 1);
    int64_t taskRows = TASK_BYTES / (readBytes > plan->rowBytes ? readBytes
	    : plan->rowBytes);

    f->unitRows = p->band < f->source->chunkRows ? p->band
	    : f->source->chunkRows;
    f->units = (plan->height + f->unitRows - 1) / f->unitRows;
    taskRows = taskRows < 1 ? 1 : taskRows;
    f->taskRows = taskRows < f->unitRows ? taskRows : f->unitRows;
    f->unitTasks = (f->unitRows + f->taskRows - 1) / f->taskRows;

    f->blockBytes = f->held != NULL ? 0 : f->taskRows * plan->rowBytes
	    + (plan->pixelRows ? 0 : storedPart(plan, f->taskRows));

    const int64_t scratchBytes = threads * f->blockBytes;
    const int64_t unitBytes = f->unitRows * p->outPitch;
    const int64_t least = 2 * (int64_t) threads + 2;
    const int64_t most = RING_BYTES / unitBytes > least
	    ? RING_BYTES / unitBytes : least;
    int64_t ring = (bufferBytes - scratchBytes) / unitBytes;

    f->scratch = f->source->buffer.bytes;
    if (ring < 2) {
	ring = most < f->units ? most : f->units;
	f->own = (unsigned char *) attemptckalloc((size_t) (scratchBytes
		+ ring * unitBytes));
	f->scratch = f->own;
    }
    ring = ring > most ? most : ring;
    f->ring = ring > f->units ? f->units : ring;
    f->ringBytes = f->scratch + scratchBytes;
    return f->scratch != NULL;
}

/* Threads of the puts' pass. */
int
threadsOf(const RegionPut *p)
{
    return p->workers != NULL ? p->workers->threads : 1;
}

} // namespace

bool
FilePutsFit(const RegionPut *p, const RowSource *source)
{
    const ReadPlan *plan = p->plan;

    /* Bytes copied without helpers cost more than the chunks' puts
     * straight from the buffer (bench/README.md). Made rows are made by
     * the tasks, but for a region the chunk in hand holds whole. */
    const bool made = source->maker != NULL && source->madeAnywhere
	    && (source->first != 0 || source->rowsThere < plan->height);

    return ((source->bytes.positional && source->first < 0) || made)
	    && (plan->img.pixelType != TYPE_BYTE || threadsOf(p) > 1)
	    && plan->rowBytes <= TASK_ROW_MAX && source->buffer.bytes != NULL;
}

namespace {

/*
 * runPuts --
 *	The pass of the region's puts: its ring planned, the caller putting
 *	and every thread making bands. TCL_OK, or TCL_ERROR with a message.
 */

int
runPuts(FilePuts *f)
{
    RegionPut *p = f->put;
    const int threads = threadsOf(p);

    if (ZeroRowOf(p) == NULL || !planRing(f, threads)) {
	return rowMemoryError(p->interp);
    }
    f->unitDone.assign((size_t) f->ring, 0);
    f->result.assign((size_t) (f->ring * f->unitTasks), TaskResult{0, 0, -1,
	    0});
    RunParts(p->workers, threads, filePart, f);
    return f->status;
}

} // namespace

int
PutFileRegion(RegionPut *p, RowSource *source)
{
    FilePuts f;

    f.put = p;
    f.source = source;
    f.held = NULL;
    f.heldFirst = 0;

    int status = runPuts(&f);

    source->first = -1;
    return status;
}

int
PutHeldRegion(RegionPut *p, RowSource *source, const RowRun *run,
	int64_t first)
{
    FilePuts f;

    f.put = p;
    f.source = source;
    f.held = run;
    f.heldFirst = first;
    return runPuts(&f);
}
