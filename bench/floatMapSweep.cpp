/*
 * floatMapSweep.cpp --
 *
 *	Every float from 0 to 1 (and the NaN and the values above 1 that
 *	join them) through a float sample map whose range is 0..1, so that
 *	rescaling leaves the samples as they are, against the per-sample
 *	converter, for each gamma named. Some 1.07e9 samples per gamma, a
 *	few seconds each. Usage: floatMapSweep ?gamma ...? (default a set of
 *	gammas); exits 1 at the first difference.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "tonemap/toneMap.h"
#include "reference/toneMapReference.h"
#include "format/layoutWords.h"

#include <tcl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

Tcl_Interp *benchInterp();

static bool
sweep(float gamma)
{
    const uint32_t last = 0x3F800000u;	/* 1.0f */
    const int chunk = 1 << 20;
    float table[GAMMA_TABLE_SIZE];
    ChannelRange range = {{0}, {1}};
    std::vector<float> samples(chunk);
    std::vector<unsigned char> want(chunk), got(chunk);

    BuildGammaTable(gamma, table);

    SampleMap *map = PrepareSampleMap(TYPE_FLOAT, 1, &range, gamma, true);

    if (map == NULL) {
	fprintf(stderr, "no memory for the sample map\n");
	return false;
    }
    for (uint64_t first = 0; first <= last + 2; first += chunk) {
	int n = 0;

	for (uint64_t bits = first; bits < first + chunk && bits <= last + 2;
		bits++, n++) {
	    uint32_t b = (uint32_t) bits;

	    memcpy(&samples[n], &b, sizeof(float));
	}
	if (first + chunk > last) {
	    samples[n - 2] = 1.5f;
	    samples[n - 1] = std::numeric_limits<float>::quiet_NaN();
	}
	FloatRowToBytes(samples.data(), n, gamma, table, want.data());
	MapSampleRow(map, samples.data(), n, got.data());
	for (int k = 0; k < n; k++) {
	    if (want[k] != got[k]) {
		printf("gamma %g: sample %.9g gives %d, want %d\n",
			(double) gamma, (double) samples[k], got[k], want[k]);
		FreeSampleMap(map);
		return false;
	    }
	}
    }
    FreeSampleMap(map);
    printf("gamma %g: every sample the same\n", (double) gamma);
    fflush(stdout);
    return true;
}

int
main(int argc, char **argv)
{
    if (Tcl_InitStubs(benchInterp(), "8.6-", 0) == NULL) {
	return 2;
    }

    std::vector<float> gammas;

    for (int i = 1; i < argc; i++) {
	gammas.push_back((float) atof(argv[i]));
    }
    if (gammas.empty()) {
	gammas = {2.2f, 0.5f, 2.0f, 100.0f, 0.0100000007f, 3.0f, 0.3f, 0.0f};
    }
    for (float gamma : gammas) {
	if (!sweep(gamma)) {
	    return 1;
	}
    }
    return 0;
}
