/*
 * streamTest.cpp --
 *
 *	vup::base's ReadBytes on channels (small reads through the channel's
 *	buffer, large ones straight from the driver after what was buffered)
 *	and BytesLeft on channels, byte arrays and base64 text; the raster of
 *	a read from a stream that cannot tell its length.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* gtest first: X11 headers under tk.h define None. */
#include <gtest/gtest.h>

#include "tclFixture.h"
#include "binding/baseCalls.h"
#include "format/layoutWords.h"
#include "reader/raster.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

/* Bytes that differ from their neighbours (300 000 unless told), in a
 * scratch file. */
struct TestFile {
    std::string path;
    std::vector<unsigned char> bytes;

    explicit TestFile(size_t size = 300000)
    {
	char name[] = "/tmp/vupraw-streamTest-XXXXXX";
	int fd = mkstemp(name);

	path = name;
	bytes.resize(size);
	for (size_t i = 0; i < bytes.size(); i++) {
	    bytes[i] = (unsigned char) ((i * 7 + i / 251) & 0xFF);
	}
	FILE *f = fdopen(fd, "wb");
	if (!bytes.empty()) {		/* data() of an empty one may be NULL */
	    fwrite(bytes.data(), 1, bytes.size(), f);
	}
	fclose(f);
    }
    ~TestFile() { remove(path.c_str()); }
};

/* A channel on the file, binary as Tk opens it, or with a translation. */
Tcl_Channel
openChannel(const TestFile &file, const char *translation = "binary")
{
    Tcl_Interp *interp = testInterp();
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, file.path.c_str(), "r", 0);

    EXPECT_NE(chan, (Tcl_Channel) NULL);
    Tcl_SetChannelOption(interp, chan, "-translation", translation);
    return chan;
}

TEST(Stream, LargeChannelReadsFollowBufferedSmallOnes)
{
    TestFile file;

    /* Header-sized reads first: the channel buffers beyond them. */
    for (int small : {1, 7, 4000}) {
	Tcl_Channel chan = openChannel(file);
	DataHandle h = ChannelHandle(chan);
	std::vector<unsigned char> got(file.bytes.size() + 10, 0);
	int done = 0;

	for (int i = 0; i < 5; i++) {
	    done += ReadBytes(&h, got.data() + done, small);
	}
	int large = ReadBytes(&h, got.data() + done, 200000);
	int rest = ReadBytes(&h, got.data() + done + large, 200000);

	EXPECT_EQ(done, 5 * small);
	EXPECT_EQ(large, 200000) << "after reads of " << small;
	EXPECT_EQ(done + large + rest, (int) file.bytes.size());
	EXPECT_EQ(0, memcmp(got.data(), file.bytes.data(), file.bytes.size()))
		<< "after reads of " << small;
	EXPECT_EQ(ReadBytes(&h, got.data(), 100000), 0);
	Tcl_Close(NULL, chan);
    }
}

/*
 * A channel over the test file's bytes that records the largest count its
 * driver was asked for: a large read straight from the driver asks for
 * far more than a channel buffer holds.
 */
struct Recorder {
    const TestFile *file;
    size_t pos = 0;
    int largest = 0;
};

int
recordInput(ClientData clientData, char *buf, int toRead, int *)
{
    Recorder *r = (Recorder *) clientData;
    size_t n = r->file->bytes.size() - r->pos;

    n = n < (size_t) toRead ? n : (size_t) toRead;
    memcpy(buf, r->file->bytes.data() + r->pos, n);
    r->pos += n;
    r->largest = toRead > r->largest ? toRead : r->largest;
    return (int) n;
}

int
recordClose2(ClientData, Tcl_Interp *, int flags)
{
    return flags != 0 ? EINVAL : 0;
}

void
recordWatch(ClientData, int)
{
}

const Tcl_ChannelType recordType = {
    "recorder", TCL_CHANNEL_VERSION_5, TCL_CLOSE2PROC, recordInput, NULL,
    NULL, NULL, NULL, recordWatch, NULL, recordClose2, NULL, NULL, NULL,
    NULL, NULL, NULL
};

TEST(Stream, LargeReadsOfABinaryChannelGoStraightToTheDriver)
{
    TestFile file;

    testInterp();

    /* -translation binary reads its encoding as "binary" under Tcl 8.6
     * and as "iso8859-1" under Tcl 9: both take the direct path. */
    for (const char *translation : {"binary", "cr"}) {
	Recorder r;
	r.file = &file;
	Tcl_Channel chan = Tcl_CreateChannel(&recordType, "recorder0", &r,
		TCL_READABLE);
	Tcl_SetChannelOption(NULL, chan, "-translation", translation);
	DataHandle h = ChannelHandle(chan);
	std::vector<unsigned char> got(200000);

	ASSERT_EQ(ReadBytes(&h, got.data(), 10), 10);
	ASSERT_EQ(ReadBytes(&h, got.data() + 10, 199990), 199990);
	if (strcmp(translation, "binary") == 0) {
	    EXPECT_EQ(0, memcmp(got.data(), file.bytes.data(), got.size()));
	    EXPECT_GT(r.largest, 100000) << "through the channel buffer";
	} else {
	    EXPECT_LE(r.largest, 65536) << "past the translation";
	}
	Tcl_Close(NULL, chan);
    }
}

TEST(Stream, LargeReadsOfATranslatingChannelGoThroughTcl)
{
    TestFile file;
    Tcl_Channel chan = openChannel(file, "cr");
    DataHandle h = ChannelHandle(chan);
    std::vector<unsigned char> got(file.bytes.size(), 0);
    int n = ReadBytes(&h, got.data(), (int) got.size());
    std::vector<unsigned char> want;

    /* -translation cr turns every carriage return into a newline. */
    for (unsigned char c : file.bytes) {
	want.push_back(c == '\r' ? '\n' : c);
    }
    ASSERT_EQ(n, (int) want.size());
    EXPECT_EQ(0, memcmp(got.data(), want.data(), want.size()));
    Tcl_Close(NULL, chan);
}

TEST(Stream, BytesLeftOfAChannelKeepsItsPlace)
{
    TestFile file;
    Tcl_Channel chan = openChannel(file);
    DataHandle h = ChannelHandle(chan);
    unsigned char head[10];
    std::vector<unsigned char> rest(file.bytes.size());

    ASSERT_EQ(ReadBytes(&h, head, 10), 10);
    EXPECT_EQ(BytesLeft(&h), (int64_t) file.bytes.size() - 10);
    ASSERT_EQ(ReadBytes(&h, rest.data(), (int) rest.size()),
	    (int) file.bytes.size() - 10);
    EXPECT_EQ(0, memcmp(rest.data(), file.bytes.data() + 10,
	    file.bytes.size() - 10));
    EXPECT_EQ(BytesLeft(&h), 0);
    Tcl_Close(NULL, chan);
}

TEST(Stream, RasterOfAStreamOfUnknownLengthGrowsPastItsFirstBuffer)
{
    /* 5000 rows of 4000 bytes (20 MB) through a pipe, which cannot seek:
     * the raster starts at 16 MB and must grow, keeping every byte. */
    const int64_t width = 4000, rows = 5000;
    TestFile file((size_t) (width * rows));
    Tcl_Interp *interp = testInterp();
    std::string open = "open |[list cat " + file.path + "] rb";

    ASSERT_EQ(Tcl_EvalEx(interp, open.c_str(), -1, 0), TCL_OK);

    std::string name = takeResult(interp);
    Tcl_Channel chan = Tcl_GetChannel(interp, name.c_str(), NULL);

    ASSERT_NE(chan, (Tcl_Channel) NULL);

    DataHandle h = ChannelHandle(chan);

    EXPECT_EQ(BytesLeft(&h), -1);

    /* A request for more rows than there are: the rows that came. */
    Raster raster;

    ByteSource source = OpenByteSource(&h, 0, false);
    int error = -1;

    ASSERT_EQ(readRaster(interp, &source, width, rows + 7, &raster, NULL,
	    NULL, &error), TCL_OK);
    EXPECT_EQ(raster.rows, rows);
    EXPECT_EQ(raster.partialBytes, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(0, memcmp(raster.bytes, file.bytes.data(), file.bytes.size()));
    ASSERT_EQ(Tcl_UnregisterChannel(interp, chan), TCL_OK);
}

TEST(Stream, ReadLinesStopsRightAfterTheLastLineOnEverySource)
{
    /* Three lines, then bytes with newlines of their own. */
    const std::string data = "one\ntwo\r\nthree\nrest\nmore\n";
    const size_t lines = data.find("rest");
    TestFile file(0);
    FILE *f = fopen(file.path.c_str(), "wb");

    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    file.bytes.assign(data.begin(), data.end());
    testInterp();			/* binds the stubs tables */

    Tcl_Obj *bytes = Tcl_NewByteArrayObj(
	    (const unsigned char *) data.data(), (int) data.size());
    Tcl_Obj *base64 = Tcl_NewStringObj("b25lCnR3bw0KdGhyZWUKcmVzdApt b3JlCg==",
	    -1);

    Tcl_IncrRefCount(bytes);
    Tcl_IncrRefCount(base64);
    for (const char *source : {"lf", "binary", "crlf", "bytes", "base64"}) {
	SCOPED_TRACE(source);
	Tcl_Channel chan = NULL;
	DataHandle h;

	memset(&h, 0, sizeof(h));
	if (strcmp(source, "bytes") == 0) {
	    h.source = GetObjBytes(bytes, &h.length);
	    h.mode = MODE_BYTES;
	} else if (strcmp(source, "base64") == 0) {
	    InitStringReader(base64, 'M', &h);
	} else {
	    chan = openChannel(file, source);
	    h = ChannelHandle(chan);
	}

	char got[64];
	int n = ReadLines(&h, got, (int) sizeof(got), 3);
	std::string expect = data.substr(0, lines);

	/* crlf translates "\r\n" into "\n" as Tcl_Read would. */
	if (strcmp(source, "crlf") == 0) {
	    expect = "one\ntwo\nthree\n";
	}
	EXPECT_EQ(std::string(got, (size_t) n), expect);

	/* What follows is where it was: the stream goes on right there. */
	n = ReadBytes(&h, got, (int) sizeof(got));
	EXPECT_EQ(std::string(got, (size_t) n), "rest\nmore\n");

	/* At most max bytes, and no further. */
	if (chan != NULL) {
	    Tcl_Seek(chan, 0, SEEK_SET);
	    EXPECT_EQ(ReadLines(&h, got, 5, 3), 5);
	    EXPECT_EQ(ReadBytes(&h, got, 3), 3);
	    EXPECT_EQ(std::string(got, 3),
		    strcmp(source, "crlf") == 0 ? "wo\n" : "wo\r");
	    Tcl_Close(NULL, chan);
	}
    }
    Tcl_DecrRefCount(base64);
    Tcl_DecrRefCount(bytes);
}

TEST(Stream, BytesLeftOfStringData)
{
    testInterp();		/* binds the tables */

    const char text[] = "TWFnaWM9UkFX";	/* base64 of "Magic=RAW" */
    Tcl_Obj *obj = Tcl_NewStringObj(text, -1);
    DataHandle h;
    unsigned char out[16];

    Tcl_IncrRefCount(obj);
    memset(&h, 0, sizeof(h));
    InitStringReader(obj, 'M', &h);
    EXPECT_GE(BytesLeft(&h), 9);
    EXPECT_LE(BytesLeft(&h), 12);
    ASSERT_EQ(ReadBytes(&h, out, 4), 4);	/* two bytes wait in the handle */
    EXPECT_GE(BytesLeft(&h), 5);
    ASSERT_EQ(ReadBytes(&h, out, 16), 5);
    EXPECT_EQ(BytesLeft(&h), 0);
    Tcl_DecrRefCount(obj);

    unsigned char bytes[5] = {1, 2, 3, 4, 5};

    memset(&h, 0, sizeof(h));
    h.source = bytes;
    h.length = 5;
    h.mode = MODE_BYTES;
    EXPECT_EQ(BytesLeft(&h), 5);
}

} // namespace
