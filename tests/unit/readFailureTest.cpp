/*
 * readFailureTest.cpp --
 *
 *	Reads whose data fail or change under them, where the Tk tests
 *	cannot reach: a reflected channel (chan create) whose reads fail
 *	after so many bytes, on every way of taking the rows and in either
 *	pass; and a plain file, read at its offsets by the workers, that is
 *	cut, grown or rewritten between the two passes over it; a -clip
 *	read whose rank passes see the data change; the layout guess's
 *	sample of such a channel.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* gtest first: X11 headers under tk.h define None. */
#include <gtest/gtest.h>

#include "pictureTable.h"
#include "tclFixture.h"
#include "fuzz/memChannel.h"
#include "entry/photoProcs.h"
#include "guess/byteSample.h"
#include "reader/byteSource.h"
#include "reader/putRegion.h"
#include "reader/readPlan.h"
#include "reader/rowSource.h"
#include "tonemap/toneMap.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>

namespace {

/* failing::open data limit -- a readable, seekable channel over data whose
 * reads fail (the handler errors) once limit bytes in all were delivered. */
const char FAILING_CHANNEL[] = R"(
namespace eval failing {
    variable state
}
proc failing::open {data limit} {
    variable state
    set chan [chan create read failing::handler]
    fconfigure $chan -translation binary
    set state($chan) [dict create data $data at 0 left $limit]
    return $chan
}
proc failing::handler {cmd chan args} {
    variable state
    switch -- $cmd {
	initialize {return {initialize finalize watch read seek}}
	finalize {unset state($chan)}
	watch {}
	read {
	    set s $state($chan)
	    if {[dict get $s left] <= 0} {
		error "the device failed"
	    }
	    set n [expr {min([lindex $args 0], [dict get $s left])}]
	    set at [dict get $s at]
	    set bytes [string range [dict get $s data] $at [expr {$at + $n - 1}]]
	    dict set state($chan) at [expr {$at + [string length $bytes]}]
	    dict incr state($chan) left [expr {-[string length $bytes]}]
	    return $bytes
	}
	seek {
	    lassign $args offset base
	    set at [dict get $state($chan) at]
	    set end [string length [dict get $state($chan) data]]
	    set to [dict get [dict create start $offset current \
		    [expr {$at + $offset}] end [expr {$end + $offset}]] $base]
	    dict set state($chan) at $to
	    return $to
	}
    }
}
)";

/* A channel of the failing kind over data, failing after limit bytes. */
Tcl_Channel
failingChannel(const std::string &data, int64_t limit)
{
    Tcl_Interp *interp = testInterp();
    static bool defined = false;

    if (!defined) {
	EXPECT_EQ(Tcl_EvalEx(interp, FAILING_CHANNEL, -1, 0), TCL_OK)
		<< takeResult(interp);
	defined = true;
    }

    Tcl_Obj *cmd[3] = {Tcl_NewStringObj("failing::open", -1),
	    Tcl_NewByteArrayObj((const unsigned char *) data.data(),
	    (int) data.size()), Tcl_NewWideIntObj(limit)};
    Tcl_Obj *list = Tcl_NewListObj(3, cmd);

    Tcl_IncrRefCount(list);
    EXPECT_EQ(Tcl_EvalObjEx(interp, list, 0), TCL_OK) << takeResult(interp);
    Tcl_DecrRefCount(list);

    Tcl_Channel chan = Tcl_GetChannel(interp, Tcl_GetStringResult(interp),
	    NULL);

    Tcl_ResetResult(interp);
    return chan;
}

TEST(ReadFailure, ChannelThatFailsIsAnErrorOnEveryWay)
{
    PictureTable table;
    const int W = 100, H = 60;
    const std::string file = header(W, H, 1, "short", "TopDown")
	    + greyRamp(W * H);
    const int64_t head = (int64_t) file.size() - 2 * W * H;
    const int64_t all = (int64_t) file.size();

    /* What fails where: the raster held whole, chunks in one pass (a
     * range given), in the first pass of two (the own range) and in the
     * second, once the first read every byte. Tcl reads the channel in
     * blocks of 4096 bytes, and a Tcl_Read that meets the failure fails
     * whole: a limit past the header's block of 700 bytes fails the data. */
    const struct {
	const char *what;
	const char *format;
	const char *chunk;
	int64_t limit;
    } cases[] = {
	{"held", "raw", "held", head + 5000},
	{"held, a range given", "raw -min 0 -max 9", "held", 4096},
	{"one pass", "raw -min 100 -max 60000", "2000", head + 5000},
	{"one pass, -nomap", "raw -nomap 1", "2000", 4097},
	{"first pass", "raw -gamma 2.2", "2000", head + 9000},
	{"second pass", "raw -gamma 2.2", "2000", all + 500},
	{"second pass, later chunks", "raw", "5000", all + 9000},
    };

    for (const auto &c : cases) {
	SCOPED_TRACE(c.what);
	Tcl_Channel chan = failingChannel(file, c.limit);
	int code = TCL_OK;
	std::string message;

	readChannel(chan, c.format, {0, 0, W, H}, c.chunk, true, &code,
		&message);
	Tcl_UnregisterChannel(testInterp(), chan);
	EXPECT_EQ(code, TCL_ERROR);
	/* Tcl gives a handler's error as EINVAL. */
	EXPECT_EQ(message, "POSIX EINVAL {invalid argument} | error reading"
		" raw image \"test\": invalid argument");
    }

    /* The same channel with room for every read is read whole. */
    Tcl_Channel chan = failingChannel(file, 3 * all);
    Tcl_Channel mem = openMemChannel((const unsigned char *) file.data(),
	    file.size());
    Picture got = readChannel(chan, "raw -gamma 2.2", {0, 0, W, H}, "2000");
    Picture want = readChannel(mem, "raw -gamma 2.2", {0, 0, W, H}, "held");

    Tcl_UnregisterChannel(testInterp(), chan);
    Tcl_Close(NULL, mem);
    EXPECT_TRUE(got.rgb == want.rgb);
    EXPECT_TRUE(got.put == want.put);
}

TEST(ReadFailure, ByteSourceTellsAFailureFromTheEnd)
{
    /* Every way a read takes its bytes, from 7 bytes into the data: what
     * arrives of a read at an offset, and its error code, 0 only where
     * the data end. Each source reads the same bytes in the same order. */
    Tcl_Interp *interp = testInterp();
    std::string data;

    for (int i = 0; i < 20000; i++) {
	data.push_back((char) (i * 7 + i / 251));
    }

    char path[] = "/tmp/vupraw-bytes-XXXXXX";
    int fd = mkstemp(path);

    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, data.data(), data.size()), (ssize_t) data.size());
    close(fd);

    const int64_t skip = 7, all = (int64_t) data.size() - skip;

    /* Reads in order at these offsets, of these counts. */
    const int64_t offsets[] = {100, 10, all - 5, all + 10};
    const int64_t counts[] = {50, 30, 20, 4};

    /* What each source gives of them: bytes, and the error code. A pipe
     * cannot go back; the failing channel gives Tcl one block of 4096
     * bytes and then 100 more (a seek drops what Tcl holds). */
    const struct {
	const char *what;
	bool positional, seeks;
	int64_t got[4];
	int code[4];
    } sources[] = {
	{"plain file, positional", true, true, {50, 30, 5, 0}, {0, 0, 0, 0}},
	{"plain file, channel", false, true, {50, 30, 5, 0}, {0, 0, 0, 0}},
	{"pipe", false, false, {50, 0, 5, 0}, {0, ESPIPE, 0, 0}},
	{"memory channel", false, true, {50, 30, 5, 0}, {0, 0, 0, 0}},
	{"channel that fails", false, true, {50, 30, 0, 0},
		{0, 0, EINVAL, EINVAL}},
	{"held bytes", false, true, {50, 30, 5, 0}, {0, 0, 0, 0}},
    };

    for (const auto &src : sources) {
	SCOPED_TRACE(src.what);
	Tcl_Channel chan = NULL;
	std::string what = src.what;

	if (what.rfind("plain", 0) == 0) {
	    chan = Tcl_OpenFileChannel(interp, path, "rb", 0);
	} else if (what == "pipe") {
	    std::string open = std::string("open |[list cat ") + path
		    + "] rb";

	    ASSERT_EQ(Tcl_EvalEx(interp, open.c_str(), -1, 0), TCL_OK);
	    chan = Tcl_GetChannel(interp, takeResult(interp).c_str(), NULL);
	} else if (what == "memory channel" || what == "held bytes") {
	    chan = openMemChannel((const unsigned char *) data.data(),
		    data.size());
	} else {
	    chan = failingChannel(data, 4096 + 100);
	}
	ASSERT_NE(chan, nullptr);
	if (what.rfind("plain", 0) == 0) {
	    Tcl_RegisterChannel(interp, chan);
	}

	DataHandle handle = ChannelHandle(chan);
	ByteSource source = OpenByteSource(&handle, skip, src.positional);

	EXPECT_EQ(source.positional, src.positional);
	EXPECT_EQ(source.start >= 0, src.seeks);
	if (what == "held bytes") {
	    source.held = (const unsigned char *) data.data() + skip;
	    source.heldBytes = all;
	}
	for (int k = 0; k < 4; k++) {
	    SCOPED_TRACE("offset " + std::to_string(offsets[k]));
	    std::vector<unsigned char> got((size_t) counts[k], 0);
	    int error = -1;
	    int64_t n = ReadSourceBytes(&source, offsets[k], counts[k],
		    got.data(), &error);

	    EXPECT_EQ(n, src.got[k]);
	    EXPECT_EQ(error, src.code[k]);
	    if (n > 0 && n == src.got[k]) {
		EXPECT_EQ(std::string((const char *) got.data(), (size_t) n),
			data.substr((size_t) (skip + offsets[k]), (size_t) n));
	    }
	}
	if (what == "pipe" || what.rfind("plain", 0) == 0
		|| what.rfind("channel", 0) == 0) {
	    Tcl_UnregisterChannel(interp, chan);
	} else {
	    Tcl_Close(NULL, chan);
	}
    }
    unlink(path);
}

TEST(ReadFailure, HeaderReadAgainFailsWithTheChannelsError)
{
    /* Tk's match reads the header, Tk seeks back, and the read reads it
     * again: a channel that fails then fails the read with its POSIX
     * error, not as a refused header. The match's block of 4096 bytes is
     * all the channel gives; a channel that only ends there is a header
     * cut short, and one that gives more is read. */
    PictureTable table;
    Tcl_Interp *interp = testInterp();
    const int W = 100, H = 60;
    const std::string file = header(W, H, 1, "short", "TopDown")
	    + greyRamp(W * H);
    const struct {
	const char *what;
	int64_t limit;		/* bytes the channel gives, -1: all */
	int code;
	const char *message;
    } cases[] = {
	{"fails on the second read", 4096, TCL_ERROR, "POSIX EINVAL"
		" {invalid argument} | error reading raw image \"test\":"
		" invalid argument"},
	{"gives all", 3 * (int64_t) file.size(), TCL_OK, ""},
    };

    for (const auto &c : cases) {
	SCOPED_TRACE(c.what);
	Tcl_Channel chan = failingChannel(file, c.limit);
	Tcl_Obj *fmt = Tcl_NewStringObj("raw", -1);
	int w = 0, h = 0;

	Tcl_IncrRefCount(fmt);
	EXPECT_EQ(ChnMatch(chan, "test", fmt, &w, &h, interp), 1);
	Tcl_DecrRefCount(fmt);
	EXPECT_EQ(w, W);
	EXPECT_EQ(Tcl_Seek(chan, 0, SEEK_SET), 0);

	int code = TCL_OK;
	std::string message;
	Picture got = readChannel(chan, "raw", {0, 0, W, H}, "2000", true,
		&code, &message);

	Tcl_UnregisterChannel(interp, chan);
	EXPECT_EQ(code, c.code);
	if (c.code == TCL_ERROR) {
	    EXPECT_EQ(message, c.message);
	} else {
	    EXPECT_EQ(got.height, H);
	}
    }
}

/*
 * readChangingFile --
 *	Reads the plain file at path as CommonRead does, with the range of
 *	its own samples (two passes, chunks of chunk bytes, positional), and
 *	between the passes makes the file later (the same name, rewritten in
 *	place: the read's descriptor sees it). The picture it puts.
 */

Picture
readChangingFile(const char *path, const std::string &later, Region r,
	const char *chunk)
{
    Tcl_Interp *interp = testInterp();
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, path, "r", 0);
    Picture pic;

    EXPECT_NE(chan, nullptr);
    Tcl_SetChannelOption(interp, chan, "-translation", "binary");

    DataHandle handle = ChannelHandle(chan);
    FormatOpts opts;
    Tcl_Obj *fmt = Tcl_NewStringObj("raw -gamma 2.2", -1);

    Tcl_IncrRefCount(fmt);
    EXPECT_EQ(ParseFormatOpts(interp, fmt, &opts), TCL_OK);
    Tcl_DecrRefCount(fmt);

    const Settings settings = ParseSettings(NULL, NULL, "0", chunk, NULL,
	    NULL);
    ReadPlan plan;
    ChannelRange range;
    bool complete;
    Workers workers(3);
    RowSource source;

    EXPECT_EQ(PlanRead(interp, &handle, "test", &opts, 0, 0, r.width,
	    r.height, r.x, r.y, &plan), TCL_OK);
    EXPECT_EQ(OpenRowSource(interp, &handle, "test", &plan, &settings,
	    &workers, &source), TCL_OK);
    EXPECT_TRUE(source.bytes.positional);
    EXPECT_EQ(FirstPass(interp, &source, plan.stats, &range, &complete),
	    TCL_OK);

    FILE *f = fopen(path, "r+b");

    EXPECT_NE(f, nullptr);
    EXPECT_EQ(fwrite(later.data(), 1, later.size(), f), later.size());
    fflush(f);
    EXPECT_EQ(ftruncate(fileno(f), (off_t) later.size()), 0);
    fclose(f);

    SetMapRange(&opts, plan.img.nChans, &range);

    SampleMap *map = PrepareSampleMap(plan.img.pixelType, plan.img.nChans,
	    &range, opts.gamma, true);

    EXPECT_EQ(PutRegion(interp, (Tk_PhotoHandle) &pic, &plan, &source, map,
	    &workers), TCL_OK) << takeResult(interp);
    FreeSampleMap(map);
    CloseRowSource(&source);
    Tcl_Close(NULL, chan);
    return pic;
}

TEST(ReadFailure, PlainFileThatChangesBetweenThePasses)
{
    /* The second pass maps what it finds with the first pass's range:
     * rows that no longer arrive are zero samples, bytes added are not
     * read. The held read of the changed file with that range given is
     * what it shows. */
    PictureTable table;
    const int W = 40, H = 30;
    const std::string samples = greyRamp(W * H);
    const Region regions[] = {{0, 0, W, H}, {3, 5, 20, 18}};
    char path[] = "/tmp/vupraw-change-XXXXXX";
    int fd = mkstemp(path);

    ASSERT_GE(fd, 0);
    close(fd);
    for (const char *scan : {"TopDown", "BottomUp"}) {
	const std::string file = header(W, H, 1, "short", scan) + samples;
	const size_t head = file.size() - samples.size();
	std::string flipped = samples;

	for (char &c : flipped) {
	    c = (char) (c ^ 0x5A);
	}

	const struct {
	    const char *what;
	    std::string later;
	} changes[] = {
	    {"cut in row 17", file.substr(0, head + 17 * 2 * W + 33)},
	    {"no rows", file.substr(0, head)},
	    {"into the header", file.substr(0, 10)},
	    {"grown", file + std::string(5000, '\x7F')},
	    {"flipped", file.substr(0, head) + flipped},
	    {"flipped and cut", file.substr(0, head) + flipped.substr(0, 6 * W)},
	};

	for (const auto &change : changes) {
	    /* What the second pass finds: the header as it was, the
	     * samples as they became; a chunk of all rows is not read again. */
	    const std::string seen = file.substr(0, head)
		    + (change.later.size() > head
		    ? change.later.substr(head, 2 * W * H) : "");

	    for (const Region &r : regions) {
		for (const char *chunk : {"200", "100000"}) {
		    const std::string &shown = strcmp(chunk, "200") == 0
			    ? seen : file;
		    SCOPED_TRACE(std::string(scan) + ", " + change.what
			    + ", chunks of " + chunk + ", region from "
			    + std::to_string(r.x));
		    FILE *f = fopen(path, "wb");

		    ASSERT_NE(f, nullptr);
		    fwrite(file.data(), 1, file.size(), f);
		    fclose(f);

		    Picture got = readChangingFile(path, change.later, r, chunk);
		    Tcl_Channel mem = openMemChannel(
			    (const unsigned char *) shown.data(), shown.size());
		    Picture want = readChannel(mem,
			    "raw -min 100 -max 60000 -gamma 2.2", r, "held");

		    Tcl_Close(NULL, mem);
		    EXPECT_EQ(got.width, want.width);
		    EXPECT_EQ(got.height, want.height);
		    EXPECT_TRUE(got.rgb == want.rgb);
		    EXPECT_TRUE(got.put == want.put);
		}
	    }
	}
    }
    unlink(path);
}

TEST(ReadFailure, GuessSampleTellsAFailureFromTheEnd)
{
    /* Data larger than one window so that a sized channel is sampled in
     * windows, a read that fails at the first byte, inside the first
     * block, inside a later window; and unsized, the bounded prefix. */
    const int64_t all = SAMPLE_WHOLE_BYTES + (1 << 20);
    const std::string file((size_t) all, 'x');
    const struct {
	const char *what;
	bool unsized;
	int64_t limit;
	SampleStatus want;
    } cases[] = {
	{"sized, fails at once", false, 0, SAMPLE_READ_FAILED},
	{"sized, fails after 4 KiB", false, 4096, SAMPLE_READ_FAILED},
	{"sized, fails in a later window", false, 3 * SAMPLE_WINDOW_BYTES,
		SAMPLE_READ_FAILED},
	{"sized, never fails", false, 2 * all, SAMPLE_OK},
	{"unsized, fails at once", true, 0, SAMPLE_READ_FAILED},
	{"unsized, fails after 4 KiB", true, 4096, SAMPLE_READ_FAILED},
	{"unsized, more than the prefix", true, 2 * all, SAMPLE_TOO_LONG},
    };

    for (const auto &c : cases) {
	SCOPED_TRACE(c.what);
	Tcl_Channel chan = failingChannel(file, c.limit);
	DataHandle handle = ChannelHandle(chan);
	ByteSample sample;
	int error = -1;

	EXPECT_EQ(LoadByteSample(&handle, c.unsized, &sample, &error), c.want);
	EXPECT_EQ(error, c.want == SAMPLE_READ_FAILED ? EINVAL : 0);
	if (c.want == SAMPLE_OK) {
	    EXPECT_EQ(sample.size, all);
	    EXPECT_EQ(sample.windows.size(), (size_t) SAMPLE_WINDOWS);
	}
	Tcl_UnregisterChannel(testInterp(), chan);
    }

    /* Unsized data that end within the prefix are held whole. */
    Tcl_Channel chan = failingChannel(file.substr(0, 5000), 2 * all);
    DataHandle handle = ChannelHandle(chan);
    ByteSample sample;
    int error = -1;

    EXPECT_EQ(LoadByteSample(&handle, true, &sample, &error), SAMPLE_OK);
    EXPECT_EQ(sample.size, 5000);
    ASSERT_EQ(sample.windows.size(), 1u);
    EXPECT_EQ(sample.windows[0].bytes.size(), 5000u);
    Tcl_UnregisterChannel(testInterp(), chan);
}

TEST(ReadFailure, ClipPassesEndWhenTheDataChangeBetweenThem)
{
    /* Float, int32 and float64 samples need two or four rank passes; from
     * the seek-th seek on the channel holds other bytes (each flipped, or
     * cut to no rows), so that no sample has the bits an earlier pass
     * fixed. The passes end all the same, and the read with them. */
    PictureTable table;
    const int W = 64, H = 40;

    const struct {
	const char *type;
	int bytes;
    } types[] = {{"float", 4}, {"int32", 4}, {"float64", 8}};

    for (const auto &t : types) {
	std::string samples((size_t) (W * H * t.bytes), '\0');

	for (size_t i = 0; i < samples.size(); i++) {
	    samples[i] = (char) ((i * 37 + i / 7) & 0x3f);
	}

	const std::string file = header(W, H, 1, t.type, "TopDown") + samples;
	const size_t head = file.size() - samples.size();

	for (int seek = 1; seek <= 6; seek++) {
	    for (const size_t keep : {file.size(), head}) {
		for (const char *format : {"raw -clip 1", "raw -clip 0"}) {
		    SCOPED_TRACE(std::string(t.type) + ", " + format
			    + ", change at seek " + std::to_string(seek)
			    + ", keep " + std::to_string(keep));
		    Tcl_Channel chan = openMemChannel(
			    (const unsigned char *) file.data(), file.size());
		    int code = TCL_ERROR;
		    std::string message;

		    changeMemChannel(chan, seek, keep, 0xC3);

		    Picture got = readChannel(chan, format, {0, 0, W, H},
			    "2000", true, &code, &message);

		    Tcl_Close(NULL, chan);
		    EXPECT_EQ(code, TCL_OK) << message;
		    EXPECT_EQ(got.width, W);
		    EXPECT_EQ(got.height, H);
		}
	    }
	}
    }
}

} // namespace
