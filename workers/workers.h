/*
 * workers.h --
 *
 *	The helper threads of one read: a parallel pass over a range of
 *	items (rows, pixels) cut into as many contiguous parts as there are
 *	threads, the calling thread taking the first part. Parts run plain
 *	C++ on memory the caller owns: no Tcl, no Tk, no Tcl allocation.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_WORKERS_H
#define VUPRAW_WORKERS_H

#include <stdint.h>

#include <condition_variable>
#include <mutex>
#include <thread>

/* Most threads a read uses, whatever its settings ask. */
enum { MAX_THREADS = 64 };

/* Threads a read uses by default, at most: more buy little (memory bound). */
enum { DEFAULT_MAX_THREADS = 4 };

/* Fewest processors on which a read uses helpers by default: on one, a
 * helper would only take turns with the caller (bench/README.md). */
enum { DEFAULT_MIN_CPUS = 2 };

/* Reads of fewer pixels than this run on the calling thread alone where
 * the count is not chosen from the work (ThreadsForWork): below it,
 * waking the helpers costs about what they save (bench/README.md). */
enum { THREADS_MIN_PIXELS = 1024 * 1024 };

/*
 * ReadWork --
 *	What a read's passes do, for the count of its threads: the work the
 *	workers share (reads at offsets, statistics, maps) and the work only
 *	the calling thread does (puts, reads through the channel). Counts in
 *	double: a header may claim more than 64 bits hold.
 */

typedef struct ReadWork {
    double sharedBytes;		/* bytes read at their offsets, all passes */
    double countedSamples;	/* samples whose statistics are gathered */
    double mappedSamples;	/* samples mapped (byte samples: copied
				 * into bands, which one thread skips) */
    int sampleBytes;		/* bytes of a mapped sample */
    double callerBytes;		/* bytes the calling thread reads itself */
    double pixels;		/* pixels the calling thread puts */
} ReadWork;

/*
 * A part of a pass: items begin..end (end excluded) of the pass's range,
 * part the index of the part (0 to parts - 1, in the order of the range).
 */
typedef void (PartProc)(void *clientData, int part, int64_t begin,
	int64_t end);

/*
 * Workers --
 *	The threads of one read. Helpers start at the first pass that wants
 *	them and run until the record is destroyed; a helper that cannot be
 *	had leaves its part to fewer threads (down to the caller alone).
 */

struct Workers {
    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    int threads;		/* threads a pass may use, the caller's included */
    int started;		/* helper threads running */
    bool tried;			/* the helpers have been started (or refused) */
    std::thread helper[MAX_THREADS - 1];	/* helper i runs part i + 1 */
    std::mutex lock;		/* guards everything below */
    std::condition_variable wake;	/* a new pass, or quit */
    std::condition_variable done;	/* the last helper's part is done */
    uint64_t pass;		/* number of the current pass */
    int parts;			/* parts of the current pass */
    int pending;		/* helper parts of it not yet done */
    bool taken[MAX_THREADS];	/* per part: begun, by its helper or by the
				 * caller (which runs every part its helper
				 * has not begun once its own is done) */
    bool quit;			/* the helpers are to end */
    PartProc *proc;		/* the current pass */
    void *clientData;
    int64_t items;
};

/*
 * CpuCount --
 *	Processors this process may run on: its CPU affinity (so taskset
 *	counts), no more than the system has online; at least 1.
 */

int CpuCount();

/*
 * ThreadsForRead --
 *	The threads a read of pixels pixels uses: asked when it is from 1 to
 *	MAX_THREADS (other values, -1 among them, are ignored), else
 *	min(CpuCount(), DEFAULT_MAX_THREADS), or 1 on fewer than
 *	DEFAULT_MIN_CPUS processors; and 1 for reads below leastPixels
 *	(THREADS_MIN_PIXELS when it is -1).
 */

int ThreadsForRead(int64_t pixels, int64_t asked, int64_t leastPixels);

/*
 * ThreadsCeiling --
 *	The most threads a read may use: asked when it is from 1 to
 *	MAX_THREADS, else min(CpuCount(), DEFAULT_MAX_THREADS), or 1 on fewer
 *	than DEFAULT_MIN_CPUS processors.
 */

int ThreadsCeiling(int64_t asked);

/*
 * ThreadsForWork --
 *	The threads, from 1 to ceiling, that the work pays for: the count
 *	whose estimated time (the caller's part, the shared part over the
 *	threads, a fixed cost per helper for its start and hand-offs) is
 *	least, the smallest of those within 2 % of it.
 */

int ThreadsForWork(const ReadWork *work, int ceiling);

/*
 * ThreadsOfWork --
 *	ThreadsForWork under the ceiling of ThreadsCeiling(asked), asking
 *	for the processors (a file read on some systems) only where the work
 *	pays for a helper.
 */

int ThreadsOfWork(const ReadWork *work, int64_t asked);

/*
 * LimitThreads --
 *	Lets the workers use no more than count threads (at least 1); before
 *	their first pass only.
 */

void LimitThreads(Workers *workers, int count);

/*
 * PartStart --
 *	The first item of share p when items items are cut into parts shares,
 *	as RunParts cuts them (p = parts gives items).
 */

int64_t PartStart(int64_t items, int parts, int p);

/*
 * RunParts --
 *	Runs proc over items 0..items - 1 cut into contiguous parts of about
 *	equal size, one per thread and never more than items, and returns
 *	when all are done. The share numbered p covers items * p / parts
 *	up to items * (p + 1) / parts. The caller runs the first share, then
 *	every share whose helper has not begun (a helper the system has not
 *	run yet, on a busy machine), and waits only for shares under way. A
 *	NULL workers runs everything as one share. Returns the number of
 *	shares.
 */

int RunParts(Workers *workers, int64_t items, PartProc *proc,
	void *clientData);

#endif /* VUPRAW_WORKERS_H */
