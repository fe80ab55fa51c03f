/*
 * formatOptsTest.cpp --
 *
 *	ParseFormatOpts: defaults, last-wins, abbreviations, the prefix rule
 *	for keywords, the order in which values are examined, and messages.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "tclFixture.h"
#include "format/formatOpts.h"
#include "format/layoutWords.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// One ParseFormatOpts outcome, copied out so that it outlives the format object. parse() fills it
// from a format string and the tests compare status, opts or message; the append test calls the
// parser itself, since parse() cannot seed the result.
struct Parsed {
    int status;
    FormatOpts opts;
    std::string message;
};

Parsed
parse(const char *list)
{
    Tcl_Interp *interp = testInterp();
    // Fields start at zero, so a default the parser fails to write shows up, for example as a
    // width of 0 instead of 128.
    Parsed p{};
    Tcl_Obj *obj = list ? Tcl_NewStringObj(list, -1) : NULL;

    if (obj) {
	Tcl_IncrRefCount(obj);
    }
    p.status = ParseFormatOpts(interp, obj, &p.opts);
    p.message = takeResult(interp);
    if (obj) {
	Tcl_DecrRefCount(obj);
    }
    return p;
}

// Shared tail of the messages for unknown and ambiguous options. It follows the parser's own
// order, so adding or moving an option means changing it too.
const std::string optionList = "-verbose, -width, -height, -nchan, "
	"-byteorder, -scanorder, -pixeltype, -min, -max, -gamma, -useheader, "
	"-nomap, or -uuencode";

void
expectDefaults(const FormatOpts &o)
{
    EXPECT_EQ(o.width, 128);
    EXPECT_EQ(o.height, 128);
    EXPECT_EQ(o.nchan, 1);
    EXPECT_EQ(o.scanOrder, 1);
    // This default follows the host: 0 is Intel, 1 is Motorola.
    EXPECT_EQ(o.byteOrder, hostIsIntel() ? 0 : 1);
    EXPECT_EQ(o.pixelType, 2);
    EXPECT_EQ(o.minVal, 0.0f);
    EXPECT_EQ(o.maxVal, 0.0f);
    EXPECT_EQ(o.gamma, 1.0f);
    EXPECT_FALSE(o.nomap);
    EXPECT_FALSE(o.verbose);
    EXPECT_TRUE(o.uuencode);
    EXPECT_TRUE(o.useHeader);
}

TEST(FormatOpts, DefaultsForRawEmptyAndNull)
{
    // The cast gives the three elements one type; without it the list would not compile.
    for (const char *list : {"raw", "", (const char *) NULL}) {
	SCOPED_TRACE(list ? list : "(null)");
	Parsed p = parse(list);
	ASSERT_EQ(p.status, TCL_OK);
	EXPECT_EQ(p.message, "");
	expectDefaults(p.opts);
    }
}

TEST(FormatOpts, FormatNameIsNeverExamined)
{
    Parsed p = parse("anything -width 7");
    ASSERT_EQ(p.status, TCL_OK);
    EXPECT_EQ(p.opts.width, 7);
}

TEST(FormatOpts, NumbersAndLastWins)
{
    // The abbreviations -w and -he set the same fields as the full names, so width goes 10, 20, 64
    // and stays at 64.
    Parsed p = parse("raw -width 10 -width 20 -w 64 -he 32 -nchan 4 "
	    "-min -1.5 -max 1e3 -gamma 2.2");
    ASSERT_EQ(p.status, TCL_OK);
    EXPECT_EQ(p.opts.width, 64);
    EXPECT_EQ(p.opts.height, 32);
    EXPECT_EQ(p.opts.nchan, 4);
    EXPECT_EQ(p.opts.minVal, -1.5f);
    EXPECT_EQ(p.opts.maxVal, 1000.0f);
    // 2.2 has no exact binary form, so the expected value must be rounded to float as well.
    EXPECT_EQ(p.opts.gamma, (float) 2.2);

    p = parse("raw -width 10 -width 20");
    EXPECT_EQ(p.opts.width, 20);
}

TEST(FormatOpts, NumbersConvertLikeAtoi)
{
    // Conversion stops at the first character that does not fit an integer: 12abc gives 12, 3.9
    // gives 3, and text without leading digits gives 0. The negative width is not refused here.
    struct { const char *list; int width; } cases[] = {
	{"raw -width abc", 0}, {"raw -width 12abc", 12}, {"raw -width -5", -5},
	{"raw -width {}", 0}, {"raw -width 3.9", 3},
    };
    for (auto &c : cases) {
	SCOPED_TRACE(c.list);
	Parsed p = parse(c.list);
	ASSERT_EQ(p.status, TCL_OK);
	EXPECT_EQ(p.opts.width, c.width);
    }
    Parsed p = parse("raw -gamma nan -min inf");
    ASSERT_EQ(p.status, TCL_OK);
    EXPECT_TRUE(std::isnan(p.opts.gamma));
    EXPECT_TRUE(std::isinf(p.opts.minVal));
}

TEST(FormatOpts, KeywordPrefixRule)
{
    // Each row names its field by member pointer. A value may be a prefix of a keyword; the empty
    // value fits them all and takes the first, Intel, TopDown or float. For the pixel type that is
    // 0, whereas leaving the option out gives 2.
    struct { const char *list; int FormatOpts::*field; int value; } ints[] = {
	{"raw -byteorder {}", &FormatOpts::byteOrder, 0},
	{"raw -byteorder I", &FormatOpts::byteOrder, 0},
	{"raw -byteorder Intel", &FormatOpts::byteOrder, 0},
	{"raw -byteorder M", &FormatOpts::byteOrder, 1},
	{"raw -byteorder Motorola", &FormatOpts::byteOrder, 1},
	{"raw -scanorder {}", &FormatOpts::scanOrder, 1},
	{"raw -scanorder T", &FormatOpts::scanOrder, 1},
	{"raw -scanorder B", &FormatOpts::scanOrder, 0},
	{"raw -scanorder BottomUp", &FormatOpts::scanOrder, 0},
	{"raw -pixeltype {}", &FormatOpts::pixelType, 0},
	{"raw -pixeltype f", &FormatOpts::pixelType, 0},
	{"raw -pixeltype s", &FormatOpts::pixelType, 1},
	{"raw -pixeltype b", &FormatOpts::pixelType, 2},
	{"raw -pixeltype short", &FormatOpts::pixelType, 1},
    };
    for (auto &c : ints) {
	SCOPED_TRACE(c.list);
	Parsed p = parse(c.list);
	ASSERT_EQ(p.status, TCL_OK) << p.message;
	EXPECT_EQ(p.opts.*c.field, c.value);
    }

    // True words win over false ones: o begins both on and off and gives true, while of can only
    // be off. The empty value is true for the same reason.
    struct { const char *value; bool result; } bools[] = {
	{"{}", true}, {"1", true}, {"t", true}, {"tru", true}, {"true", true},
	{"o", true}, {"on", true}, {"0", false}, {"f", false}, {"fa", false},
	{"false", false}, {"of", false}, {"off", false},
    };
    for (const char *opt : {"-verbose", "-useheader", "-nomap", "-uuencode"}) {
	for (auto &b : bools) {
	    std::string list = std::string("raw ") + opt + " " + b.value;
	    SCOPED_TRACE(list);
	    Parsed p = parse(list.c_str());
	    ASSERT_EQ(p.status, TCL_OK) << p.message;
	    std::string o = opt;
	    // Whatever is not named here falls through to uuencode, so an option added to the loop
	    // needs its own arm.
	    bool got = o == "-verbose" ? p.opts.verbose
		    : o == "-useheader" ? p.opts.useHeader
		    : o == "-nomap" ? p.opts.nomap : p.opts.uuencode;
	    EXPECT_EQ(got, b.result);
	}
    }
}

TEST(FormatOpts, RefusedValuesAndTheirMessages)
{
    // Matching is case-sensitive, and one trailing blank is enough for a refusal. A missing value
    // is reported with the option as typed, -he and not -height. A bare -foo is called bad rather
    // than short of a value, so the name is looked up first. -m is ambiguous because it fits both
    // -min and -max.
    struct { const char *list; std::string message; } cases[] = {
	{"raw -byteorder motorola",
	 "Invalid byteorder mode \"motorola\": Should be Intel or Motorola"},
	{"raw -byteorder Intelx",
	 "Invalid byteorder mode \"Intelx\": Should be Intel or Motorola"},
	{"raw -verbose yes", "invalid verbose mode \"yes\": should be 1 or 0, "
	 "on or off, true or false"},
	{"raw -verbose {true }", "invalid verbose mode \"true \": should be 1 "
	 "or 0, on or off, true or false"},
	{"raw -useheader 10", "invalid useheader mode \"10\": should be 1 or "
	 "0, on or off, true or false"},
	{"raw -nomap TRUE", "invalid nomap mode \"TRUE\": should be 1 or 0, "
	 "on or off, true or false"},
	{"raw -uuencode x", "invalid uuencode mode \"x\": should be 1 or 0, "
	 "on or off, true or false"},
	{"raw -scanorder topdown",
	 "invalid scanline order \"topdown\": should be TopDown or BottomUp"},
	{"raw -pixeltype Float",
	 "invalid pixel type \"Float\": should be float, short or byte"},
	{"raw -nchan", "No value for option \"-nchan\""},
	{"raw -width 5 -he", "No value for option \"-he\""},
	{"raw -foo", "bad format option \"-foo\": must be " + optionList},
	{"raw -foo 1", "bad format option \"-foo\": must be " + optionList},
	{"raw -m 1", "ambiguous format option \"-m\": must be " + optionList},
	{"raw -n 1", "ambiguous format option \"-n\": must be " + optionList},
	{"raw -u 1", "ambiguous format option \"-u\": must be " + optionList},
	/* Examination order: scan order before pixel type, verbose before
	 * nomap, byte order first, uuencode last. */
	{"raw -scanorder x -pixeltype y",
	 "invalid scanline order \"x\": should be TopDown or BottomUp"},
	{"raw -nomap x -verbose y", "invalid verbose mode \"y\": should be 1 "
	 "or 0, on or off, true or false"},
	{"raw -uuencode x -byteorder y",
	 "Invalid byteorder mode \"y\": Should be Intel or Motorola"},
	{"raw -uuencode x -pixeltype y",
	 "invalid pixel type \"y\": should be float, short or byte"},
	{"raw -useheader x -nomap y", "invalid useheader mode \"x\": should "
	 "be 1 or 0, on or off, true or false"},
    };
    for (auto &c : cases) {
	SCOPED_TRACE(c.list);
	Parsed p = parse(c.list);
	EXPECT_EQ(p.status, TCL_ERROR);
	EXPECT_EQ(p.message, c.message);
    }
}

TEST(FormatOpts, UnbalancedListFailsWithTclMessage)
{
    // The list cannot be split, so no option is looked at and the message is Tcl's own.
    Parsed p = parse("raw {-width");
    EXPECT_EQ(p.status, TCL_ERROR);
    EXPECT_EQ(p.message, "unmatched open brace in list");
}

TEST(FormatOpts, MessageIsAppendedNotReplacing)
{
    Tcl_Interp *interp = testInterp();
    Tcl_Obj *obj = Tcl_NewStringObj("raw -pixeltype x", -1);
    FormatOpts o;

    Tcl_IncrRefCount(obj);
    // Text already in the result must survive in front of the new message. The cast makes the
    // variadic terminator a real pointer.
    Tcl_AppendResult(interp, "before|", (char *) NULL);
    EXPECT_EQ(ParseFormatOpts(interp, obj, &o), TCL_ERROR);
    EXPECT_EQ(takeResult(interp),
	    "before|invalid pixel type \"x\": should be float, short or byte");
    Tcl_DecrRefCount(obj);
}

} // namespace
