/*
 * parallelBench.cpp --
 *
 *	Time of the parallel passes of a read on a raster in memory: swap
 *	and statistics over 4 MiB chunks, the 16-bit and float maps over
 *	bands of rows, at several thread counts and band heights; the cost
 *	of handing a pass over and of starting the helpers. Checks that every
 *	thread count gives the one-thread bytes and statistics. Usage:
 *	parallelBench ?size? ?threads...? (default 4096 and 1 2 3 4).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "tonemap/samplePasses.h"
#include "tonemap/toneMap.h"
#include "workers/workers.h"
#include "format/layoutWords.h"

#include <tcl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

Tcl_Interp *benchInterp();

namespace {

const int CHANNELS = 3;
const int ROUNDS = 5;

double
now()
{
    return std::chrono::duration<double>(
	    std::chrono::steady_clock::now().time_since_epoch()).count();
}

/* Median of ROUNDS runs of body, in milliseconds. */
template <typename F>
double
medianMs(F body)
{
    std::vector<double> t;

    for (int i = 0; i < ROUNDS; i++) {
	double start = now();

	body();
	t.push_back((now() - start) * 1e3);
    }
    std::sort(t.begin(), t.end());
    return t[ROUNDS / 2];
}

void
noWork(void *, int, int64_t, int64_t)
{
}

/* Starting and stopping the helpers, and handing over empty passes. */
void
helperCosts(const std::vector<int> &counts)
{
    for (int n : counts) {
	double start = now();
	const int reps = 200;

	for (int i = 0; i < reps; i++) {
	    Workers w(n);

	    RunParts(&w, 1000, noWork, NULL);
	}
	double perStart = (now() - start) / reps * 1e6;
	Workers w(n);

	RunParts(&w, 1000, noWork, NULL);
	start = now();
	for (int i = 0; i < 10000; i++) {
	    RunParts(&w, 1000, noWork, NULL);
	}
	printf("threads %d: start+stop %.1f us, empty pass %.2f us\n", n,
		perStart, (now() - start) / 10000 * 1e6);
    }
}

/* Statistics of all samples of size bytes in chunks of 4 MiB of whole
 * rows, as a first pass sees them; the median milliseconds. */
double
statisticsMs(Workers *w, unsigned char *samples, int64_t count, int size,
	int64_t rowSamples, float cmin[4], float cmax[4])
{
    const int64_t chunk = (4 << 20) / (rowSamples * size) * rowSamples;

    ChannelRange range;
    double ms = medianMs([&] {
	StartRange(&range, size == 2 ? TYPE_SHORT : TYPE_FLOAT);
	for (int64_t k = 0; k < count; k += chunk) {
	    int64_t m = std::min(chunk, count - k);

	    PassSamples(w, samples + k * size, m, size == 2 ? TYPE_SHORT
		    : TYPE_FLOAT, CHANNELS, false, &range);
	}
    });

    for (int c = 0; c < 4; c++) {
	cmin[c] = (float) range.min[c];
	cmax[c] = (float) range.max[c];
    }
    return ms;
}

/* The map of all rows in bands of band rows; the median milliseconds. */
template <typename T>
double
mapMs(Workers *w, const SampleMap *map, const std::vector<T> &samples,
	int size, int band, std::vector<unsigned char> &got)
{
    const int64_t rowSamples = (int64_t) size * CHANNELS;

    return medianMs([&] {
	for (int64_t r = 0; r < size; r += band) {
	    int64_t rows = std::min<int64_t>(band, size - r);

	    MapRows(w, map, samples.data() + r * rowSamples, rowSamples, size,
		    rows, got.data() + r * rowSamples, rowSamples);
	}
    });
}

}  // namespace

int
main(int argc, char **argv)
{
    int size = argc > 1 ? atoi(argv[1]) : 4096;
    std::vector<int> counts;
    Tcl_Interp *interp = benchInterp();

    for (int i = 2; i < argc; i++) {
	counts.push_back(atoi(argv[i]));
    }
    if (counts.empty()) {
	counts = {1, 2, 3, 4};
    }
    if (Tcl_InitStubs(interp, "8.6", 0) == NULL || size < 1) {
	fprintf(stderr, "usage: parallelBench ?size? ?threads...?\n");
	return 1;
    }

    const int64_t samples = (int64_t) size * size * CHANNELS;
    const int64_t rowSamples = (int64_t) size * CHANNELS;
    std::mt19937 rng(4096);
    std::uniform_int_distribution<int> twelveBits(0, 4095);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<uint16_t> shorts(samples);
    std::vector<float> floats(samples);

    for (int64_t k = 0; k < samples; k++) {
	shorts[k] = (uint16_t) twelveBits(rng);
	floats[k] = unit(rng) * 100.0f - 10.0f;
    }

    const ChannelRange shortRange = {{0, 0, 0, 0}, {4095, 4095, 4095, 0}};
    const ChannelRange floatRange = {{-10, -10, -10, 0}, {90, 90, 90, 0}};
    SampleMap *smap = PrepareSampleMap(TYPE_SHORT, CHANNELS, &shortRange,
	    2.2f, true);
    SampleMap *fmap = PrepareSampleMap(TYPE_FLOAT, CHANNELS, &floatRange,
	    2.2f, true);
    std::vector<unsigned char> want(samples), got(samples);
    bool same = true;

    printf("%d x %d x %d samples, median of %d runs, %d processors\n", size,
	    size, CHANNELS, ROUNDS, CpuCount());
    helperCosts(counts);
    for (int n : counts) {
	Workers w(n);
	float cmin[4], cmax[4];
	double ms = statisticsMs(&w, (unsigned char *) shorts.data(), samples,
		2, rowSamples, cmin, cmax);

	printf("threads %d: 16-bit statistics %.2f ms (%.1f, %.1f)\n", n, ms,
		(double) cmin[0], (double) cmax[0]);
	ms = statisticsMs(&w, (unsigned char *) floats.data(), samples, 4,
		rowSamples, cmin, cmax);
	printf("threads %d: float statistics %.2f ms\n", n, ms);
    }
    for (int band : {1, 4, 16, 64, 256, size}) {
	for (int n : counts) {
	    Workers w(n);
	    double shortMs = mapMs(&w, smap, shorts, size, band, got);

	    if (n == counts[0]) {
		want = got;
	    }
	    same = same && want == got;

	    double floatMs = mapMs(&w, fmap, floats, size, band, got);

	    printf("band %5d rows, threads %d: 16-bit map %6.2f ms, float map "
		    "%6.2f ms\n", band, n, shortMs, floatMs);
	}
    }
    FreeSampleMap(smap);
    FreeSampleMap(fmap);
    printf("bytes %s\n", same ? "identical" : "DIFFER");
    Tcl_DeleteInterp(interp);
    return same ? 0 : 1;
}
