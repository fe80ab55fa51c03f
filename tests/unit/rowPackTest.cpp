/*
 * rowPackTest.cpp --
 *
 *	The row packers against packing pixel by pixel, for Tk's own layout
 *	and another, at widths that end anywhere in a group of pixels, with
 *	nothing written past the row.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

#include "writer/rowPack.h"

#include <string.h>
#include <vector>

namespace {

TEST(RowPack, EveryWidthAndChannelCountPacksPixelByPixel)
{
    /* Tk's layout (red, green, blue, alpha) and blue, green, red, alpha. */
    const int layouts[2][3] = {{0, 1, 2}, {2, 1, 0}};

    for (const int *off : layouts) {
	for (int nchan : {1, 3, 4}) {
	    for (int width = 1; width <= 19; width++) {
		std::vector<unsigned char> pixels(4 * width);
		Tk_PhotoImageBlock block;

		for (size_t i = 0; i < pixels.size(); i++) {
		    pixels[i] = (unsigned char) (i * 13 + 7);
		}
		memset(&block, 0, sizeof(block));
		block.pixelPtr = pixels.data();
		block.width = width;
		block.height = 1;
		block.pitch = 4 * width;
		block.pixelSize = 4;
		block.offset[0] = off[0];
		block.offset[1] = off[1];
		block.offset[2] = off[2];
		block.offset[3] = 3;

		PixelLayout l = blockLayout(&block);
		RowPackProc *pack = rowPacker(nchan, &l);
		std::vector<unsigned char> got(nchan * width + 8, 0xEE), want;

		for (int x = 0; x < width; x++) {
		    const unsigned char *p = pixels.data() + 4 * x;

		    want.push_back(p[off[0]]);
		    if (nchan >= 3) {
			want.push_back(p[off[1]]);
			want.push_back(p[off[2]]);
		    }
		    if (nchan == 4) {
			want.push_back(p[3]);
		    }
		}
		want.insert(want.end(), 8, 0xEE);
		ASSERT_NE(pack, (RowPackProc *) NULL);
		pack(pixels.data() + l.red, width, &l, got.data());
		EXPECT_EQ(got, want) << "nchan " << nchan << " width " << width
			<< " red at " << off[0];
	    }
	}
    }
}

} // namespace
