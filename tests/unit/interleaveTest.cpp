/*
 * interleaveTest.cpp --
 *
 *	Line- and plane-interleaved rows made pixel-interleaved, held against
 *	the layout written out index by index: every channel count and
 *	sample size, regions that start inside the row, and one channel at a
 *	time equal to all at once.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "reader/interleave.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/* Byte i of sample x of channel c of stored row y: all distinct enough. */
unsigned char
storedByte(int y, int c, int64_t x, int i)
{
    return (unsigned char) (y * 131 + c * 61 + x * 7 + i * 17 + 3);
}

} // namespace

TEST(Interleave, LineAndPlaneRowsBecomePixelRows)
{
    const int64_t W = 37;

    for (int nChans : {1, 3, 4}) {
	for (int size : {1, 2, 4, 8}) {
	    /* A line-interleaved row y = 5: channel c's W samples in turn. */
	    std::vector<unsigned char> line(W * nChans * size);

	    for (int c = 0; c < nChans; c++) {
		for (int64_t x = 0; x < W; x++) {
		    for (int i = 0; i < size; i++) {
			line[(c * W + x) * size + i] = storedByte(5, c, x, i);
		    }
		}
	    }
	    for (int64_t first : {(int64_t) 0, (int64_t) 1, (int64_t) 20}) {
		for (int64_t pixels : {W - first, (int64_t) 1, (int64_t) 0}) {
		    SCOPED_TRACE(testing::Message() << nChans << " channels, "
			    << size << " bytes, pixels " << first << "+"
			    << pixels);
		    const unsigned char *rows[4] = {NULL};
		    std::vector<unsigned char> want(pixels * nChans * size);
		    std::vector<unsigned char> all(want.size() + 1, 0xEE);
		    std::vector<unsigned char> one(want.size() + 1, 0xEE);

		    for (int64_t x = 0; x < pixels; x++) {
			for (int c = 0; c < nChans; c++) {
			    for (int i = 0; i < size; i++) {
				want[(x * nChans + c) * size + i] =
					storedByte(5, c, first + x, i);
			    }
			}
		    }
		    for (int c = 0; c < nChans; c++) {
			rows[c] = line.data() + (c * W + first) * size;
		    }
		    InterleaveRows(rows, pixels, nChans, size, all.data());
		    for (int c = nChans - 1; c >= 0; c--) {
			GatherChannelRow(rows[c], pixels, nChans, size, c,
				one.data());
		    }
		    EXPECT_EQ(std::vector<unsigned char>(all.begin(),
			    all.end() - 1), want);
		    EXPECT_EQ(all.back(), 0xEE) << "wrote past the row";
		    EXPECT_EQ(one, all);
		}
	    }
	}
    }
}
