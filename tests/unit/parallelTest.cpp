/*
 * parallelTest.cpp --
 *
 *	The worker threads of a read and the passes split over them: parts
 *	that cover every item once in order, the thread count from the
 *	environment and the CPU affinity, the fall-back when no thread can be
 *	had, and swap, extremes and maps that give the one-thread result
 *	exactly at 2, 3, 4 and 7 threads (every sample size, NaN, signed
 *	zeros, infinities, odd sizes, 1, 3 and 4 channels).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

#include "tclFixture.h"
#include "tonemap/samplePasses.h"
#include "tonemap/sampleRows.h"
#include "workers/workers.h"
#include "reader/settings.h"
#include "format/layoutWords.h"
#include "format/sampleTypes.h"

#if defined(__linux__)
#include <sched.h>
#endif
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();
const int threadCounts[] = {2, 3, 4, 7};

/* What each part of a pass saw. */
struct Seen {
    std::mutex lock;
    std::vector<int> hits;		/* times each item was visited */
    std::vector<int64_t> begin, end;	/* per part */
    std::vector<std::thread::id> thread;	/* per part */
    std::atomic<int> begun{0};		/* parts other than the first begun */
    int others = 0;			/* parts the first waits to see begun */
};

void
notePart(void *clientData, int part, int64_t begin, int64_t end)
{
    Seen *s = (Seen *) clientData;

    /* The first part waits (10 s at most) until the helpers have begun
     * theirs, so that none is left to the caller to run. */
    if (part > 0) {
	s->begun++;
    } else {
	auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::seconds(10);

	while (s->begun < s->others
		&& std::chrono::steady_clock::now() < deadline) {
	    std::this_thread::yield();
	}
    }

    std::lock_guard<std::mutex> hold(s->lock);

    for (int64_t i = begin; i < end; i++) {
	s->hits[i]++;
    }
    s->begin[part] = begin;
    s->end[part] = end;
    s->thread[part] = std::this_thread::get_id();
}

TEST(Workers, PartsCoverEveryItemOnceInOrder)
{
    for (int threads : {1, 2, 3, 4, 7}) {
	Workers w(threads);

	/* Several passes on the same helpers, of every size. */
	for (int64_t items : {0, 1, 2, 3, 5, 7, 100, 1001}) {
	    Seen s;

	    s.hits.assign(items, 0);
	    s.begin.assign(MAX_THREADS, -1);
	    s.end.assign(MAX_THREADS, -1);
	    s.thread.assign(MAX_THREADS, std::thread::id());

	    int want = items == 0 ? 1 : (int) std::min<int64_t>(threads, items);

	    s.others = want - 1;

	    int parts = RunParts(&w, items, notePart, &s);

	    EXPECT_EQ(parts, want) << threads << " threads, " << items;
	    for (int64_t i = 0; i < items; i++) {
		EXPECT_EQ(s.hits[i], 1) << "item " << i;
	    }
	    if (items == 0) {
		continue;
	    }
	    EXPECT_EQ(s.begin[0], 0);
	    EXPECT_EQ(s.end[parts - 1], items);
	    EXPECT_EQ(s.thread[0], std::this_thread::get_id());
	    for (int p = 1; p < parts; p++) {
		EXPECT_EQ(s.begin[p], s.end[p - 1]);
		EXPECT_LE(s.end[p] - s.begin[p], items / parts + 1);
		EXPECT_NE(s.thread[p], std::this_thread::get_id());
	    }
	}
    }
    EXPECT_EQ(RunParts(NULL, 10, [](void *, int part, int64_t b, int64_t e) {
	EXPECT_EQ(part, 0);
	EXPECT_EQ(b, 0);
	EXPECT_EQ(e, 10);
    }, NULL), 1);
}

TEST(Workers, ThreadCountFromTheSettings)
{
    const int cpus = CpuCount();
    const int standard = cpus < DEFAULT_MIN_CPUS ? 1
	    : cpus < DEFAULT_MAX_THREADS ? cpus : DEFAULT_MAX_THREADS;
    const int64_t big = THREADS_MIN_PIXELS;
    struct Case {
	const char *threads;	/* VUPRAW_THREADS, NULL unset */
	const char *least;	/* VUPRAW_THREADS_MIN_PIXELS */
	int64_t pixels;
	int want;		/* 0: the default */
    } cases[] = {
	{NULL, NULL, big, 0},
	{NULL, NULL, big - 1, 1},
	{"3", NULL, big, 3},
	{"3", NULL, big - 1, 1},
	{"1", NULL, big * 100, 1},
	{"64", NULL, big, 64},
	{"7", "0", 1, 7},
	{"7", "10", 9, 1},
	{"7", "10", 10, 7},
	{"", NULL, big, 0},
	{"0", NULL, big, 0},
	{"65", NULL, big, 0},
	{"-2", NULL, big, 0},
	{" 2", NULL, big, 0},
	{"2x", NULL, big, 0},
	{"0x4", NULL, big, 0},
	{"99999999999999999999", NULL, big, 0},
	{"5", "abc", big - 1, 1},
	{"5", "abc", big, 5},
	{"5", "-1", big - 1, 1},
    };

    for (const Case &c : cases) {
	Settings s = ParseSettings(c.threads, c.least, NULL, NULL, NULL, NULL);

	EXPECT_EQ(ThreadsForRead(c.pixels, s.threads, s.threadsMinPixels),
		c.want == 0 ? standard : c.want)
		<< (c.threads ? c.threads : "unset") << " / "
		<< (c.least ? c.least : "unset") << ", " << c.pixels;
    }
}

/*
 * benchWork --
 *	The work of a read of a square side² of the bench's kind from a
 *	plain file: n channels of sampleBytes, with its own range (a first
 *	pass that reads every row; the puts read them again unless the image
 *	is one chunk of 8 MiB) or without.
 */

ReadWork
benchWork(int64_t side, int n, int sampleBytes, bool ownRange)
{
    const double bytes = (double) (side * side * n * sampleBytes);
    const bool once = ownRange && bytes <= (8 << 20);
    ReadWork w;

    w.sharedBytes = (ownRange ? bytes : 0) + (once ? 0 : bytes);
    w.countedSamples = ownRange ? (double) (side * side * n) : 0;
    w.mappedSamples = (double) (side * side * n);
    w.sampleBytes = sampleBytes;
    w.callerBytes = 0;
    w.pixels = (double) (side * side);
    return w;
}

TEST(Workers, ThreadCountFromTheWork)
{
    /* The counts the bench's table found best, or within 5 % of it, at a
     * ceiling of 4: helpers lose below 1024^2, 16-bit grey into a new
     * photo (bound by Tk's puts) gains little at 1024^2, 8-bit rows
     * (copies only) need a larger image than mapped ones. */
    struct Case {
	int64_t side;
	int n, sampleBytes;
	bool ownRange;
	int ceiling, lo, hi;	/* the count wanted: lo to hi */
    } cases[] = {
	{256, 1, 2, true, 4, 1, 1},
	{256, 3, 2, true, 4, 1, 1},
	{256, 1, 4, true, 4, 1, 1},
	{256, 3, 1, false, 4, 1, 1},
	{512, 1, 2, true, 4, 1, 1},
	{512, 1, 4, true, 4, 1, 1},
	{512, 3, 1, false, 4, 1, 1},
	{1024, 1, 2, true, 4, 1, 2},
	{1024, 3, 2, true, 4, 3, 4},
	{1024, 1, 4, true, 4, 2, 3},
	{1024, 3, 1, false, 4, 1, 1},
	{2048, 3, 2, true, 4, 4, 4},
	{4096, 3, 2, true, 4, 4, 4},
	{2048, 3, 1, false, 2, 2, 2},
	{4096, 3, 1, false, 4, 2, 4},
	{8192, 1, 4, true, 4, 4, 4},
	{8192, 3, 2, true, 2, 2, 2},
	{8192, 3, 2, true, 1, 1, 1},
	{8192, 3, 2, true, 16, 8, 16},
    };

    for (const Case &c : cases) {
	const ReadWork w = benchWork(c.side, c.n, c.sampleBytes, c.ownRange);
	const int got = ThreadsForWork(&w, c.ceiling);

	EXPECT_GE(got, c.lo) << c.side << "^2, " << c.n << " x "
		<< c.sampleBytes << " bytes, ceiling " << c.ceiling;
	EXPECT_LE(got, c.hi) << c.side << "^2, " << c.n << " x "
		<< c.sampleBytes << " bytes, ceiling " << c.ceiling;

	/* Asked, the count is the ceiling; unset, the default one. */
	EXPECT_EQ(ThreadsOfWork(&w, c.ceiling), got);
	EXPECT_EQ(ThreadsOfWork(&w, -1), ThreadsForWork(&w,
		ThreadsCeiling(-1)));
    }

    /* Work the caller does alone (a channel's bytes, the puts) buys no
     * helper; more work never fewer threads, never above the ceiling,
     * and several at the largest sizes. */
    ReadWork alone = benchWork(8192, 3, 1, false);

    alone.callerBytes = alone.sharedBytes;
    alone.sharedBytes = 0;
    alone.mappedSamples = 0;
    EXPECT_EQ(ThreadsForWork(&alone, 4), 1);
    for (int n : {1, 3}) {
	for (int size : {1, 2, 4, 8}) {
	    int last = 1;

	    for (int64_t side = 16; side <= 32768; side *= 2) {
		const ReadWork w = benchWork(side, n, size, size > 1);
		const int got = ThreadsForWork(&w, 6);

		EXPECT_GE(got, last) << side << "^2, " << n << " x " << size;
		EXPECT_LE(got, 6);
		last = got;
	    }
	    EXPECT_GE(last, 3) << n << " x " << size;
	}
    }
}

#if defined(__linux__)
TEST(Workers, ProcessorsAreThoseOfTheAffinity)
{
    cpu_set_t all, two;

    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(CpuCount(), CPU_COUNT(&all));
    if (CPU_COUNT(&all) < 2) {
	GTEST_SKIP() << "one processor";
    }
    CPU_ZERO(&two);
    for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; cpu++) {
	if (CPU_ISSET(cpu, &all)) {
	    CPU_SET(cpu, &two);
	    n++;
	}
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(two), &two), 0);
    EXPECT_EQ(CpuCount(), 2);
    EXPECT_EQ(ThreadsForRead(THREADS_MIN_PIXELS, -1, -1),
	    DEFAULT_MIN_CPUS > 2 ? 1 : 2);
    sched_setaffinity(0, sizeof(all), &all);
}
#endif /* __linux__: the affinity is Linux's */

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(Workers, NoThreadToBeHadLeavesTheWorkToTheCaller)
{
    /* An address space too small for more threads' stacks: the system
     * may still hand out a few stacks it keeps from ended threads, so
     * ask for many more helpers than it can keep. */
    std::ifstream status("/proc/self/status");
    std::string line;
    long kib = 0;

    while (std::getline(status, line)) {
	if (line.compare(0, 7, "VmSize:") == 0) {
	    kib = atol(line.c_str() + 7);
	}
    }
    ASSERT_GT(kib, 0);

    struct rlimit old, small;

    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    small = old;
    small.rlim_cur = (rlim_t) (kib + 1024) * 1024;

    Seen s;

    s.hits.assign(1000, 0);
    s.begin.assign(MAX_THREADS, -1);
    s.end.assign(MAX_THREADS, -1);
    s.thread.assign(MAX_THREADS, std::thread::id());

    int parts, started;
    {
	Workers w(MAX_THREADS);

	ASSERT_EQ(setrlimit(RLIMIT_AS, &small), 0);
	parts = RunParts(&w, 1000, notePart, &s);
	started = w.started;
	setrlimit(RLIMIT_AS, &old);
    }
    EXPECT_LT(started, MAX_THREADS - 1);
    EXPECT_EQ(parts, 1 + started);
    for (int i = 0; i < 1000; i++) {
	EXPECT_EQ(s.hits[i], 1);
    }
    EXPECT_EQ(s.thread[0], std::this_thread::get_id());
}
#endif

/* Samples with NaN, infinities and zeros of both signs among them. */
std::vector<float>
specialFloats(size_t count, std::mt19937 &rng, int flavour)
{
    const float specials[] = {NaN, Inf, -Inf, 0.0f, -0.0f, 1e30f, -1e30f};
    std::vector<float> s(count);

    for (float &v : s) {
	unsigned pick = rng() % 12;

	v = pick < 7 ? specials[pick] : (float) ((int) (rng() % 2001) - 1000) / 7.0f;
	/* Only zeros and one sign: the sign of a zero extreme is at stake. */
	if (flavour == 1 && !(v >= 0.0f)) {
	    v = -0.0f;
	} else if (flavour == 2 && !(v <= 0.0f)) {
	    v = 0.0f;
	} else if (flavour == 3) {
	    v = rng() % 3 == 0 ? NaN : (rng() % 2 ? 0.0f : -0.0f);
	}
    }
    return s;
}

/* Same bits: tells -0 from +0 and keeps NaN equal to itself. */
::testing::AssertionResult
sameBits(const double *a, const double *b, int n)
{
    for (int c = 0; c < n; c++) {
	if (memcmp(&a[c], &b[c], sizeof(double)) != 0) {
	    return ::testing::AssertionFailure() << "channel " << c << ": "
		    << a[c] << " vs " << b[c];
	}
    }
    return ::testing::AssertionSuccess();
}

/*
 * Swap and extremes over the workers against the sequential pass, for
 * samples of the type, from several starting extremes.
 */

void
checkPass(std::vector<unsigned char> bytes, int type, int n, int threads,
	bool swap, const char *what)
{
    const float starts[][2] = {{1e30f, -1e30f}, {0.0f, -0.0f}, {-0.0f, 0.0f},
	    {Inf, -Inf}, {-5.0f, 5.0f}};
    const int size = SampleBytes(type);

    for (const auto &start : starts) {
	ChannelRange one, parts;
	std::vector<unsigned char> seq = bytes, par = bytes;
	int64_t count = (int64_t) bytes.size() / size;
	Workers w(threads);

	for (int c = 0; c < 4; c++) {
	    one.min[c] = parts.min[c] = start[0];
	    one.max[c] = parts.max[c] = start[1];
	}
	if (swap) {
	    SwapSamples(seq.data(), count, size);
	}
	GatherExtremes(seq.data(), count, type, n, &one);
	PassSamples(&w, par.data(), count, type, n, swap, &parts);
	EXPECT_TRUE(sameBits(one.min, parts.min, n)) << what << ", minimum, "
		<< threads << " threads, start " << start[0];
	EXPECT_TRUE(sameBits(one.max, parts.max, n)) << what << ", maximum, "
		<< threads << " threads, start " << start[1];
	EXPECT_EQ(seq, par) << what << ", " << threads << " threads";
    }
}

TEST(SamplePasses, ExtremesAndSwapEqualOneThread)
{
    std::mt19937 rng(13);

    for (int n : {1, 3, 4}) {
	for (int64_t pixels : {1, 2, 5, 47, 97, 1001, 4099}) {
	    const int64_t count = pixels * n;

	    for (int flavour = 0; flavour < 4; flavour++) {
		std::vector<float> f = specialFloats(count, rng, flavour);
		std::vector<unsigned char> fb(count * 4);

		memcpy(fb.data(), f.data(), fb.size());
		std::vector<double> d(f.begin(), f.end());
		std::vector<unsigned char> db(count * 8);

		memcpy(db.data(), d.data(), db.size());
		for (int threads : threadCounts) {
		    checkPass(fb, TYPE_FLOAT, n, threads, false, "float");
		    checkPass(fb, TYPE_FLOAT, n, threads, true, "swapped float");
		    checkPass(db, TYPE_FLOAT64, n, threads, false, "float64");
		}
	    }

	    std::vector<unsigned char> sb(count * 2), bb(count), ib(count * 4);

	    for (unsigned char &b : sb) {
		b = (unsigned char) rng();
	    }
	    for (unsigned char &b : bb) {
		b = (unsigned char) rng();
	    }
	    for (unsigned char &b : ib) {
		b = (unsigned char) rng();
	    }
	    for (int threads : threadCounts) {
		checkPass(sb, TYPE_SHORT, n, threads, false, "16-bit");
		checkPass(sb, TYPE_SHORT, n, threads, true, "swapped 16-bit");
		checkPass(sb, TYPE_INT16, n, threads, true, "swapped int16");
		checkPass(bb, TYPE_BYTE, n, threads, false, "8-bit");
		checkPass(ib, TYPE_INT32, n, threads, false, "int32");
		checkPass(ib, TYPE_UINT32, n, threads, true, "swapped uint32");
	    }
	}
    }
}

TEST(SamplePasses, FirstZeroWinsAcrossParts)
{
    /* -0 in the first part, +0 in the last: the minimum keeps -0 at any
     * thread count; reversed, +0. */
    for (int threads : threadCounts) {
	for (float first : {-0.0f, 0.0f}) {
	    std::vector<float> s(700, 3.0f);

	    s[10] = first;
	    s[690] = -first;
	    s[300] = NaN;

	    std::vector<unsigned char> b(s.size() * 4);

	    memcpy(b.data(), s.data(), b.size());
	    checkPass(b, TYPE_FLOAT, 1, threads, false, "zeros far apart");
	}
    }
}

/* A map for pixel type type over channels with the ranges given. */
SampleMap *
prepare(int type, int n, float lo, float hi, float gamma)
{
    ChannelRange r;

    testInterp();
    for (int c = 0; c < 4; c++) {
	r.min[c] = lo + (float) c;
	r.max[c] = hi - (float) c;
    }
    return PrepareSampleMap(type, n, &r, gamma, true);
}

/* One-thread bytes of rows rows, row i at src + i × stride samples. */
template <typename T>
std::vector<unsigned char>
rowByRow(const SampleMap *map, const T *src, int64_t stride, int64_t pixels,
	int64_t rows, int n)
{
    std::vector<unsigned char> out(pixels * rows * n);

    for (int64_t i = 0; i < rows; i++) {
	MapSampleRow(map, src + i * stride, pixels * n,
		out.data() + i * pixels * n);
    }
    return out;
}

template <typename T>
void
checkMaps(const SampleMap *map, const std::vector<T> &data, int n,
	int64_t pixels, int64_t rows, const char *what)
{
    /* Top-down, and bottom-up: the last stored row first. */
    for (bool up : {false, true}) {
	const T *src = data.data() + (up ? (rows - 1) * pixels * n : 0);
	int64_t stride = up ? -pixels * n : pixels * n;
	std::vector<unsigned char> want = rowByRow(map, src, stride, pixels,
		rows, n);

	for (int threads : {1, 2, 3, 4, 7}) {
	    Workers w(threads);
	    std::vector<unsigned char> got(want.size(), 0xAA);

	    MapRows(&w, map, src, stride, pixels, rows, got.data(), pixels * n);
	    EXPECT_EQ(got, want) << what << ", MapRows, " << threads
		    << " threads, " << (up ? "bottom-up" : "top-down");
	}
    }
}

TEST(SamplePasses, MapsEqualOneThread)
{
    std::mt19937 rng(29);

    for (int n : {1, 3, 4}) {
	for (auto [pixels, rows] : {std::pair<int64_t, int64_t>{1, 1}, {1, 9},
		{5, 1}, {97, 7}, {333, 5}}) {
	    const int64_t count = pixels * rows * n;
	    std::vector<uint16_t> shorts(count);
	    std::vector<float> floats = specialFloats(count, rng, 0);

	    for (uint16_t &v : shorts) {
		v = (uint16_t) rng();
	    }
	    for (float gamma : {1.0f, 2.2f}) {
		SampleMap *sm = prepare(TYPE_SHORT, n, 100.0f, 60000.0f, gamma);
		SampleMap *fm = prepare(TYPE_FLOAT, n, -100.0f, 100.0f, gamma);

		ASSERT_NE(sm, nullptr);
		ASSERT_NE(fm, nullptr);
		checkMaps(sm, shorts, n, pixels, rows, "16-bit");
		checkMaps(fm, floats, n, pixels, rows, "float");
		FreeSampleMap(sm);
		FreeSampleMap(fm);
	    }
	}
    }
}

}  // namespace
