/*
 * base64Test.cpp --
 *
 *	The string streams of "vup::base" through its table: the reader in
 *	any counts, over white space, up to junk, raw data beginning with the
 *	raw character; the writer against a plain reference encoder for every
 *	chunking, and its completion by MODE_END.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* gtest first: X11 headers under tk.h define None. */
#include <gtest/gtest.h>

#include "tclFixture.h"
#include "binding/baseCalls.h"

#include <random>
#include <string.h>
#include <string>
#include <vector>

namespace {

/* Plain base64 with padding, one group at a time. */
std::string
referenceBase64(const std::string &in)
{
    static const char *abc =
	    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;

    for (size_t i = 0; i < in.size(); i += 3) {
	size_t n = in.size() - i < 3 ? in.size() - i : 3;
	unsigned v = (unsigned char) in[i] << 16;

	if (n > 1) v |= (unsigned char) in[i + 1] << 8;
	if (n > 2) v |= (unsigned char) in[i + 2];
	out += abc[(v >> 18) & 63];
	out += abc[(v >> 12) & 63];
	out += n > 1 ? abc[(v >> 6) & 63] : '=';
	out += n > 2 ? abc[v & 63] : '=';
    }
    return out;
}

std::string
randomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');

    for (char &c : s) {
	c = (char) (gen() & 0xFF);
    }
    return s;
}

/* Reads all of obj through the string reader, count bytes per call. */
std::string
readAll(Tcl_Obj *obj, int count)
{
    DataHandle h;
    std::string out;
    std::vector<char> buf((size_t) count);

    testInterp();
    memset(&h, 0, sizeof(h));
    Tcl_IncrRefCount(obj);
    InitStringReader(obj, 'M', &h);
    for (;;) {
	int got = ReadBytes(&h, buf.data(), count);

	out.append(buf.data(), (size_t) got);
	if (got != count) {
	    break;
	}
    }
    /* Once ended, the reader stays ended. */
    EXPECT_EQ(ReadBytes(&h, buf.data(), count), 0);
    Tcl_DecrRefCount(obj);
    return out;
}

std::string
readText(const std::string &text, int count)
{
    testInterp();			/* binds the stubs the object needs */
    return readAll(Tcl_NewStringObj(text.data(), (int) text.size()), count);
}

/* Writes data in the given chunks, then MODE_END; returns the text. */
std::string
writeChunks(const std::string &data, const std::vector<size_t> &chunks)
{
    Tcl_DString ds;
    DataHandle h;
    size_t at = 0;

    testInterp();
    Tcl_DStringInit(&ds);
    memset(&h, 0, sizeof(h));
    InitStringWriter(&ds, &h);
    for (size_t n : chunks) {
	EXPECT_EQ(WriteBytes(&h, data.data() + at, (int) n), (int) n);
	at += n;
    }
    PutCode(MODE_END, &h);
    std::string out(Tcl_DStringValue(&ds), (size_t) Tcl_DStringLength(&ds));
    Tcl_DStringFree(&ds);
    return out;
}

} // namespace

TEST(StringReader, AnyCountDeliversTheBytes)
{
    const std::string data = randomBytes(257, 1);
    const std::string text = referenceBase64(data);

    for (int count : {1, 2, 3, 4, 5, 7, 11, 64, 1000}) {
	EXPECT_EQ(readText(text, count), data) << "count " << count;
    }
}

TEST(StringReader, WhiteSpaceAnywhereIsSkipped)
{
    const std::string data = randomBytes(40, 2);
    const std::string text = referenceBase64(data);
    const char *blanks = " \t\n\r\v\f";

    for (size_t every : {1, 2, 3, 5, 76}) {
	std::string spaced;

	for (size_t i = 0; i < text.size(); i++) {
	    spaced += text[i];
	    if (i % every == every - 1) {
		spaced += blanks[i % 6];
		spaced += '\n';
	    }
	}
	for (int count : {1, 5, 100}) {
	    EXPECT_EQ(readText("  \n" + spaced, count), data)
		    << "every " << every << " count " << count;
	}
    }
}

TEST(StringReader, JunkOrPaddingEndsTheData)
{
    struct Case {
	const char *text;
	std::string bytes;
    } cases[] = {
	{"TWFuTWFu!TWFu", "ManMan"},
	{"TWFu=TWFu", "Man"},
	{"TWE=TWFu", "Ma"},
	{"TQ==", "M"},
	{"TWF", "Ma"},
	{"TW#Fu", "M"},
	{"T", ""},
	{"-TWFu", ""},
	{"", ""},
    };
    for (const Case &c : cases) {
	for (int count : {1, 2, 4, 50}) {
	    EXPECT_EQ(readText(c.text, count), c.bytes)
		    << c.text << " count " << count;
	}
    }
}

TEST(StringReader, DataBeginningWithTheRawCharacterIsReadAsItStands)
{
    const std::string header = "Magic=RAW\nWidth=1\n";
    const std::string bytes("M\x00\xff\n", 4);

    testInterp();

    EXPECT_EQ(readText(header, 3), header);
    EXPECT_EQ(readText("MTIz", 4), "MTIz");
    EXPECT_EQ(readAll(Tcl_NewByteArrayObj(
	    (const unsigned char *) bytes.data(), 4), 1), bytes);

    /* A byte array of base64 text not beginning with it is decoded. */
    EXPECT_EQ(readAll(Tcl_NewByteArrayObj(
	    (const unsigned char *) "TWFu", 4), 2), "Man");
}

TEST(StringWriter, EqualsTheReferenceForEveryChunking)
{
    std::mt19937 gen(3);

    for (size_t len = 0; len <= 10; len++) {
	const std::string data = randomBytes(len, (unsigned) len + 10);
	const std::string want = referenceBase64(data);

	EXPECT_EQ(writeChunks(data, {len}), want) << "len " << len;
	for (int trial = 0; trial < 30; trial++) {
	    std::vector<size_t> chunks;

	    for (size_t left = len; left > 0;) {
		size_t n = gen() % (left + 1);	/* 0 is a chunk too */

		chunks.push_back(n);
		left -= n;
	    }
	    EXPECT_EQ(writeChunks(data, chunks), want)
		    << "len " << len << " trial " << trial;
	}
    }
}

TEST(StringWriter, ModeEndPadsTheLastGroupOnce)
{
    Tcl_DString ds;
    DataHandle h;

    testInterp();
    for (const char *data : {"M", "Ma", "Man", "ManM"}) {
	Tcl_DStringInit(&ds);
	memset(&h, 0, sizeof(h));
	InitStringWriter(&ds, &h);
	WriteBytes(&h, data, (int) strlen(data));

	/* Until the end, only whole groups are in the text. */
	EXPECT_EQ(Tcl_DStringLength(&ds), (int) (strlen(data) / 3 * 4));
	PutCode(MODE_END, &h);
	PutCode(MODE_END, &h);
	EXPECT_EQ(std::string(Tcl_DStringValue(&ds)), referenceBase64(data));
	Tcl_DStringFree(&ds);
    }
}

TEST(StringWriter, ReaderRestoresWhatTheWriterWrote)
{
    const std::string data = randomBytes(1000, 4);
    std::vector<size_t> chunks = {1, 2, 100, 7, 0, 890};
    const std::string text = writeChunks(data, chunks);

    EXPECT_EQ(readText(text, 9), data);
}

/* The flaw is found at any place, past the whole blocks too; the alphabet,
 * "=" and every white space are no flaw; a byte handle has none. */
TEST(StringReader, Base64FlawIsTheFirstByteOutsideBase64Text)
{
    testInterp();

    const std::string clean = referenceBase64(randomBytes(300, 5))
	    + "=\t\n\v\f\r ==" + "+/AZaz09";
    struct Case {
	std::string text;
	int64_t flaw;
    } cases[] = {
	{clean, -1}, {"", -1}, {"TWFu", -1}, {"TWFu!", 4}, {"!TWFu", 0},
	{clean.substr(0, 63) + "-" + clean.substr(63), 63},
	{clean.substr(0, 64) + "_" + clean.substr(64), 64},
	{clean.substr(0, 127) + "*", 127},
	{clean + std::string("\0", 1), (int64_t) clean.size()},
	{clean.substr(0, 200) + "\xc3\xa9" + "#", 200},
	{clean.substr(0, 5) + "." + clean.substr(5, 100) + "!", 5},
    };

    for (const Case &c : cases) {
	Tcl_Obj *obj = Tcl_NewStringObj(c.text.data(), (Tcl_Size) c.text.size());
	DataHandle h;

	Tcl_IncrRefCount(obj);
	memset(&h, 0, sizeof(h));
	ASSERT_EQ(InitStringReader(obj, 'M', &h), TCL_OK);
	EXPECT_EQ(Base64Flaw(&h), c.flaw) << c.text;
	Tcl_DecrRefCount(obj);
    }

    /* Data read as they stand (they begin with the raw character). */
    Tcl_Obj *obj = Tcl_NewStringObj("Magic=RAW\n!!", -1);
    DataHandle h;

    Tcl_IncrRefCount(obj);
    memset(&h, 0, sizeof(h));
    ASSERT_EQ(InitStringReader(obj, 'M', &h), TCL_OK);
    EXPECT_EQ(h.mode, MODE_BYTES);
    EXPECT_EQ(Base64Flaw(&h), -1);
    Tcl_DecrRefCount(obj);
}
