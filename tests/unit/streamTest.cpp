/*
 * streamTest.cpp --
 *
 *	vup::base's ReadBytes on channels (small reads through the channel's
 *	buffer, large ones straight from the driver after what was buffered)
 *	and BytesLeft on channels, byte arrays and base64 text.
 */

/* gtest first: X11 headers under tk.h define None. */
#include <gtest/gtest.h>

#include "tclFixture.h"
#include "handler/tkvupStubs.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

/* 300 000 bytes that differ from their neighbours, in a scratch file. */
struct TestFile {
    std::string path;
    std::vector<unsigned char> bytes;

    TestFile()
    {
	char name[] = "/tmp/vupraw-streamTest-XXXXXX";
	int fd = mkstemp(name);

	path = name;
	bytes.resize(300000);
	for (size_t i = 0; i < bytes.size(); i++) {
	    bytes[i] = (unsigned char) ((i * 7 + i / 251) & 0xFF);
	}
	FILE *f = fdopen(fd, "wb");
	fwrite(bytes.data(), 1, bytes.size(), f);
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

DataHandle
channelHandle(Tcl_Channel chan)
{
    DataHandle h;

    memset(&h, 0, sizeof(h));
    h.source = chan;
    h.mode = MODE_CHANNEL;
    return h;
}

TEST(Stream, LargeChannelReadsFollowBufferedSmallOnes)
{
    TestFile file;

    /* Header-sized reads first: the channel buffers beyond them. */
    for (int small : {1, 7, 4000}) {
	Tcl_Channel chan = openChannel(file);
	DataHandle h = channelHandle(chan);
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
	DataHandle h = channelHandle(chan);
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
    DataHandle h = channelHandle(chan);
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
    DataHandle h = channelHandle(chan);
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
