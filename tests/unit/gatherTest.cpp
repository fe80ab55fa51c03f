/*
 * gatherTest.cpp --
 *
 *	Stored rows read by the plan's strides and gathered into pixel rows,
 *	through the plan (PlanRead on header-less options), a held byte
 *	source and the block read: held against the layout written out index
 *	by index for every interleave, channel count and sample size, blocks
 *	that start inside the frame, and data that end inside a block.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* gtest first: X11 headers under tk.h define None. */
#include <gtest/gtest.h>

#include "tclFixture.h"
#include "format/formatOpts.h"
#include "reader/readPlan.h"
#include "reader/storedBlocks.h"

#include <string>
#include <vector>

namespace {

/* Byte i of sample x of channel c of stored row y: all distinct enough. */
unsigned char
storedByte(int64_t y, int c, int64_t x, int i)
{
    return (unsigned char) (y * 131 + c * 61 + x * 7 + i * 17 + 3);
}

/* The place of sample x of channel c of row y, written out per layout. */
int64_t
placeOf(const char *interleave, int64_t W, int64_t H, int N, int S,
	int64_t y, int c, int64_t x)
{
    if (std::string(interleave) == "line") {
	return ((y * N + c) * W + x) * S;
    }
    if (std::string(interleave) == "plane") {
	return ((c * H + y) * W + x) * S;
    }
    return ((y * W + x) * N + c) * S;
}

/* The plan of a header-less frame of the options. */
ReadPlan
planOf(const std::string &format, DataHandle *handle)
{
    Tcl_Interp *interp = testInterp();
    Tcl_Obj *fmt = Tcl_NewStringObj(format.c_str(), -1);
    FormatOpts opts;
    ReadPlan plan;

    Tcl_IncrRefCount(fmt);
    EXPECT_EQ(ParseFormatOpts(interp, fmt, &opts), TCL_OK)
	    << takeResult(interp);
    Tcl_DecrRefCount(fmt);
    EXPECT_EQ(PlanRead(interp, handle, "test", &opts, 0, 0, opts.width,
	    opts.height, 0, 0, &plan), TCL_OK) << takeResult(interp);
    return plan;
}

TEST(Gather, EveryLayoutBecomesPixelRows)
{
    const int64_t W = 13, H = 7;
    const struct {
	const char *type;
	int size;
    } types[] = {{"byte", 1}, {"short", 2}, {"float", 4}, {"float64", 8}};

    for (const char *interleave : {"pixel", "line", "plane"}) {
	for (int N : {1, 3, 4}) {
	    for (const auto &t : types) {
		const int S = t.size;
		std::vector<unsigned char> data(W * H * N * S);

		for (int64_t y = 0; y < H; y++) {
		    for (int c = 0; c < N; c++) {
			for (int64_t x = 0; x < W; x++) {
			    for (int i = 0; i < S; i++) {
				data[placeOf(interleave, W, H, N, S, y, c, x)
					+ i] = storedByte(y, c, x, i);
			    }
			}
		    }
		}

		/* Whole, from row 2, and cut inside row 4 (planes: inside
		 * the last plane's row 4; every other channel complete). */
		const int64_t cut = placeOf(interleave, W, H, N, S, 4, N - 1,
			5);
		const struct {
		    int64_t first, rows, bytes, complete;
		} blocks[] = {
		    {0, H, (int64_t) data.size(), H},
		    {2, 3, (int64_t) data.size(), 3},
		    {1, H - 1, cut, 3},
		    {5, 2, cut, 0},
		};

		for (const auto &b : blocks) {
		    SCOPED_TRACE(std::string(interleave) + ", " + t.type
			    + ", " + std::to_string(N) + " channels, rows "
			    + std::to_string(b.first) + "+"
			    + std::to_string(b.rows) + " of bytes "
			    + std::to_string(b.bytes));
		    DataHandle handle;

		    memset(&handle, 0, sizeof(handle));
		    handle.mode = MODE_BYTES;
		    handle.source = data.data();
		    handle.length = (int32_t) data.size();

		    const ReadPlan plan = planOf("raw -useheader 0 -width "
			    + std::to_string(W) + " -height " + std::to_string(H)
			    + " -nchan " + std::to_string(N) + " -pixeltype "
			    + t.type + " -interleave " + interleave, &handle);
		    ByteSource source = OpenByteSource(&handle, 0, false);

		    source.held = data.data();
		    source.heldBytes = b.bytes;

		    StoredBlock block;
		    std::vector<unsigned char> got(b.rows * W * N * S + 1,
			    0xEE);
		    std::vector<unsigned char> want(b.complete * W * N * S);

		    ReadStoredBlock(&source, &plan, b.first, b.rows, NULL,
			    &block);
		    EXPECT_EQ(block.error, 0);
		    ASSERT_EQ(block.rows, b.complete);
		    GatherRows(NULL, &plan, &block.view, 0, block.rows,
			    got.data());
		    for (int64_t y = 0; y < b.complete; y++) {
			for (int64_t x = 0; x < W; x++) {
			    for (int c = 0; c < N; c++) {
				for (int i = 0; i < S; i++) {
				    want[((y * W + x) * N + c) * S + i] =
					    storedByte(b.first + y, c, x, i);
				}
			    }
			}
		    }
		    EXPECT_EQ(std::vector<unsigned char>(got.begin(),
			    got.begin() + want.size()), want);
		    EXPECT_EQ(got[b.complete * W * N * S], 0xEE)
			    << "wrote past the rows";
		}
	    }
	}
    }
}

} // namespace
