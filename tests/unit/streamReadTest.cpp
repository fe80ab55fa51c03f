/*
 * streamReadTest.cpp --
 *
 *	Streaming reads (reader/rowSource.h) where the Tk tests cannot reach:
 *	vup::base's Seek on every source, which way a read takes, and a file
 *	that changes between the two passes over it (the fuzz harness's
 *	memory channel, told to shrink, grow or flip its bytes at the second
 *	pass's seek). The reads go through ChnRead and the real vup::base,
 *	into a photo that records its pixels.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* gtest first: X11 headers under tk.h define None. */
#include <gtest/gtest.h>

#include "pictureTable.h"
#include "tclFixture.h"
#include "binding/baseCalls.h"
#include "entry/photoProcs.h"
#include "format/layoutWords.h"
#include "format/sampleTypes.h"
#include "fuzz/memChannel.h"
#include "format/formatOpts.h"
#include "reader/readPlan.h"
#include "reader/rowSource.h"
#include "reader/settings.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

TEST(StreamRead, SeekTellsAndMovesChannelsOnly)
{
    Tcl_Interp *interp = testInterp();
    const std::string data = header(4, 2, 1, "byte", "TopDown") + "abcdefgh";
    Tcl_Channel chan = openMemChannel((const unsigned char *) data.data(),
	    data.size());
    DataHandle h = ChannelHandle(chan);
    char text[200];

    /* A tell after the header's lines: the place right after them, the
     * rest still buffered and delivered. */
    int n = ReadLines(&h, text, (int) sizeof(text), 7);

    ASSERT_EQ(n, (int) data.size() - 8);
    EXPECT_EQ(SeekHandle(&h, 0, SEEK_CUR), n);
    ASSERT_EQ(ReadBytes(&h, text, 3), 3);
    EXPECT_EQ(std::string(text, 3), "abc");
    EXPECT_EQ(SeekHandle(&h, n + 6, SEEK_SET), n + 6);
    ASSERT_EQ(ReadBytes(&h, text, 5), 2);
    EXPECT_EQ(std::string(text, 2), "gh");
    EXPECT_EQ(SeekHandle(&h, 1, SEEK_END), -1);
    Tcl_Close(NULL, chan);

    /* String data and pipes cannot seek. */
    Tcl_Obj *obj = Tcl_NewStringObj(data.c_str(), -1);

    Tcl_IncrRefCount(obj);
    h.source = GetObjBytes(obj, &h.length);
    h.mode = MODE_BYTES;
    EXPECT_EQ(SeekHandle(&h, 0, SEEK_CUR), -1);
    InitStringReader(obj, 'M', &h);
    EXPECT_EQ(SeekHandle(&h, 0, SEEK_SET), -1);
    Tcl_DecrRefCount(obj);
    ASSERT_EQ(Tcl_EvalEx(interp, "open |[list cat] r+b", -1, 0), TCL_OK);

    std::string name = takeResult(interp);

    h.source = Tcl_GetChannel(interp, name.c_str(), NULL);
    h.mode = MODE_CHANNEL;
    EXPECT_EQ(SeekHandle(&h, 0, SEEK_CUR), -1);
    EXPECT_EQ(Tcl_UnregisterChannel(interp, (Tcl_Channel) h.source), TCL_OK);
}

TEST(StreamRead, KindOfEachSource)
{
    Tcl_Interp *interp = testInterp();
    const std::string data = header(1000, 1000, 3, "short", "TopDown");
    Tcl_Channel chan = openMemChannel((const unsigned char *) data.data(),
	    data.size());
    char path[] = "/tmp/vupraw-kind-XXXXXX";
    int fd = mkstemp(path);

    ASSERT_GE(fd, 0);
    close(fd);

    std::string open = std::string("open ") + path + " rb";

    ASSERT_EQ(Tcl_EvalEx(interp, open.c_str(), -1, 0), TCL_OK);

    Tcl_Channel plain = Tcl_GetChannel(interp, takeResult(interp).c_str(),
	    NULL);

    ASSERT_EQ(Tcl_EvalEx(interp, "open |[list cat] r+b", -1, 0), TCL_OK);

    Tcl_Channel pipe = Tcl_GetChannel(interp, takeResult(interp).c_str(),
	    NULL);
    DataHandle memory = ChannelHandle(chan), file = ChannelHandle(plain),
	    piped = ChannelHandle(pipe);
    const Settings standard = ParseSettings(NULL, NULL, NULL, NULL, NULL,
	    NULL);
    const Settings noPositional = ParseSettings(NULL, NULL, NULL, NULL, "0",
	    NULL);
    const Settings heldBelow = ParseSettings(NULL, NULL, "99999999999", NULL,
	    NULL, NULL);

    /* The layout (header-less options: 16-bit data with a range given
     * need no statistics), the source and settings, and the way. */
    const struct {
	const char *format;
	DataHandle *handle;
	const Settings *settings;
	bool holding, positional;
    } cases[] = {
	{"-width 4096 -height 4096 -nchan 3 -pixeltype short", &memory,
		&standard, false, false},
	{"-width 4096 -height 4096 -nchan 3 -pixeltype short", &file,
		&standard, false, true},
	{"-width 4096 -height 4096 -nchan 3 -pixeltype short", &file,
		&noPositional, false, false},
	{"-width 4096 -height 4096 -nchan 3 -pixeltype short", &piped,
		&standard, true, false},
	{"-width 4096 -height 4096 -nchan 3 -pixeltype short -min 0 -max 9",
		&piped, &standard, false, false},
	{"-width 4096 -height 4096 -nchan 3 -pixeltype short -interleave"
		" plane -min 0 -max 9", &piped, &standard, true, false},
	{"-width 4096 -height 4096 -nchan 3 -pixeltype short -interleave"
		" line -min 0 -max 9", &piped, &standard, false, false},
	{"-width 64 -height 64 -nchan 3 -pixeltype float", &memory,
		&heldBelow, true, false},
	{"-width 6000000 -height 4 -nchan 3 -pixeltype byte", &file,
		&standard, true, false},
    };

    for (const auto &c : cases) {
	SCOPED_TRACE(c.format);
	Tcl_Obj *fmt = Tcl_NewStringObj((std::string("raw -useheader 0 ")
		+ c.format).c_str(), -1);
	FormatOpts opts;
	ReadPlan plan;
	Workers workers(1);
	RowSource source;

	Tcl_IncrRefCount(fmt);
	ASSERT_EQ(ParseFormatOpts(interp, fmt, &opts), TCL_OK);
	Tcl_DecrRefCount(fmt);
	ASSERT_EQ(PlanRead(interp, c.handle, "test", &opts, 0, 0, opts.width,
		opts.height, 0, 0, &plan), TCL_OK) << takeResult(interp);
	ASSERT_EQ(OpenRowSource(interp, c.handle, "test", &plan, c.settings,
		&workers, &source), TCL_OK);
	EXPECT_EQ(source.holding, c.holding);
	EXPECT_EQ(source.bytes.positional, c.positional);
	EXPECT_GE(source.chunkRows, 1);
    }
    Tcl_Close(NULL, chan);
    Tcl_UnregisterChannel(interp, plain);
    Tcl_UnregisterChannel(interp, pipe);
    unlink(path);
}

/*
 * A changed file: the second pass of a streamed read finds it changed at
 * its seek, and maps what it finds with the range of the first pass. The
 * held read of the changed file with that range given is what it shows.
 */

struct Change {
    const char *what;
    int64_t keep;		/* bytes of the file left, -1 all */
    unsigned char flip;		/* XOR on each byte */
};

TEST(StreamRead, FileThatChangesBetweenThePasses)
{
    PictureTable table;
    const int W = 40, H = 30;
    const std::string samples = greyRamp(W * H);
    const Region regions[] = {{0, 0, W, H}, {3, 5, 20, 18}, {0, 22, W, 8}};
    /* Chunks smaller than the image: one that holds it all reads it once. */
    const char *chunks[] = {"1", "200", "2000"};

    for (const char *scan : {"TopDown", "BottomUp"}) {
	const std::string file = header(W, H, 1, "short", scan) + samples;
	const int64_t head = (int64_t) (file.size() - samples.size());
	const Change changes[] = {
	    {"none", -1, 0},
	    {"cut in row 17", head + 17 * 2 * W + 33, 0},
	    {"no rows", head, 0},
	    {"into the header", 10, 0},
	    {"flipped", -1, 0x5A},
	    {"flipped and cut", head + 3 * 2 * W, 0x5A},
	};

	for (const Change &change : changes) {
	    /* What the second pass reads: the header as it was, the samples
	     * as they became. */
	    std::string later = samples;

	    for (char &c : later) {
		c = (char) (c ^ change.flip);
	    }
	    later = file.substr(0, (size_t) head) + later;
	    if (change.keep >= 0 && change.keep < (int64_t) later.size()) {
		later.resize((size_t) (change.keep > head ? change.keep : head));
	    }

	    for (const Region &r : regions) {
		Tcl_Channel expected = openMemChannel(
			(const unsigned char *) later.data(), later.size());
		Picture want = readChannel(expected,
			"raw -min 100 -max 60000 -gamma 2.2", r, "held");

		Tcl_Close(NULL, expected);
		for (const char *chunk : chunks) {
		    SCOPED_TRACE(std::string(scan) + ", " + change.what
			    + ", chunks of " + chunk + ", region from "
			    + std::to_string(r.x) + " " + std::to_string(r.y));
		    Tcl_Channel chan = openMemChannel(
			    (const unsigned char *) file.data(), file.size());

		    /* The first SEEK_SET finds the length, the second
		     * starts the second pass. */
		    changeMemChannel(chan, 2, change.keep < 0 ? file.size()
			    : (size_t) change.keep, change.flip);

		    Picture got = readChannel(chan, "raw -gamma 2.2", r, chunk);

		    Tcl_Close(NULL, chan);
		    EXPECT_EQ(got.width, want.width);
		    EXPECT_EQ(got.height, want.height);
		    EXPECT_TRUE(got.rgb == want.rgb);
		    EXPECT_TRUE(got.put == want.put);
		}
	    }
	}
    }
}

TEST(StreamRead, SecondPassFindsMoreRows)
{
    /* The first pass sees 12 of 30 rows, the second all of them: byte
     * data reported with -verbose (two passes, no statistics line) show
     * every row; 16-bit samples are mapped with the range of the first
     * twelve rows. */
    PictureTable table;
    const int W = 40, H = 30, seen = 12;
    std::string bytes((size_t) (W * H), '\0');

    for (size_t i = 0; i < bytes.size(); i++) {
	bytes[i] = (char) (i * 37 + i / 40);
    }

    const std::string grey = greyRamp(W * H);
    int lo = 65535, hi = 0;

    for (int i = 0; i < seen * W; i++) {
	int v = (unsigned char) grey[2 * i] | (unsigned char) grey[2 * i + 1] << 8;

	lo = v < lo ? v : lo;
	hi = v > hi ? v : hi;
    }

    const std::string range = "raw -min " + std::to_string(lo) + " -max "
	    + std::to_string(hi);
    const struct {
	std::string file;
	int64_t rowBytes;
	const char *format;
	std::string expected;
    } cases[] = {
	{header(W, H, 1, "byte", "BottomUp") + bytes, W, "raw -verbose 1",
		"raw"},
	{header(W, H, 1, "short", "TopDown") + grey, 2 * W, "raw", range},
    };

    for (const auto &c : cases) {
	const int64_t head = (int64_t) c.file.size() - c.rowBytes * H;

	for (const char *chunk : {"1", "700", "100000"}) {
	    SCOPED_TRACE(std::string(c.format) + ", chunks of " + chunk);
	    Tcl_Channel chan = openMemChannel(
		    (const unsigned char *) c.file.data(), c.file.size());

	    changeMemChannel(chan, 0, (size_t) (head + seen * c.rowBytes), 0);
	    changeMemChannel(chan, 2, c.file.size(), 0);

	    Picture got = readChannel(chan, c.format, {0, 0, W, H}, chunk);

	    Tcl_Close(NULL, chan);

	    Tcl_Channel all = openMemChannel(
		    (const unsigned char *) c.file.data(), c.file.size());
	    Picture want = readChannel(all, c.expected, {0, 0, W, H}, "held");

	    Tcl_Close(NULL, all);
	    EXPECT_EQ(got.height, H);
	    EXPECT_TRUE(got.rgb == want.rgb);
	    EXPECT_TRUE(got.put == want.put);
	}
    }
}

TEST(StreamRead, PlainFileLeftAtTheEndOfWhatWasRead)
{
    /* A plain file read at its offsets by the workers: the channel is
     * left after the last row read (the region's last stored row; the end
     * of the data where one chunk holds them all, read by the first pass,
     * or where they end early), as a read through it would leave it. Line
     * and plane rows (of three channels; one channel is stored as pixel
     * rows) are left after the last complete row, planes after its row of
     * the last plane. Bottom-up rows are read in their stored order:
     * the channel is left after the region's top row. */
    PictureTable table;
    Tcl_Interp *interp = testInterp();
    const int W = 30, H = 20, rowBytes = 2 * W, rgbRow = 3 * rowBytes;
    const int plane = rowBytes * H;
    const std::string grey = header(W, H, 1, "short", "TopDown")
	    + greyRamp(W * H) + std::string(100, 'x');
    const std::string rgb = header(W, H, 3, "short", "TopDown")
	    + greyRamp(3 * W * H) + std::string(100, 'x');
    const std::string up = header(W, H, 1, "short", "BottomUp")
	    + greyRamp(W * H) + std::string(100, 'x');
    const std::string rgbUp = header(W, H, 3, "short", "BottomUp")
	    + greyRamp(3 * W * H) + std::string(100, 'x');
    const int64_t head = (int64_t) grey.size() - 100 - rowBytes * H;
    const int64_t headUp = (int64_t) up.size() - 100 - rowBytes * H;
    char path[] = "/tmp/vupraw-place-XXXXXX";
    int fd = mkstemp(path);

    ASSERT_GE(fd, 0);
    close(fd);

    const struct {
	const std::string *file;
	const char *format;
	Region region;
	int64_t keep;		/* bytes of the file, -1 all */
	const char *chunk;
	int64_t place;		/* where the channel is left */
    } cases[] = {
	{&grey, "raw -gamma 2.2", {0, 0, W, H}, -1, "100",
		head + rowBytes * H},
	{&grey, "raw -nomap 1", {0, 5, W, 5}, -1, "100", head + rowBytes * 10},
	{&grey, "raw -nomap 1", {0, 5, W, 5}, -1, "100000",
		head + rowBytes * 10},
	{&grey, "raw", {3, 2, 10, 4}, -1, "100", head + rowBytes * 6},
	{&grey, "raw", {3, 2, 10, 4}, -1, "100000", head + rowBytes * H},
	{&grey, "raw -min 0 -max 9", {0, 0, W, H}, head + rowBytes * 7 + 5,
		"100", head + rowBytes * 7 + 5},
	{&grey, "raw -gamma 2.2", {0, 0, W, H}, head + rowBytes * 7 + 5,
		"100000", head + rowBytes * 7 + 5},
	{&rgb, "raw -interleave line -nomap 1", {0, 5, W, 5}, -1, "100",
		head + rgbRow * 10},
	{&rgb, "raw -interleave line -gamma 2.2", {0, 0, W, H},
		head + rgbRow * 7 + 5, "100", head + rgbRow * 7},
	{&rgb, "raw -interleave plane -nomap 1", {0, 5, W, 5}, -1, "100",
		head + 2 * plane + rowBytes * 10},
	{&rgb, "raw -interleave plane -gamma 2.2", {0, 0, W, H},
		head + 2 * plane + rowBytes * 7 + 5, "100",
		head + 2 * plane + rowBytes * 7},
	{&up, "raw -nomap 1", {0, 5, W, 5}, -1, "100", headUp + rowBytes * 15},
	{&up, "raw -gamma 2.2", {3, 2, 10, 4}, -1, "100",
		headUp + rowBytes * 18},
	{&up, "raw -min 0 -max 9", {0, 0, W, H}, headUp + rowBytes * 7 + 5,
		"100", headUp + rowBytes * 7 + 5},
	{&rgbUp, "raw -interleave line -gamma 2.2", {0, 0, W, H},
		headUp + rgbRow * 7 + 5, "100", headUp + rgbRow * 7},
	{&rgbUp, "raw -interleave plane -nomap 1", {0, 5, W, 5}, -1, "100",
		headUp + 2 * plane + rowBytes * 15},
    };

    for (const auto &c : cases) {
	SCOPED_TRACE(std::string(c.format) + ", chunks of " + c.chunk);
	FILE *f = fopen(path, "wb");
	size_t n = c.keep < 0 ? c.file->size() : (size_t) c.keep;

	ASSERT_NE(f, nullptr);
	fwrite(c.file->data(), 1, n, f);
	fclose(f);

	Tcl_Channel chan = Tcl_OpenFileChannel(interp, path, "r", 0);

	ASSERT_NE(chan, nullptr);
	Tcl_SetChannelOption(interp, chan, "-translation", "binary");
	readChannel(chan, c.format, c.region, c.chunk);
	EXPECT_EQ((int64_t) Tcl_Tell(chan), c.place);
	Tcl_Close(NULL, chan);
    }
    unlink(path);
}

TEST(StreamRead, PlainFileReadWhileItsBandsArePut)
{
    /* The workers read and map a plain file's later bands while the
     * caller puts: every band arrives as the held read makes it, and a
     * put that fails ends the read there with its message, the helpers
     * stopped, at whichever band it fails. Pixel, line and plane rows,
     * top-down and bottom-up (whose bands come bottom first, each put
     * whole), 16-bit samples and bytes (which the chunks would put in
     * fours); in chunks of 1 MB a band of 32 RGB rows is two tasks. */
    PictureTable table;
    Tcl_Interp *interp = testInterp();
    const int W = 1024, H = 1024;
    const struct {
	int nchan;
	const char *type;
	const char *scan;
	const char *format;
	const char *chunk;
	int puts;		/* bands: 32 rows, or the 10 of a chunk */
    } cases[] = {
	{1, "short", "TopDown", "raw -gamma 2.2", "65536", H / 32},
	{3, "short", "TopDown", "raw -gamma 2.2", "1048576", H / 32},
	{3, "short", "TopDown", "raw -gamma 2.2 -interleave line", "1048576",
		H / 32},
	{3, "short", "TopDown", "raw -gamma 2.2 -interleave plane", "1048576",
		H / 32},
	{3, "short", "TopDown", "raw -min 100 -max 50000 -interleave plane",
		"65536", (H + 9) / 10},
	{1, "short", "BottomUp", "raw -gamma 2.2", "65536", H / 32},
	{3, "short", "BottomUp", "raw -gamma 2.2 -interleave line", "1048576",
		H / 32},
	{3, "short", "BottomUp", "raw -min 100 -max 50000 -interleave plane",
		"65536", (H + 9) / 10},
	{3, "byte", "TopDown", "raw", "1048576", H / 32},
	{3, "byte", "BottomUp", "raw -interleave line", "1048576", H / 32},
    };

    for (const auto &c : cases) {
	const std::string file = header(W, H, c.nchan, c.type, c.scan)
		+ greyRamp(W * H * c.nchan);
	char path[] = "/tmp/vupraw-bands-XXXXXX";
	int fd = mkstemp(path);

	ASSERT_GE(fd, 0);
	ASSERT_EQ(write(fd, file.data(), file.size()), (ssize_t) file.size());
	close(fd);

	Tcl_Channel mem = openMemChannel((const unsigned char *) file.data(),
		file.size());
	Picture want = readChannel(mem, c.format, {0, 0, W, H}, "held");

	Tcl_Close(NULL, mem);
	for (int failAt : {-1, 0, 5, 31}) {
	    SCOPED_TRACE(std::string(c.format) + ", " + c.type + ", " + c.scan
		    + ", " + std::to_string(c.nchan) + " channels, chunks of "
		    + c.chunk + ", the put that fails: " + std::to_string(failAt));
	    Tcl_Channel chan = Tcl_OpenFileChannel(interp, path, "r", 0);

	    ASSERT_NE(chan, nullptr);
	    Tcl_SetChannelOption(interp, chan, "-translation", "binary");

	    Picture got;
	    int code;
	    std::string message;

	    got.failAt = failAt;

	    Tcl_Obj *fmt = Tcl_NewStringObj(c.format, -1);

	    Tcl_IncrRefCount(fmt);
	    Settings settings = ParseSettings("3", NULL, "0", c.chunk, NULL,
		    NULL);

	    KeepSettings(interp, &settings);
	    code = ChnRead(interp, chan, "test", fmt, (Tk_PhotoHandle) &got,
		    0, 0, W, H, 0, 0);
	    message = takeResult(interp);
	    Tcl_DecrRefCount(fmt);
	    settings = ParseSettings(NULL, NULL, NULL, NULL, NULL, NULL);
	    KeepSettings(interp, &settings);
	    Tcl_Close(NULL, chan);
	    if (failAt < 0) {
		EXPECT_EQ(code, TCL_OK) << message;
		EXPECT_TRUE(got.rgb == want.rgb);
		EXPECT_EQ(got.puts, c.puts);
	    } else {
		EXPECT_EQ(code, TCL_ERROR);
		EXPECT_EQ(message, "the put failed");
		EXPECT_EQ(got.puts, failAt);
	    }
	}
	unlink(path);
    }
}

} // namespace
