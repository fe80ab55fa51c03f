/*
 * stringDataTest.cpp --
 *
 *	String data that Tcl 9 cannot give as bytes (a character above
 *	U+00FF; Tcl 8.6 gives each character's low byte): the base package's
 *	readers answer with no bytes, the match refuses without a trace
 *	unless raw was asked for by name, and the message names the
 *	character. Text is read as text under both, whatever the byte-array
 *	type is registered as.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* gtest first: X11 headers under tk.h define None. */
#include <gtest/gtest.h>

#include "tclFixture.h"
#include "entry/photoProcs.h"
#include "format/stringData.h"
#include "binding/baseCalls.h"

#include <string.h>
#include <string>

namespace {

const bool tcl9 = TCL_MAJOR_VERSION >= 9;

/* A header of 2 x 1 grey bytes, then "A", U+0100 and "x" (UTF-8). */
const std::string wideData = "Magic=RAW\nWidth=2\nHeight=1\nNumChan=1\n"
	"ByteOrder=Intel\nScanOrder=TopDown\nPixelType=byte\nA\xc4\x80x";

Tcl_Obj *
text(const std::string &s)
{
    Tcl_Obj *obj = Tcl_NewStringObj(s.data(), (Tcl_Size) s.size());

    Tcl_IncrRefCount(obj);
    return obj;
}

TEST(StringData, TextStaysTextAndBytesStayBytes)
{
    testInterp();

    Tcl_Obj *obj = text("TWFnaWM9UkFX");	/* base64 of "Magic=RAW" */
    DataHandle h;
    char out[16];

    memset(&h, 0, sizeof(h));
    ASSERT_EQ(InitStringReader(obj, 'M', &h), TCL_OK);
    EXPECT_EQ(h.mode, MODE_STRING_READ);
    EXPECT_EQ(ReadBytes(&h, out, 16), 9);
    EXPECT_EQ(std::string(out, 9), "Magic=RAW");
    EXPECT_EQ(obj->typePtr, (const Tcl_ObjType *) NULL)
	    << "the text was made a byte array";
    Tcl_DecrRefCount(obj);

    obj = Tcl_NewByteArrayObj((const unsigned char *) "MTIz", 4);
    Tcl_IncrRefCount(obj);
    memset(&h, 0, sizeof(h));
    ASSERT_EQ(InitStringReader(obj, 'M', &h), TCL_OK);
    EXPECT_EQ(h.mode, MODE_BYTES);
    EXPECT_EQ(h.length, 4);
    EXPECT_STREQ(obj->typePtr->name, "bytearray");
    Tcl_DecrRefCount(obj);
}

TEST(StringData, ACharacterAboveFFHasNoBytesUnderTcl9)
{
    testInterp();

    /* "M", U+0100, "x": what each reader of the base package gives. */
    Tcl_Obj *obj = text("M\xc4\x80x");
    const std::string low("M\0x", 3);		/* Tcl 8.6: low bytes */
    DataHandle h;
    char out[8];
    int32_t length = -1;

    memset(&h, 0, sizeof(h));
    int status = InitStringReader(obj, 'M', &h);
    int got = ReadBytes(&h, out, 8);
    unsigned char *bytes = GetObjBytes(obj, &length);

    if (tcl9) {
	EXPECT_EQ(status, TCL_ERROR);
	EXPECT_EQ(h.source, (void *) NULL);
	EXPECT_EQ(h.length, 0);
	EXPECT_EQ(got, 0);
	EXPECT_EQ(bytes, (unsigned char *) NULL);
	EXPECT_EQ(length, 0);
    } else {
	EXPECT_EQ(status, TCL_OK);
	EXPECT_EQ(std::string(out, (size_t) got), low);
	ASSERT_NE(bytes, (unsigned char *) NULL);
	EXPECT_EQ(std::string((const char *) bytes, (size_t) length), low);
    }
    Tcl_DecrRefCount(obj);
}

TEST(StringData, MatchRefusesWithoutTraceUnlessAskedForByName)
{
    Tcl_Interp *interp = testInterp();
    Tcl_Obj *data = text(wideData);

    for (const char *name : {(const char *) NULL, "raw", "raw -uuencode 0"}) {
	Tcl_Obj *format = name != NULL ? text(name) : NULL;
	int w = -7, h = -7;

	Tcl_SetObjResult(interp, Tcl_NewStringObj("before", -1));
	int answer = ObjMatch(data, format, &w, &h, interp);
	const std::string label = name != NULL ? name : "no format";

	EXPECT_EQ(takeResult(interp), "before") << label;
	if (!tcl9) {
	    EXPECT_EQ(answer, 1) << label;
	    EXPECT_EQ(w, 2) << label;
	    EXPECT_EQ(h, 1) << label;
	} else if (format == NULL) {
	    EXPECT_EQ(answer, 0) << label;
	} else {
	    /* Taken with no size: the read then says why it cannot. */
	    EXPECT_EQ(answer, 1) << label;
	    EXPECT_EQ(w, 0) << label;
	    EXPECT_EQ(h, 0) << label;
	}
	if (format != NULL) {
	    Tcl_DecrRefCount(format);
	}
    }
    Tcl_DecrRefCount(data);
}

TEST(StringData, MessageNamesTheFirstCharacterAboveFF)
{
    Tcl_Interp *interp = testInterp();
    struct Case {
	std::string utf8;
	const char *message;
    } cases[] = {
	{"ab\xc3\xbf\xc4\x80\xc5\x81", "raw data must be bytes, but character 3 "
	 "of the string data is U+0100"},
	{"\xe2\x82\xac", "raw data must be bytes, but character 0 of the "
	 "string data is U+20AC"},
    };

    for (const Case &c : cases) {
	Tcl_Obj *obj = text(c.utf8);

	appendNotBytes(interp, obj, false);
	EXPECT_EQ(takeResult(interp), c.message);
	Tcl_DecrRefCount(obj);
    }

    /* Bytes are never turned into text for the message. */
    Tcl_Obj *obj = Tcl_NewByteArrayObj((const unsigned char *) "\xff\x00", 2);

    Tcl_IncrRefCount(obj);
    appendNotBytes(interp, obj, false);
    EXPECT_EQ(takeResult(interp), "raw string data of 2 bytes is too long: "
	    "at most 2147483647");
    EXPECT_EQ(obj->bytes, (char *) NULL);
    Tcl_DecrRefCount(obj);

    /* Base64 text counts characters (not UTF-8 bytes), held as text or as
     * bytes; data read as they stand (no uuencode, or an "M" first) count
     * bytes. */
    const struct {
	Tcl_Obj *data;
	bool uuencode;
	const char *message;
    } counts[] = {
	{Tcl_NewStringObj("a\xc3\xa9" "b", -1), true, "raw string data of 3 "
	 "characters is too long: at most 2147483647"},
	{Tcl_NewByteArrayObj((const unsigned char *) "QUJD", 4), true,
	 "raw string data of 4 characters is too long: at most 2147483647"},
	{Tcl_NewStringObj("Magic", -1), true, "raw string data of 5 bytes is "
	 "too long: at most 2147483647"},
	{Tcl_NewStringObj("ab", -1), false, "raw string data of 2 bytes is too "
	 "long: at most 2147483647"},
    };

    for (const auto &c : counts) {
	Tcl_IncrRefCount(c.data);
	appendNotBytes(interp, c.data, c.uuencode);
	EXPECT_EQ(takeResult(interp), c.message);
	Tcl_DecrRefCount(c.data);
    }
}

} // namespace
