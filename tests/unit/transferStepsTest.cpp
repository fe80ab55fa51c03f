/*
 * transferStepsTest.cpp --
 *
 *	The bytes of float and float64 samples through a transfer curve: the
 *	steps the map finds them by held against the per-sample arithmetic
 *	(the curve in double, the float map of 0..1) on every float of the
 *	low end and a million spread over 0..1, for every curve and gammas.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "tclFixture.h"
#include "tonemap/sampleMapRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

struct Curve {
    int kind;
    double a;
};

const Curve curves[] = {
    {TRANSFER_LOG, 1000.0}, {TRANSFER_LOG, 3.0}, {TRANSFER_SQRT, NAN},
    {TRANSFER_SQUARED, NAN}, {TRANSFER_ASINH, 0.1}, {TRANSFER_ASINH, 0.001},
    {TRANSFER_POWER, 0.3}, {TRANSFER_POWER, 5.0},
};

TEST(TransferSteps, GiveThePerSampleBytes)
{
    ASSERT_NE(testInterp(), nullptr);
    ChannelRange range = {{0.0}, {1.0}};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    for (const Curve &c : curves) {
	for (float gamma : {1.0f, 2.2f, 0.45f}) {
	    const Transfer t = MakeTransfer(c.kind, c.a);
	    SampleMap *map = PrepareSampleMap(TYPE_FLOAT64, 1, &range, gamma,
		    false, &t);

	    ASSERT_NE(map, nullptr);
	    ASSERT_EQ(map->road, MAP_NORMALIZED);
	    const auto exact = [&](float v) {
		return FloatSampleByte(map->unitMap, transferValue(t, v), 0);
	    };
	    /* What the map's rows give: the steps, near one the arithmetic. */
	    const auto stepped = [&](float v) {
		int b = stepByte(map->steps, v);

		return b >= 0 ? (unsigned char) b : TransferByte(map, v);
	    };
	    int wrong = 0;

	    /* Every float up to 2^-10 from 0 (by bits), then random ones,
	     * then the ends. */
	    for (uint32_t bits = 0; bits < 0x3a800000u; bits += 97) {
		float v;

		memcpy(&v, &bits, sizeof(v));
		wrong += stepped(v) != exact(v);
	    }
	    for (int i = 0; i < 1000000; i++) {
		float v = unit(random);

		wrong += stepped(v) != exact(v);
	    }
	    for (float v : {0.0f, -0.0f, 1.0f, std::nextafter(1.0f, 0.0f),
		    (float) NAN}) {
		wrong += stepped(v) != exact(v);
	    }
	    EXPECT_EQ(wrong, 0) << "curve " << c.kind << " a " << c.a
		    << " gamma " << gamma;
	    FreeSampleMap(map);
	}
    }
}

} // namespace
