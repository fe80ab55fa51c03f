/*
 * workers.cpp --
 *
 *	Helper threads of a read and the parallel pass over them. A pass is
 *	handed over under one lock: the caller publishes it with a new pass
 *	number, every helper with a part begins it (unless the caller did)
 *	and counts down, and the caller, having done the first part and
 *	every part no helper had begun, waits for the count.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "workers.h"

#include "../platform/system.h"

int64_t
PartStart(int64_t items, int parts, int p)
{
    return items / parts * p + items % parts * p / parts;
}

namespace {

/*
 * helperLoop --
 *	Body of helper index: waits for each new pass, runs part index + 1
 *	when the pass has that many parts, and ends on quit.
 */

void
helperLoop(Workers *w, int index)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(w->lock);

    for (;;) {
	w->wake.wait(hold, [&] { return w->quit || w->pass != seen; });
	if (w->quit) {
	    return;
	}
	seen = w->pass;

	int part = index + 1;		/* the caller runs the first part */

	if (part >= w->parts || w->taken[part]) {
	    continue;
	}
	w->taken[part] = true;

	PartProc *proc = w->proc;
	void *clientData = w->clientData;
	int64_t begin = PartStart(w->items, w->parts, part);
	int64_t end = PartStart(w->items, w->parts, part + 1);

	hold.unlock();
	proc(clientData, part, begin, end);
	hold.lock();
	if (--w->pending == 0) {
	    w->done.notify_one();
	}
    }
}

/*
 * startHelpers --
 *	Starts threads - 1 helpers once; stops at the first that the system
 *	refuses, the others doing its share.
 */

void
startHelpers(Workers *w)
{
    w->tried = true;
    for (int i = 0; i < w->threads - 1; i++) {
	try {
	    w->helper[i] = std::thread(helperLoop, w, i);
	} catch (...) {
	    break;
	}
	w->started++;
    }
}

} // namespace

Workers::Workers(int count)
    : threads(count < 1 ? 1 : count > MAX_THREADS ? MAX_THREADS : count),
      started(0), tried(false), pass(0), parts(0),
      pending(0), taken(), quit(false), proc(NULL), clientData(NULL),
      items(0)
{
}

Workers::~Workers()
{
    {
	std::lock_guard<std::mutex> hold(lock);

	quit = true;
    }
    wake.notify_all();
    for (int i = 0; i < started; i++) {
	helper[i].join();
    }
}

int
CpuCount()
{
    return SystemProcessors();
}

int
ThreadsCeiling(int64_t asked)
{
    if (asked >= 1 && asked <= MAX_THREADS) {
	return (int) asked;
    }

    int cpus = CpuCount();

    if (cpus < DEFAULT_MIN_CPUS) {
	return 1;
    }
    return cpus < DEFAULT_MAX_THREADS ? cpus : DEFAULT_MAX_THREADS;
}

int
ThreadsForRead(int64_t pixels, int64_t asked, int64_t leastPixels)
{
    if (pixels < (leastPixels >= 0 ? leastPixels
	    : (int64_t) THREADS_MIN_PIXELS)) {
	return 1;
    }
    return ThreadsCeiling(asked);
}

namespace {

/* Nanoseconds of the work of a read on one thread of this machine's kind
 * (bench/README.md: the thread count by the work): a byte read from the
 * page cache, a sample's statistics, a pixel put, and a helper's start,
 * hand-offs and end, which small reads do not earn back. */
constexpr double READ_NS = 0.08;
constexpr double COUNT_NS = 0.1;
constexpr double PUT_NS = 1.0;
constexpr double HELPER_NS = 100e3;

/* Nanoseconds of a sample's map by its bytes (1: a copy into a band). */
double
mapNs(int sampleBytes)
{
    return sampleBytes <= 1 ? 0.02 : sampleBytes == 2 ? 0.14
	    : sampleBytes <= 4 ? 0.3 : 0.4;
}

} // namespace

int
ThreadsForWork(const ReadWork *work, int ceiling)
{
    const double caller = PUT_NS * work->pixels
	    + READ_NS * work->callerBytes;
    const double mapped = mapNs(work->sampleBytes)
	    * work->mappedSamples;
    /* One thread puts byte samples straight from the rows read. */
    const double copies = work->sampleBytes <= 1 ? mapped : 0.0;
    const double shared = READ_NS * work->sharedBytes
	    + COUNT_NS * work->countedSamples + mapped - copies;
    double spent[MAX_THREADS + 1];
    double least = 0.0;

    ceiling = ceiling < 1 ? 1 : ceiling > MAX_THREADS ? MAX_THREADS
	    : ceiling;
    for (int t = 1; t <= ceiling; t++) {
	spent[t] = caller + (t == 1 ? shared : (shared + copies) / t
		+ HELPER_NS * (t - 1));
	least = t == 1 || spent[t] < least ? spent[t] : least;
    }
    for (int t = 1; t < ceiling; t++) {
	if (spent[t] <= least * 1.02) {
	    return t;
	}
    }
    return ceiling;
}

int
ThreadsOfWork(const ReadWork *work, int64_t asked)
{
    if (asked >= 1 && asked <= MAX_THREADS) {
	return ThreadsForWork(work, (int) asked);
    }

    /* Fewer processors only lower the count. */
    const int most = ThreadsForWork(work, DEFAULT_MAX_THREADS);

    return most > 1 ? ThreadsForWork(work, ThreadsCeiling(asked)) : 1;
}

void
LimitThreads(Workers *w, int count)
{
    count = count < 1 ? 1 : count;
    w->threads = count < w->threads ? count : w->threads;
}

/*
 * handOver --
 *	Publishes a pass of parts parts, the first the caller's own, the
 *	others one for each helper, and wakes the helpers.
 */

static void
handOver(Workers *w, int64_t items, int parts, PartProc *proc,
	void *clientData)
{
    {
	std::lock_guard<std::mutex> hold(w->lock);

	w->proc = proc;
	w->clientData = clientData;
	w->items = items;
	w->parts = parts;
	w->pending = parts - 1;
	for (int p = 1; p < parts; p++) {
	    w->taken[p] = false;
	}
	w->pass++;
    }
    w->wake.notify_all();
}

/*
 * finishParts --
 *	After the caller's own part: runs every helper part not yet begun,
 *	then returns when the parts under way on helpers are done.
 */

static void
finishParts(Workers *w, int64_t items, int parts, PartProc *proc,
	void *clientData)
{
    std::unique_lock<std::mutex> hold(w->lock);

    for (int p = 1; p < parts; p++) {
	if (w->taken[p]) {
	    continue;
	}
	w->taken[p] = true;
	hold.unlock();
	proc(clientData, p, PartStart(items, parts, p), PartStart(items,
		parts, p + 1));
	hold.lock();
	w->pending--;
    }
    w->done.wait(hold, [&] { return w->pending == 0; });
}

int
RunParts(Workers *w, int64_t items, PartProc *proc, void *clientData)
{
    int parts = 1;

    if (w != NULL && w->threads > 1 && items > 1) {
	if (!w->tried) {
	    startHelpers(w);
	}
	parts = 1 + w->started;
	parts = items < parts ? (int) items : parts;
    }
    if (parts <= 1) {
	if (items > 0) {
	    proc(clientData, 0, 0, items);
	}
	return 1;
    }
    handOver(w, items, parts, proc, clientData);
    proc(clientData, 0, 0, PartStart(items, parts, 1));
    finishParts(w, items, parts, proc, clientData);
    return parts;
}
