/*
 * headerTest.cpp --
 *
 *	CommonMatch on byte data: accepted line forms, refused headers with
 *	their exact messages and codes, and what is consumed; ObjMatch on
 *	refused options.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* gtest first: X11 headers under tk.h define None. */
#include <gtest/gtest.h>

#include "tclFixture.h"
#include "format/header.h"
#include "format/layoutWords.h"
#include "binding/baseCalls.h"
#include "entry/photoProcs.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

// What one CommonMatch call left behind, copied out of the handle and the interpreter so that a
// test can check it after both have moved on. The width and height stay at -7 unless the answer is
// 1, which shows a refusal apart from an accepted size.
struct Match {
    int answer;
    int width, height;
    RawImage img;
    std::string message;
    std::string errorCode;	/* -errorcode after a refusal */
    int32_t left;		/* bytes left in the source afterwards */
};

/* The interpreter's -errorcode. */
std::string
errorCode(Tcl_Interp *interp)
{
    // The options dictionary and the key come with no reference of their own, so both are held
    // here for the lookup and released after it. The code found is only borrowed from the
    // dictionary, hence the copy into s before the release. An interpreter without the entry gives
    // an empty string.
    Tcl_Obj *options = Tcl_GetReturnOptions(interp, TCL_ERROR);
    Tcl_Obj *key = Tcl_NewStringObj("-errorcode", -1);
    Tcl_Obj *code = NULL;
    std::string s;

    Tcl_IncrRefCount(options);
    Tcl_IncrRefCount(key);
    if (Tcl_DictObjGet(NULL, options, key, &code) == TCL_OK && code != NULL) {
	s = Tcl_GetString(code);
    }
    Tcl_DecrRefCount(key);
    Tcl_DecrRefCount(options);
    return s;
}

// Runs ParseFormatOpts and then CommonMatch on data as a byte source, the way the tests below
// share. The format string is a whole -format value, options included.
Match
match(const std::string &data, const char *format = "raw")
{
    Tcl_Interp *interp = testInterp();
    Tcl_Obj *fmt = Tcl_NewStringObj(format, -1);
    DataHandle h;
    Match m;

    Tcl_IncrRefCount(fmt);
    memset(&h, 0, sizeof(h));
    // Zeroed so that a test can tell whether a refused header stored anything: nChans is then
    // still 0.
    memset(&m.img, 0, sizeof(m.img));
    // The handle borrows the string's bytes, so data must outlive the call. The length goes along
    // separately, which lets a header with a NUL byte in it through whole.
    h.source = (void *) data.data();
    h.length = (int32_t) data.size();
    h.mode = MODE_BYTES;
    m.width = m.height = -7;

    FormatOpts opts;

    // EXPECT and not ASSERT, since an ASSERT returns without a value and this function returns a
    // Match.
    EXPECT_EQ(ParseFormatOpts(interp, fmt, &opts), TCL_OK);
    m.answer = CommonMatch(interp, &h, &opts, &m.img);
    if (m.answer == 1) {
	m.width = m.img.width;
	m.height = m.img.height;
    }
    // The error code is read before the message is taken, because Tcl drops the code when the
    // result is reset.
    m.errorCode = errorCode(interp);
    m.message = takeResult(interp);
    m.left = h.length;
    Tcl_DecrRefCount(fmt);
    return m;
}

// Builds the seven header lines in the order the parser asks for them, each ended by a newline. A
// test changes one field by giving the arguments up to it and leaving the rest to the defaults.
std::string
header(const char *magic = "RAW", const char *w = "640", const char *h = "480",
	const char *n = "3", const char *bo = "Intel", const char *so = "TopDown",
	const char *pt = "byte")
{
    return std::string("Magic=") + magic + "\nWidth=" + w + "\nHeight=" + h
	    + "\nNumChan=" + n + "\nByteOrder=" + bo + "\nScanOrder=" + so
	    + "\nPixelType=" + pt + "\n";
}

TEST(Header, ExampleMatchesAndLeavesHandleAtRaster)
{
    // Six raster bytes are far short of the 640 x 480 x 3 = 921600 the header announces, and the
    // match still answers 1: it judges the header alone. The same six are what remains in the
    // handle, so exactly the header was consumed.
    Match m = match(header() + "PIXELS");
    EXPECT_EQ(m.answer, 1);
    EXPECT_EQ(m.message, "");
    EXPECT_EQ(m.width, 640);
    EXPECT_EQ(m.height, 480);
    EXPECT_STREQ(m.img.magic, "RAW");
    EXPECT_EQ(m.img.nChans, 3);
    EXPECT_EQ(m.img.byteOrder, 0);
    EXPECT_EQ(m.img.scanOrder, 1);
    EXPECT_EQ(m.img.pixelType, 2);
    EXPECT_EQ(m.left, 6);
}

TEST(Header, AcceptedLineForms)
{
    // Numbers are read as far as they go: "12abc" gives 12 and "+7.9" gives 7. Words are compared
    // up to a blank, so "RAW wide" passes. The ninety zeros before the 8 make a line of 6 + 91 =
    // 97 characters, still within the length limit, and the value is 8.
    struct { std::string data; int width; int nChans, bo, so, pt; } cases[] = {
	{"Magic=RAW\r\nWidth=640\r\nHeight=480\r\nNumChan=3\r\nByteOrder=Intel"
	 "\r\nScanOrder=TopDown\r\nPixelType=byte\r\n", 640, 3, 0, 1, 2},
	{header("RAW", " 5"), 5, 3, 0, 1, 2},
	{header("RAW", "5 pixels"), 5, 3, 0, 1, 2},
	{header("RAW", "12abc"), 12, 3, 0, 1, 2},
	{header("RAW", "+7.9"), 7, 3, 0, 1, 2},
	{header("RAW wide", "9", "1", "1", "Motorola", "BottomUp", "short"),
	 9, 1, 1, 0, 1},
	{header("RAW", "9", "1", "1", "Intel trailing", "TopDown", "float"),
	 9, 1, 0, 1, 0},
	{header("RAW", std::string(90, '0').append("8").c_str()), 8, 3, 0, 1, 2},
	/* Four channels, as the writer's -nchan 4 writes them. */
	{header("RAW", "9", "1", "4"), 9, 4, 0, 1, 2},
    };
    for (auto &c : cases) {
	SCOPED_TRACE(c.data);
	Match m = match(c.data);
	ASSERT_EQ(m.answer, 1) << m.message;
	EXPECT_EQ(m.width, c.width);
	EXPECT_EQ(m.img.nChans, c.nChans);
	EXPECT_EQ(m.img.byteOrder, c.bo);
	EXPECT_EQ(m.img.scanOrder, c.so);
	EXPECT_EQ(m.img.pixelType, c.pt);
    }
}

/* Header words are exact: every word of the table, no prefix of one. */
TEST(Header, PixelTypeWordsAndAliases)
{
    // The last three words are aliases: uint8, uint16 and float32 share the codes of byte, short
    // and float. So short is the unsigned 16-bit type, and int16 has a code of its own.
    const struct { const char *word; int code; } words[] = {
	{"float", TYPE_FLOAT}, {"short", TYPE_SHORT}, {"byte", TYPE_BYTE},
	{"int16", TYPE_INT16}, {"int32", TYPE_INT32}, {"uint32", TYPE_UINT32},
	{"float64", TYPE_FLOAT64}, {"uint8", TYPE_BYTE},
	{"uint16", TYPE_SHORT}, {"float32", TYPE_FLOAT},
    };
    for (auto &w : words) {
	SCOPED_TRACE(w.word);
	Match m = match(header("RAW", "5", "5", "1", "Intel", "TopDown",
		w.word));
	ASSERT_EQ(m.answer, 1) << m.message;
	EXPECT_EQ(m.img.pixelType, w.code);
    }
    // "int" could begin int16 or int32, but "float6" fits float64 alone and is refused too, so
    // uniqueness does not help a prefix.
    for (const char *prefix : {"f", "floa", "int", "uint", "float6"}) {
	SCOPED_TRACE(prefix);
	EXPECT_EQ(match(header("RAW", "5", "5", "1", "Intel", "TopDown",
		prefix)).answer, 0);
    }
}

TEST(Header, RefusedHeadersAndMessages)
{
    const std::string pixelTypesMust = "float,short,byte,int16,int32,uint32,"
	    "float64,uint8,uint16,float32,raw10,raw12,raw14 or packed12\n";
    // "Width=" takes 6 characters, so these digits make lines of exactly 99 and 100 characters,
    // newline not counted.
    const std::string line99(99 - 6, '1'), line100(100 - 6, '1');
    // Three kinds of refusal: a line with no newline or too long is an error reading it, followed
    // by the parse error; a line of the wrong form or for another field is a parse error alone; a
    // value that was read but is not allowed names what it must be. Width 4294967297 is 2^32 + 1,
    // which would pass as 1 if it were cut to 32 bits.
    struct { std::string data; std::string message; } cases[] = {
	{header("RAWX"), "Invalid value for header field Magic:Must be \"RAW\"\n"},
	{header("raw"), "Invalid value for header field Magic:Must be \"RAW\"\n"},
	{header(std::string(90, 'R').c_str()),
	 "Invalid value for header field Magic:Must be \"RAW\"\n"},
	{"Magic = RAW\n", "Unable to parse header field Magic\n"},
	{"GIF89a\001\002", "RAW handler: Error reading header line (GIF89a\001"
	 "\002)\nUnable to parse header field Magic\n"},
	{"", "RAW handler: Error reading header line ()\n"
	 "Unable to parse header field Magic\n"},
	/* Bytes that are no text, or UTF-8 cut short, are quoted as \xNN. */
	{"Magic=\xa7\xe9", "RAW handler: Error reading header line (Magic="
	 "\\xa7\\xe9)\nUnable to parse header field Magic\n"},
	{std::string("GIF\0\xc3\xa9\x80z", 8), "RAW handler: Error reading "
	 "header line (GIF\\x00\\xc3\\xa9\\x80z)\nUnable to parse header "
	 "field Magic\n"},
	{header("RAW").substr(0, 10) + "\xf0\x9f", "RAW handler: Error reading "
	 "header line (\\xf0\\x9f)\nUnable to parse header field Width\n"},
	{header("RAW", "0"), "Invalid value for header field Width:Must be "
	 "greater than zero\n"},
	{header("RAW", "-3"), "Invalid value for header field Width:Must be "
	 "greater than zero\n"},
	{header("RAW", "4294967297"), "Invalid value for header field Width:"
	 "Must be greater than zero\n"},
	{header("RAW", ""), "Unable to parse header field Width\n"},
	{header("RAW", "x"), "Unable to parse header field Width\n"},
	{"Magic=RAW\nWidth = 5\n", "Unable to parse header field Width\n"},
	{"Magic=RAW\nHeight=5\nWidth=5\n", "Unable to parse header field Width\n"},
	{header("RAW", "5", "0"), "Invalid value for header field Height:Must "
	 "be greater than zero\n"},
	{header("RAW", "5", "5", "2"), "Invalid value for header field NumChan:"
	 "Must be 1, 3 or 4\n"},
	{header("RAW", "5", "5", "5"), "Invalid value for header field NumChan:"
	 "Must be 1, 3 or 4\n"},
	{header("RAW", "5", "5", "3", "intel"), "Invalid value for header field "
	 "ByteOrder:Must be Intel or Motorola\n"},
	{header("RAW", "5", "5", "3", "Int"), "Invalid value for header field "
	 "ByteOrder:Must be Intel or Motorola\n"},
	{header("RAW", "5", "5", "3", "Intel", "topdown"), "Invalid value for "
	 "header field ScanOrder:Must be TopDown or BottomUp\n"},
	{header("RAW", "5", "5", "3", "Intel", "TopDown", "Float"), "Invalid "
	 "value for header field PixelType:Must be " + pixelTypesMust},
	{header("RAW", "5", "5", "3", "Intel", "TopDown", "int"), "Invalid "
	 "value for header field PixelType:Must be " + pixelTypesMust},
	{header("RAW", "5", "5", "3", "Intel", "TopDown", "uint64"), "Invalid "
	 "value for header field PixelType:Must be " + pixelTypesMust},
	{header("RAW", "5").substr(0, header("RAW", "5").size() - 1), "RAW handler: Error reading header line ("
	 "PixelType=byte)\nUnable to parse header field PixelType\n"},
	{"Magic=RAW\nWidth=" + line100 + "\n", "RAW handler: Error reading "
	 "header line (Width=" + line100 + ")\nUnable to parse header field "
	 "Width\n"},
    };
    for (auto &c : cases) {
	SCOPED_TRACE(c.data);
	Match m = match(c.data);
	EXPECT_EQ(m.answer, 0);
	EXPECT_EQ(m.message, c.message);
	EXPECT_EQ(m.errorCode, "VUPRAW HEADER");
	EXPECT_EQ(m.width, -7);
	// Holds even where only PixelType, the last line, is wrong and NumChan=3 had been read: the
	// image record is filled only once the whole header is accepted.
	EXPECT_EQ(m.img.nChans, 0);
    }

    /* A line of 99 characters is still read. */
    Match m = match("Magic=RAW\nWidth=" + line99 + "\n");
    // The 93 ones are too large for a width, so the complaint is about the value. A complaint
    // about reading the line would mean that the limit had moved.
    EXPECT_EQ(m.message, "Invalid value for header field Width:Must be "
	    "greater than zero\n");
}

TEST(Header, OptionsWithoutHeader)
{
    // With -useheader 0 the options are taken as given: width 0 and 5 channels pass here, though a
    // header with either is refused.
    Match m = match("anything", "raw -useheader 0 -width 0 -height 9 -nchan 5 "
	    "-pixeltype short -byteorder Motorola -scanorder BottomUp");
    EXPECT_EQ(m.answer, 1);
    EXPECT_EQ(m.message, "");
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.height, 9);
    EXPECT_EQ(m.img.nChans, 5);
    EXPECT_EQ(m.img.pixelType, 1);
    EXPECT_EQ(m.img.byteOrder, 1);
    EXPECT_EQ(m.img.scanOrder, 0);
    EXPECT_EQ(m.left, 8);		/* nothing consumed */

    // An empty source matches as well, since no header is looked for; 128 x 128 is the size when
    // none is given.
    m = match("", "raw -useheader 0");
    EXPECT_EQ(m.answer, 1);
    EXPECT_EQ(m.width, 128);
    EXPECT_EQ(m.height, 128);
}

TEST(Header, RefusedOptionsAnswerOneAndStoreNothing)
{
    Tcl_Interp *interp = testInterp();
    std::string data = header();
    Tcl_Obj *obj = Tcl_NewByteArrayObj((const unsigned char *) data.data(),
	    (int) data.size());
    Tcl_Obj *fmt = Tcl_NewStringObj("raw -uuencode 0 -pixeltype x", -1);
    int width = -7, height = -7;

    Tcl_IncrRefCount(obj);
    Tcl_IncrRefCount(fmt);
    // The answer is 1 although the options are refused, with the error left in the interpreter.
    // The size is set to 0 x 0 and does not keep the -7 put in beforehand.
    EXPECT_EQ(ObjMatch(obj, fmt, &width, &height, interp), 1);
    EXPECT_EQ(errorCode(interp), "VUPRAW OPTION");
    EXPECT_EQ(takeResult(interp), "invalid pixel type \"x\": should be float, "
	    "short, byte, int16, int32, uint32, float64, uint8, uint16, "
	    "float32, raw10, raw12, raw14 or packed12");
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    Tcl_DecrRefCount(fmt);
    Tcl_DecrRefCount(obj);
}

/* Writes bytes to the file at path, replacing what it held. */
void
writeFile(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");

    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the bytes, so a channel open on the same file can read them at once.
    fclose(f);
}

/*
 * A file whose header changes after Tk's match accepted it: the read's
 * own look refuses it, and that is an error with the header's messages
 * (no photo is touched: the handle given is none).
 */
TEST(Header, ReadRefusingWhatTheMatchAcceptedFails)
{
    Tcl_Interp *interp = testInterp();
    // The process id keeps test processes running in the same directory off each other's file.
    const std::string path = "header-changed-" + std::to_string(getpid())
	    + ".raw";
    const struct { std::string now; const char *message; } cases[] = {
	{"", "RAW handler: Error reading header line ()\nUnable to parse "
	 "header field Magic\n"},
	{header("RAW", "0"), "Invalid value for header field Width:Must be "
	 "greater than zero\n"},
	{"Magic=RAW\nWidth=4\xe9", "RAW handler: Error reading header line "
	 "(Width=4\\xe9)\nUnable to parse header field Width\n"},
    };
    Tcl_Obj *fmt = Tcl_NewStringObj("raw", -1);

    Tcl_IncrRefCount(fmt);
    for (const auto &c : cases) {
	SCOPED_TRACE(c.message);
	// A valid 2 x 1 image of one channel, its two pixels being "ab".
	writeFile(path, header("RAW", "2", "1", "1") + "ab");

	Tcl_Channel chan = Tcl_OpenFileChannel(interp, path.c_str(), "r", 0);
	int width = 0, height = 0;

	ASSERT_NE(chan, nullptr);
	// Set before the first read, so that bytes such as \xe9 and the line ends reach the parser
	// unchanged.
	Tcl_SetChannelOption(NULL, chan, "-translation", "binary");
	EXPECT_EQ(ChnMatch(chan, path.c_str(), fmt, &width, &height, interp),
		1);
	EXPECT_EQ(width, 2);
	// The file is truncated and rewritten in place, so the channel, still open, now stands on the
	// new content.
	writeFile(path, c.now);
	// Seeking drops what the channel had buffered and returns to the start. Otherwise the read
	// could still be served the old, valid header.
	Tcl_Seek(chan, 0, SEEK_SET);
	EXPECT_EQ(ChnRead(interp, chan, path.c_str(), fmt, NULL, 0, 0, 2, 1,
		0, 0), TCL_ERROR);
	EXPECT_EQ(errorCode(interp), "VUPRAW HEADER");
	EXPECT_EQ(takeResult(interp), c.message);
	Tcl_Close(NULL, chan);
    }
    remove(path.c_str());
    Tcl_DecrRefCount(fmt);
}

} // namespace
