/*
 * writerTest.cpp --
 *
 *	CommonWrite against a recording destination: one call per header line
 *	and per row, a refused line or row ends the write, block layouts other
 *	than Tk's own, and sizes beyond 32 bits.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* gtest first: X11 headers under tk.h define None. */
#include <gtest/gtest.h>

#include "tclFixture.h"
#include "format/layoutWords.h"
#include "writer/rawWrite.h"
#include "writer/rowPack.h"
#include "binding/baseCalls.h"

#include <string.h>
#include <string>
#include <vector>

namespace {

/* What the destination received, and the call it refuses (-1: none). */
std::vector<std::string> calls;
int refuseCall = -1;

int
recordWrite(DataHandle *, const void *src, int count)
{
    if ((int) calls.size() == refuseCall) {
	calls.push_back("refused");
	return count - 1;
    }
    calls.emplace_back((const char *) src, (size_t) count);
    return count;
}

/* Swaps the table's WriteBytes for the recorder while a test runs. */
struct RecordingTable {
    const TkvupStubs *saved;
    TkvupStubs table;

    RecordingTable() {
	testInterp();
	saved = tkvupStubsPtr;
	table = *saved;
	table.WriteBytes = recordWrite;
	tkvupStubsPtr = &table;
	calls.clear();
	refuseCall = -1;
    }
    ~RecordingTable() { tkvupStubsPtr = saved; }
};

struct Written {
    int status;
    std::string message;
};

Written
write(Tk_PhotoImageBlock *block, const char *format)
{
    Tcl_Interp *interp = testInterp();
    Tcl_Obj *fmt = Tcl_NewStringObj(format, -1);
    DataHandle h;
    Written w;

    Tcl_IncrRefCount(fmt);
    memset(&h, 0, sizeof(h));
    h.mode = MODE_BYTES;		/* not a channel: no errno to report */
    FormatOpts opts;

    w.status = ParseFormatOpts(interp, fmt, &opts);
    if (w.status == TCL_OK) {
	w.status = CommonWrite(interp, "dest", &opts, &h, block);
    }
    w.message = takeResult(interp);
    Tcl_DecrRefCount(fmt);
    return w;
}

Tk_PhotoImageBlock
makeBlock(unsigned char *pixels, int width, int height, int pitch,
	int pixelSize, int r, int g, int b)
{
    Tk_PhotoImageBlock block;

    block.pixelPtr = pixels;
    block.width = width;
    block.height = height;
    block.pitch = pitch;
    block.pixelSize = pixelSize;
    block.offset[0] = r;
    block.offset[1] = g;
    block.offset[2] = b;
    block.offset[3] = -1;
    return block;
}

/* Tk's own layout, 2x2: RGBA pixels 1..16. */
unsigned char rgba[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

const std::vector<std::string> headerLines = {
    "Magic=RAW\n", "Width=2\n", "Height=2\n", "NumChan=3\n",
    std::string("ByteOrder=") + (hostIsIntel() ? "Intel" : "Motorola") + "\n",
    "ScanOrder=BottomUp\n", "PixelType=byte\n",
};

} // namespace

TEST(Writer, OneCallPerHeaderLineThenOnePerRow)
{
    RecordingTable rec;
    Tk_PhotoImageBlock block = makeBlock(rgba, 2, 2, 8, 4, 0, 1, 2);
    Written w = write(&block, "raw -nchan 3 -scanorder BottomUp");
    std::vector<std::string> want = headerLines;

    want.push_back(std::string("\x09\x0a\x0b\x0d\x0e\x0f", 6));
    want.push_back(std::string("\x01\x02\x03\x05\x06\x07", 6));
    EXPECT_EQ(w.status, TCL_OK);
    EXPECT_EQ(w.message, "");
    EXPECT_EQ(calls, want);
}

TEST(Writer, ARefusedHeaderLineOrRowEndsTheWrite)
{
    /* Calls 0..6 are the header lines, 7 and 8 the rows. */
    for (int refuse = 0; refuse < 9; refuse++) {
	RecordingTable rec;
	Tk_PhotoImageBlock block = makeBlock(rgba, 2, 2, 8, 4, 0, 1, 2);

	refuseCall = refuse;
	Written w = write(&block, "raw -nchan 3 -verbose 1");
	EXPECT_EQ(w.status, TCL_ERROR) << "call " << refuse;
	EXPECT_EQ(w.message, "error writing \"dest\"") << "call " << refuse;
	EXPECT_EQ((int) calls.size(), refuse + 1) << "call " << refuse;
    }
}

TEST(Writer, HeaderOnlyImageStillFailsOnARefusedHeader)
{
    RecordingTable rec;
    Tk_PhotoImageBlock block = makeBlock(rgba, 2, 0, 8, 4, 0, 1, 2);

    refuseCall = 3;
    EXPECT_EQ(write(&block, "raw").status, TCL_ERROR);
}

TEST(Writer, RefusedChannelCountWritesNothing)
{
    for (const char *fmt : {"raw -nchan 2", "raw -nchan 0", "raw -nchan 7"}) {
	RecordingTable rec;
	Tk_PhotoImageBlock block = makeBlock(rgba, 2, 2, 8, 4, 0, 1, 2);
	Written w = write(&block, fmt);
	std::string n = std::string(fmt).substr(11);

	EXPECT_EQ(w.status, TCL_ERROR);
	EXPECT_EQ(w.message, "invalid channel count \"" + n
		+ "\": should be 1, 3 or 4");
	EXPECT_TRUE(calls.empty());
    }
}

/* Rows of blocks in layouts other than Tk's own RGBA. */
TEST(Writer, OtherLayoutsAndPitch)
{
    struct Case {
	const char *what;
	std::vector<unsigned char> pixels;
	int width, height, pitch, pixelSize, r, g, b;
	const char *format;
	std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
	/* BGR, 3 bytes: no byte after the later of red and blue -> red. */
	{"bgr", {3, 2, 1, 6, 5, 4}, 2, 1, 6, 3, 2, 1, 0, "raw -nchan 4",
	 {std::string("\x01\x02\x03\x01\x04\x05\x06\x04", 8)}},
	/* BGRA: the byte after red is the fourth sample. */
	{"bgra", {3, 2, 1, 9, 6, 5, 4, 8}, 2, 1, 8, 4, 2, 1, 0, "raw -nchan 4",
	 {std::string("\x01\x02\x03\x09\x04\x05\x06\x08", 8)}},
	/* Grey with alpha, 2 bytes: grey three times, then alpha. */
	{"grey+alpha", {7, 200, 8, 100}, 2, 1, 4, 2, 0, 0, 0, "raw -nchan 4",
	 {std::string("\x07\x07\x07\xc8\x08\x08\x08\x64", 8)}},
	/* Padding between rows: the pitch, not width x pixelSize, steps. */
	{"pitch", {1, 2, 3, 99, 99, 4, 5, 6, 99, 99}, 1, 2, 5, 3, 0, 1, 2,
	 "raw -nchan 3", {"\x01\x02\x03", "\x04\x05\x06"}},
	/* Red not first: one channel is the red byte. */
	{"red last", {10, 20, 30, 40, 50, 60}, 2, 1, 6, 3, 2, 1, 0, "raw",
	 {"\x1e\x3c"}},
    };
    for (const Case &c : cases) {
	RecordingTable rec;
	std::vector<unsigned char> px = c.pixels;
	Tk_PhotoImageBlock block = makeBlock(px.data(), c.width, c.height,
		c.pitch, c.pixelSize, c.r, c.g, c.b);
	Written w = write(&block, c.format);

	ASSERT_EQ(w.status, TCL_OK) << c.what;
	std::vector<std::string> rows(calls.begin() + 7, calls.end());
	EXPECT_EQ(rows, c.rows) << c.what;
    }
}

TEST(Writer, RowsBeyond32BitsAreRefusedWithAMessage)
{
    RecordingTable rec;
    /* The rows are never reached: only the header is written. */
    Tk_PhotoImageBlock block = makeBlock(rgba, 600000000, 1, 0, 4, 0, 1, 2);
    Written w = write(&block, "raw -nchan 4");

    EXPECT_EQ(w.status, TCL_ERROR);
    EXPECT_EQ(w.message,
	    "raw image row of 2400000000 bytes is too long to write");
    EXPECT_EQ(calls.size(), 7u);
}
