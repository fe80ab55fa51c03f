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
#include <string>
#include <vector>

namespace {

// Each test hands a format string to ParseFormatOpts and compares the returned status, the
// filled-in options and the text left in the interpreter. The helper parse runs one string and
// keeps all three together, so that accepted and refused input are checked the same way. Two
// helpers judge the options: one against literal defaults, the other by naming the fields that
// left DefaultFormatOpts. The message tests compare whole strings built from two shared word
// lists, so a new option or pixel type has to be entered there too.
struct Parsed {
    int status;
    FormatOpts opts;
    std::string message;
};

// A null list goes to the parser as a NULL object, which is a different input from an empty
// string. The status is handed back unchecked, because the refusal tests expect TCL_ERROR.
Parsed
parse(const char *list)
{
    Tcl_Interp *interp = testInterp();
    // The braces give status and opts definite values even where the parser returns before filling
    // them.
    Parsed p{};
    Tcl_Obj *obj = list ? Tcl_NewStringObj(list, -1) : NULL;

    if (obj) {
	// Tcl_NewStringObj returns an object with a reference count of zero. Holding one reference
	// keeps it alive while the parser reads it as a list, even if a callee takes and drops a
	// reference of its own.
	Tcl_IncrRefCount(obj);
    }
    p.status = ParseFormatOpts(interp, obj, &p.opts);
    // The message is kept as a std::string of its own, so it outlasts both the object and the next
    // parse.
    p.message = takeResult(interp);
    if (obj) {
	Tcl_DecrRefCount(obj);
    }
    return p;
}

// The choices as the "bad" and "ambiguous" messages print them, in this order and with a comma
// before the final "or". The comparison is exact, so an option added to the parser must appear
// here at the same place.
const std::string optionList = "-verbose, -width, -height, -nchan, "
	"-byteorder, -scanorder, -pixeltype, -min, -max, -gamma, -useheader, "
	"-nomap, -uuencode, -offset, -index, -interleave, -range, -clip, -lut, "
	"-nancolor, -transfer, -order, -framegap, -zscale, -mosaic, -demosaic, "
	"-yuv, -yuvmatrix, -yuvrange, -decimate, or -eachrange";

// The order here is also the order of the prefix search, where the first fit wins: "i" gives int16
// because it stands before int32, and "u" gives uint32 because it stands before uint8 and uint16.
// There is no comma before this "or", unlike the option list.
const std::string pixelTypes = "float, short, byte, int16, int32, uint32, "
	"float64, uint8, uint16, float32, raw10, raw12, raw14 or packed12";

// The values are written out rather than taken from DefaultFormatOpts, so a changed default fails
// here. changedFields could not notice that, since it measures against DefaultFormatOpts itself.
void
expectDefaults(const FormatOpts &o)
{
    EXPECT_EQ(o.width, 128);
    EXPECT_EQ(o.height, 128);
    EXPECT_EQ(o.nchan, 1);
    // 1 stands for TopDown and 0 for BottomUp.
    EXPECT_EQ(o.scanOrder, 1);
    // 0 is Intel and 1 is Motorola; the default follows the machine the test runs on.
    EXPECT_EQ(o.byteOrder, hostIsIntel() ? 0 : 1);
    // 2 is byte, counted as float 0, short 1, byte 2.
    EXPECT_EQ(o.pixelType, 2);
    EXPECT_EQ(o.minVal, 0.0f);
    EXPECT_EQ(o.maxVal, 0.0f);
    EXPECT_EQ(o.gamma, 1.0f);
    EXPECT_FALSE(o.nomap);
    EXPECT_FALSE(o.verbose);
    EXPECT_TRUE(o.uuencode);
    EXPECT_TRUE(o.useHeader);
    EXPECT_EQ(o.offset, 0);
    EXPECT_EQ(o.frameIndex, 0);
    EXPECT_EQ(o.interleave, INTERLEAVE_PIXEL);
    EXPECT_EQ(o.rangeOf, RANGE_CHANNEL);
    EXPECT_EQ(o.clip, 0.0);
}

/* The names of the fields of o that differ from the defaults. */
std::vector<std::string>
changedFields(const FormatOpts &o)
{
    const FormatOpts d = DefaultFormatOpts();
    std::vector<std::string> changed;
    // Each row pairs a name with a plain != against the default. A NaN would therefore count as
    // changed even against another NaN.
    const struct { const char *name; bool differs; } fields[] = {
	{"width", o.width != d.width}, {"height", o.height != d.height},
	{"nchan", o.nchan != d.nchan}, {"scanOrder", o.scanOrder != d.scanOrder},
	{"byteOrder", o.byteOrder != d.byteOrder},
	{"pixelType", o.pixelType != d.pixelType},
	{"minVal", o.minVal != d.minVal}, {"maxVal", o.maxVal != d.maxVal},
	{"gamma", o.gamma != d.gamma}, {"nomap", o.nomap != d.nomap},
	{"verbose", o.verbose != d.verbose},
	{"uuencode", o.uuencode != d.uuencode},
	{"useHeader", o.useHeader != d.useHeader},
	{"offset", o.offset != d.offset},
	{"frameIndex", o.frameIndex != d.frameIndex},
	{"interleave", o.interleave != d.interleave},
	{"rangeOf", o.rangeOf != d.rangeOf}, {"clip", o.clip != d.clip},
    };
    // Names come out in table order, and callers compare the whole vector, so an option that also
    // disturbs a second listed field fails the test.
    for (auto &f : fields) {
	if (f.differs) {
	    changed.push_back(f.name);
	}
    }
    return changed;
}

// A lone format name, an empty string and no object at all must give the same options.
TEST(FormatOpts, DefaultsForRawEmptyAndNull)
{
    for (const char *list : {"raw", "", (const char *) NULL}) {
	SCOPED_TRACE(list ? list : "(null)");
	Parsed p = parse(list);
	// A failed parse ends the test here, since its options would say nothing about the defaults.
	ASSERT_EQ(p.status, TCL_OK);
	EXPECT_EQ(p.message, "");
	expectDefaults(p.opts);
    }
}

// The first list element is skipped whatever it says; options start at the second.
TEST(FormatOpts, FormatNameIsNeverExamined)
{
    Parsed p = parse("anything -width 7");
    ASSERT_EQ(p.status, TCL_OK);
    EXPECT_EQ(p.opts.width, 7);
}

// A repeated option overwrites the earlier value, and an abbreviation counts as a repeat: -width
// 10, -width 20 and -w 64 leave 64.
TEST(FormatOpts, NumbersAndLastWins)
{
    Parsed p = parse("raw -width 10 -width 20 -w 64 -he 32 -nchan 4 "
	    "-min -1.5 -max 1e3 -gamma 2.2");
    ASSERT_EQ(p.status, TCL_OK);
    EXPECT_EQ(p.opts.width, 64);
    EXPECT_EQ(p.opts.height, 32);
    EXPECT_EQ(p.opts.nchan, 4);
    EXPECT_EQ(p.opts.minVal, -1.5f);
    EXPECT_EQ(p.opts.maxVal, 1000.0f);
    // 2.2 has no exact binary form, so the expected value is narrowed to float as well; the double
    // 2.2 would not compare equal. -1.5 and 1000 are exact in both.
    EXPECT_EQ(p.opts.gamma, (float) 2.2);

    p = parse("raw -width 10 -width 20");
    EXPECT_EQ(p.opts.width, 20);
}

// A leading number is taken and the rest dropped: 12abc gives 12, 3.9 gives 3, and text without a
// number gives 0. None of these is an error, whereas -offset refuses 12abc.
TEST(FormatOpts, NumbersConvertLikeAtoi)
{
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
    // NaN is unequal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(p.opts.gamma));
    EXPECT_TRUE(std::isinf(p.opts.minVal));
}

// A value fits a keyword when it is a prefix of it, case included, and the first fit in the
// parser's order wins. The empty value is a prefix of everything and so picks the first word. For
// example, int3 passes over int16 and gives int32, while uint1 passes over uint32 and uint8 and
// reaches uint16, which shares TYPE_SHORT with short.
TEST(FormatOpts, KeywordPrefixRule)
{
    // The pointer to member lets one loop check different options; it can point at int fields
    // only, so the booleans have their own table below.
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
	/* The new words come after the old: no old prefix changes. */
	{"raw -pixeltype floa", &FormatOpts::pixelType, 0},
	{"raw -pixeltype i", &FormatOpts::pixelType, TYPE_INT16},
	{"raw -pixeltype int", &FormatOpts::pixelType, TYPE_INT16},
	{"raw -pixeltype int16", &FormatOpts::pixelType, TYPE_INT16},
	{"raw -pixeltype int3", &FormatOpts::pixelType, TYPE_INT32},
	{"raw -pixeltype u", &FormatOpts::pixelType, TYPE_UINT32},
	{"raw -pixeltype uint32", &FormatOpts::pixelType, TYPE_UINT32},
	{"raw -pixeltype float6", &FormatOpts::pixelType, TYPE_FLOAT64},
	{"raw -pixeltype uint8", &FormatOpts::pixelType, TYPE_BYTE},
	{"raw -pixeltype uint1", &FormatOpts::pixelType, TYPE_SHORT},
	{"raw -pixeltype float3", &FormatOpts::pixelType, TYPE_FLOAT},
	{"raw -interleave {}", &FormatOpts::interleave, INTERLEAVE_PIXEL},
	{"raw -interleave p", &FormatOpts::interleave, INTERLEAVE_PIXEL},
	{"raw -interleave l", &FormatOpts::interleave, INTERLEAVE_LINE},
	{"raw -interleave pl", &FormatOpts::interleave, INTERLEAVE_PLANE},
	{"raw -interleave plane", &FormatOpts::interleave, INTERLEAVE_PLANE},
	{"raw -range {}", &FormatOpts::rangeOf, RANGE_CHANNEL},
	{"raw -r c", &FormatOpts::rangeOf, RANGE_CHANNEL},
	{"raw -ra a", &FormatOpts::rangeOf, RANGE_ALL},
	{"raw -range all", &FormatOpts::rangeOf, RANGE_ALL},
    };
    for (auto &c : ints) {
	SCOPED_TRACE(c.list);
	Parsed p = parse(c.list);
	ASSERT_EQ(p.status, TCL_OK) << p.message;
	EXPECT_EQ(p.opts.*c.field, c.value);
    }

    // "o" begins both on and off and gives true, so on is tried first; "of" fits off alone. {} is
    // how a Tcl list writes an empty element.
    struct { const char *value; bool result; } bools[] = {
	{"{}", true}, {"1", true}, {"t", true}, {"tru", true}, {"true", true},
	{"o", true}, {"on", true}, {"0", false}, {"f", false}, {"fa", false},
	{"false", false}, {"of", false}, {"off", false},
    };
    // useHeader and uuencode are true by default, so for them the false rows are the ones that
    // show the value was read.
    for (const char *opt : {"-verbose", "-useheader", "-nomap", "-uuencode"}) {
	for (auto &b : bools) {
	    std::string list = std::string("raw ") + opt + " " + b.value;
	    SCOPED_TRACE(list);
	    Parsed p = parse(list.c_str());
	    ASSERT_EQ(p.status, TCL_OK) << p.message;
	    std::string o = opt;
	    // Whatever is not named in this chain is read from uuencode, so an option added to the
	    // loop needs a branch of its own.
	    bool got = o == "-verbose" ? p.opts.verbose
		    : o == "-useheader" ? p.opts.useHeader
		    : o == "-nomap" ? p.opts.nomap : p.opts.uuencode;
	    EXPECT_EQ(got, b.result);
	}
    }
}

// Both counts reach 2^63 - 1, the largest int64_t, and must arrive without loss. An option that is
// not given stays 0.
TEST(FormatOpts, OffsetAndIndexAreWholeCounts)
{
    struct { const char *list; int64_t offset, index; } cases[] = {
	{"raw -offset 512", 512, 0},
	{"raw -offset 0 -index 7", 0, 7},
	{"raw -of 010 -ind 3", 10, 3},	/* decimal under every Tcl */
	{"raw -offset 9223372036854775807 -index 9223372036854775807",
	 INT64_MAX, INT64_MAX},
    };
    for (auto &c : cases) {
	SCOPED_TRACE(c.list);
	Parsed p = parse(c.list);
	ASSERT_EQ(p.status, TCL_OK) << p.message;
	EXPECT_EQ(p.opts.offset, c.offset);
	EXPECT_EQ(p.opts.frameIndex, c.index);
    }
}

// The bound itself is excluded: 49.999 passes here and 50 is refused further down. Blanks around
// the number are allowed, unlike for -offset, where " 5" is an error.
TEST(FormatOpts, ClipIsAPercentageBelowFifty)
{
    struct { const char *list; double clip; } cases[] = {
	{"raw -clip 0", 0.0}, {"raw -clip 0.5", 0.5}, {"raw -c 1e-3", 1e-3},
	{"raw -clip 49.999", 49.999}, {"raw -clip { 2 }", 2.0},
    };
    for (auto &c : cases) {
	SCOPED_TRACE(c.list);
	Parsed p = parse(c.list);
	ASSERT_EQ(p.status, TCL_OK) << p.message;
	// Exact equality holds because the value is kept as a double; a pass through float would alter
	// 1e-3.
	EXPECT_EQ(p.opts.clip, c.clip);
	// A clip of 0 is the default, so that row must report no changed field.
	EXPECT_EQ(changedFields(p.opts), c.clip == 0.0
		? std::vector<std::string>{} : std::vector<std::string>{"clip"});
    }
}

/*
 * Every abbreviation that named one of the first thirteen options still
 * names it, and sets that option's field alone.
 */
TEST(FormatOpts, OldAbbreviationsResolveAsBefore)
{
    // The value has to differ from the host's own order, otherwise changedFields would return
    // nothing for -byteorder.
    const char *hostOther = hostIsIntel() ? "Motorola" : "Intel";
    // Each value differs from its option's default for the same reason, such as 0 for -uuencode,
    // which starts out true.
    const struct { const char *name, *value, *field; } old[] = {
	{"-verbose", "1", "verbose"}, {"-width", "7", "width"},
	{"-height", "7", "height"}, {"-nchan", "7", "nchan"},
	{"-byteorder", hostOther, "byteOrder"}, {"-scanorder", "B", "scanOrder"},
	{"-pixeltype", "s", "pixelType"}, {"-min", "7", "minVal"},
	{"-max", "7", "maxVal"}, {"-gamma", "7", "gamma"},
	{"-useheader", "0", "useHeader"}, {"-nomap", "1", "nomap"},
	{"-uuencode", "0", "uuencode"},
    };
    int tried = 0;

    for (auto &o : old) {
	const std::string name = o.name;

	// Two characters are the shortest useful prefix, the dash and one letter; a lone dash would
	// fit all the names.
	for (size_t len = 2; len <= name.size(); len++) {
	    const std::string prefix = name.substr(0, len);
	    int owners = 0;

	    for (auto &other : old) {
		// compare gives 0 when the name starts with the prefix, so each fit adds one. "-m" fits
		// -min and -max, giving 2, and is passed over; "-mi" gives 1 and is tried.
		owners += std::string(other.name).compare(0, len, prefix) == 0;
	    }
	    if (owners != 1) {
		continue;		/* ambiguous before: not ours to keep */
	    }
	    std::string list = "raw " + prefix + " " + o.value;
	    SCOPED_TRACE(list);
	    Parsed p = parse(list.c_str());
	    ASSERT_EQ(p.status, TCL_OK) << p.message;
	    EXPECT_EQ(changedFields(p.opts), std::vector<std::string>{o.field});
	    tried++;
	}
    }
    // The table yields 77 unambiguous prefixes. The bound guards against a loop that skips nearly
    // all of them and passes without testing.
    EXPECT_GT(tried, 70);
}

// Values are examined in the parser's fixed order, not in the order given, so with two wrong
// values the message names the one examined first. A bad option name is reported even when its
// value is absent too, as with a lone -foo, and a missing value quotes the option as typed, "-he"
// rather than "-height".
TEST(FormatOpts, RefusedValuesAndTheirMessages)
{
    // The message is a std::string so that rows can append the shared word lists with +.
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
	 "invalid pixel type \"Float\": should be " + pixelTypes},
	{"raw -pixeltype int64", "invalid pixel type \"int64\": should be "
	 + pixelTypes},
	{"raw -interleave planar",
	 "invalid interleave \"planar\": should be pixel, line or plane"},
	{"raw -interleave Line",
	 "invalid interleave \"Line\": should be pixel, line or plane"},
	{"raw -offset -1", "invalid offset \"-1\": should be a number of "
	 "bytes from 0 to 9223372036854775807"},
	{"raw -offset 12abc", "invalid offset \"12abc\": should be a number "
	 "of bytes from 0 to 9223372036854775807"},
	{"raw -offset {}", "invalid offset \"\": should be a number of bytes "
	 "from 0 to 9223372036854775807"},
	{"raw -offset { 5}", "invalid offset \" 5\": should be a number of "
	 "bytes from 0 to 9223372036854775807"},
	{"raw -offset 0x10", "invalid offset \"0x10\": should be a number "
	 "of bytes from 0 to 9223372036854775807"},
	{"raw -offset 9223372036854775808", "invalid offset "
	 "\"9223372036854775808\": should be a number of bytes from 0 to "
	 "9223372036854775807"},
	{"raw -index 1.5", "invalid index \"1.5\": should be a frame number "
	 "from 0 to 9223372036854775807"},
	{"raw -index +3", "invalid index \"+3\": should be a frame number "
	 "from 0 to 9223372036854775807"},
	{"raw -range All", "invalid range \"All\": should be channel or all"},
	{"raw -range channels",
	 "invalid range \"channels\": should be channel or all"},
	{"raw -clip 50", "invalid clip \"50\": should be a percentage from 0 "
	 "to below 50"},
	{"raw -clip -0.001", "invalid clip \"-0.001\": should be a percentage "
	 "from 0 to below 50"},
	{"raw -clip {}", "invalid clip \"\": should be a percentage from 0 to "
	 "below 50"},
	{"raw -clip 1%", "invalid clip \"1%\": should be a percentage from 0 "
	 "to below 50"},
	{"raw -clip NaN", "invalid clip \"NaN\": should be a percentage from "
	 "0 to below 50"},
	/* Clip is checked after the keywords, offset and index. */
	{"raw -clip x -index y", "invalid index \"y\": should be a frame "
	 "number from 0 to 9223372036854775807"},
	{"raw -clip x -range y", "invalid range \"y\": should be channel or "
	 "all"},
	{"raw -i 1", "ambiguous format option \"-i\": must be " + optionList},
	{"raw -in 1", "ambiguous format option \"-in\": must be "
	 + optionList},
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
	 "invalid pixel type \"y\": should be " + pixelTypes},
	/* The new options come last: keywords, then offset, then index. */
	{"raw -index x -offset y -interleave z -uuencode w", "invalid uuencode "
	 "mode \"w\": should be 1 or 0, on or off, true or false"},
	{"raw -index x -offset y -interleave z",
	 "invalid interleave \"z\": should be pixel, line or plane"},
	{"raw -index x -offset y", "invalid offset \"y\": should be a number "
	 "of bytes from 0 to 9223372036854775807"},
	{"raw -useheader x -nomap y", "invalid useheader mode \"x\": should "
	 "be 1 or 0, on or off, true or false"},
    };
    for (auto &c : cases) {
	SCOPED_TRACE(c.list);
	Parsed p = parse(c.list);
	// EXPECT rather than ASSERT, so a wrong status still shows its message and the remaining rows
	// run. The options are not looked at after a refusal.
	EXPECT_EQ(p.status, TCL_ERROR);
	EXPECT_EQ(p.message, c.message);
    }
}

// The brace before -width is never closed, so splitting the list fails before any option is read,
// and Tcl's own text is passed on unchanged.
TEST(FormatOpts, UnbalancedListFailsWithTclMessage)
{
    Parsed p = parse("raw {-width");
    EXPECT_EQ(p.status, TCL_ERROR);
    EXPECT_EQ(p.message, "unmatched open brace in list");
}

// The parser is called directly here, because parse offers no way to put text into the result
// beforehand.
TEST(FormatOpts, MessageIsAppendedNotReplacing)
{
    Tcl_Interp *interp = testInterp();
    Tcl_Obj *obj = Tcl_NewStringObj("raw -pixeltype x", -1);
    FormatOpts o;

    Tcl_IncrRefCount(obj);
    // Tcl_AppendResult takes a variable number of strings and stops at a null pointer. The cast
    // makes sure a pointer is passed, as a bare NULL may be an integer of another size.
    Tcl_AppendResult(interp, "before|", (char *) NULL);
    EXPECT_EQ(ParseFormatOpts(interp, obj, &o), TCL_ERROR);
    // The earlier text must still stand in front, with nothing added between it and the message.
    EXPECT_EQ(takeResult(interp),
	    "before|invalid pixel type \"x\": should be " + pixelTypes);
    Tcl_DecrRefCount(obj);
}

} // namespace
