/*
 * toneMapBench.cpp --
 *
 *	Time per sample of the tone mapping of a 4096 × 4096 × 3 raster of
 *	random samples, 16-bit and float: the per-sample normalise-then-
 *	convert steps against the sample maps, on the same data in the same
 *	run, and whether both give the same bytes. Usage:
 *	toneMapBench ?width height? (default 4096 4096).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "tonemap/toneMap.h"
#include "reference/toneMapReference.h"
#include "format/layoutWords.h"

#include <tcl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

Tcl_Interp *benchInterp();

namespace {

const int CHANNELS = 3;
const int ROUNDS = 3;

double
now()
{
    return std::chrono::duration<double>(
	    std::chrono::steady_clock::now().time_since_epoch()).count();
}

/* The statistics a loader gathers for the raster. */

template <typename T>
void
gather(const std::vector<T> &data, float lo[4], float hi[4])
{
    for (int c = 0; c < 4; c++) {
	lo[c] = 1e30f;
	hi[c] = -1e30f;
    }
    for (size_t k = 0; k < data.size(); k++) {
	float v = (float) data[k];
	int c = (int) (k % CHANNELS);

	if (v > hi[c]) {
	    hi[c] = v;
	}
	if (v < lo[c]) {
	    lo[c] = v;
	}
    }
}

struct Timing {
    double reference;	/* seconds, best round */
    double mapped;
    bool same;
};

/*
 * Best of ROUNDS for each road. The reference normalises a fresh copy of
 * the raster in place (the copy is not timed), then converts each row;
 * the map is prepared, then converts each stored row.
 */

template <typename T>
Timing
timeBoth(const std::vector<T> &data, int width, float gamma)
{
    float table[GAMMA_TABLE_SIZE];
    ChannelRange range;
    float lo[4], hi[4];
    int64_t rowLen = (int64_t) width * CHANNELS;
    std::vector<unsigned char> want(data.size()), got(data.size());
    std::vector<T> work;
    Timing t = {1e30, 1e30, false};
    const bool isShort = sizeof(T) == 2;

    BuildGammaTable(gamma, table);
    gather(data, lo, hi);
    for (int c = 0; c < 4; c++) {
	range.min[c] = lo[c];
	range.max[c] = hi[c];
    }
    for (int round = 0; round < ROUNDS; round++) {
	work = data;

	double start = now();

	if constexpr (isShort) {
	    NormalizeShortData(work.data(), (int64_t) work.size(), CHANNELS,
		    lo, hi);
	} else {
	    NormalizeFloatData(work.data(), (int64_t) work.size(), CHANNELS,
		    lo, hi);
	}
	for (int64_t first = 0; first < (int64_t) work.size();
		first += rowLen) {
	    if constexpr (isShort) {
		ShortRowToBytes(work.data() + first, rowLen, gamma, table,
			want.data() + first);
	    } else {
		FloatRowToBytes(work.data() + first, rowLen, gamma, table,
			want.data() + first);
	    }
	}
	t.reference = std::min(t.reference, now() - start);

	start = now();
	SampleMap *map = PrepareSampleMap(isShort ? TYPE_SHORT : TYPE_FLOAT,
		CHANNELS, &range, gamma, true);

	if (map == NULL) {
	    fprintf(stderr, "no memory for the sample map\n");
	    exit(1);
	}
	for (int64_t first = 0; first < (int64_t) data.size();
		first += rowLen) {
	    MapSampleRow(map, data.data() + first, rowLen,
		    got.data() + first);
	}
	FreeSampleMap(map);
	t.mapped = std::min(t.mapped, now() - start);
    }
    t.same = want == got;
    return t;
}

void
report(const char *what, float gamma, const Timing &t, size_t samples)
{
    double ref = t.reference * 1e9 / (double) samples;
    double fast = t.mapped * 1e9 / (double) samples;

    printf("%-6s gamma %-4.1f  per-sample %6.2f ns  map %6.2f ns  "
	    "ratio %5.1fx  bytes %s\n", what, (double) gamma, ref, fast,
	    ref / fast, t.same ? "identical" : "DIFFER");
}

}  // namespace

int
main(int argc, char **argv)
{
    int width = argc > 2 ? atoi(argv[1]) : 4096;
    int height = argc > 2 ? atoi(argv[2]) : 4096;
    Tcl_Interp *interp = benchInterp();

    if (Tcl_InitStubs(interp, "8.6-", 0) == NULL || width < 1 || height < 1) {
	fprintf(stderr, "usage: toneMapBench ?width height?\n");
	return 1;
    }

    size_t samples = (size_t) width * height * CHANNELS;
    std::mt19937 rng(4096);
    std::vector<uint16_t> shorts(samples);
    std::vector<float> floats(samples);

    /* 12-bit camera-like values, and floats with a sprinkle of NaN. */
    std::uniform_int_distribution<int> twelveBits(0, 4095);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    for (size_t k = 0; k < samples; k++) {
	shorts[k] = (uint16_t) twelveBits(rng);
	floats[k] = unit(rng) * 100.0f - 10.0f;
	if (k % 1000 == 0) {
	    floats[k] = std::numeric_limits<float>::quiet_NaN();
	}
    }

    printf("%d x %d x %d samples, best of %d rounds\n", width, height,
	    CHANNELS, ROUNDS);
    bool same = true;

    for (float gamma : {1.0f, 2.2f}) {
	Timing t = timeBoth(shorts, width, gamma);

	report("16-bit", gamma, t, samples);
	same = same && t.same;
    }
    for (float gamma : {1.0f, 2.2f}) {
	Timing t = timeBoth(floats, width, gamma);

	report("float", gamma, t, samples);
	same = same && t.same;
    }
    Tcl_DeleteInterp(interp);
    return same ? 0 : 1;
}
