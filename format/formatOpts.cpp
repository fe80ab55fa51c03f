/*
 * formatOpts.cpp --
 *
 *	Parsing of the format options: defaults, unique abbreviations of the
 *	option names, and keyword values matched by prefix.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "formatOpts.h"
#include "errors.h"
#include "layoutWords.h"
#include "../binding/baseCalls.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <utility>

enum {
    OPT_VERBOSE, OPT_WIDTH, OPT_HEIGHT, OPT_NCHAN, OPT_BYTEORDER,
    OPT_SCANORDER, OPT_PIXELTYPE, OPT_MIN, OPT_MAX, OPT_GAMMA,
    OPT_USEHEADER, OPT_NOMAP, OPT_UUENCODE, OPT_OFFSET, OPT_INDEX,
    OPT_INTERLEAVE, OPT_RANGE, OPT_CLIP, OPT_LUT, OPT_NANCOLOR,
    OPT_TRANSFER, OPT_ORDER, OPT_FRAMEGAP, OPT_ZSCALE, OPT_MOSAIC,
    OPT_DEMOSAIC, OPT_YUV, OPT_YUVMATRIX, OPT_YUVRANGE, OPT_DECIMATE,
    OPT_EACHRANGE, OPT_COUNT
};

namespace {

/*
 * The option names, in index order, ended by NULL. Names added to the
 * first thirteen begin with none of their unique prefixes, so every
 * abbreviation that named an option still names it.
 */
const char *const optionNames[] = {
    "-verbose", "-width", "-height", "-nchan", "-byteorder", "-scanorder",
    "-pixeltype", "-min", "-max", "-gamma", "-useheader", "-nomap",
    "-uuencode", "-offset", "-index", "-interleave", "-range", "-clip",
    "-lut", "-nancolor", "-transfer", "-order", "-framegap", "-zscale",
    "-mosaic", "-demosaic", "-yuv", "-yuvmatrix", "-yuvrange", "-decimate",
    "-eachrange", NULL
};

/*
 * Abbreviations that named an option before a later one began with them
 * too: they keep naming it (-decimate came after -demosaic).
 */
const struct KeptPrefix {
    const char *prefix;
    int option;
} keptPrefixes[] = {{"-d", OPT_DEMOSAIC}, {"-de", OPT_DEMOSAIC}};

/* Boolean values, matched by prefix like the layout words. */
constexpr LayoutWord BOOLEAN_LIST[] = {
    {"1", 1}, {"true", 1}, {"on", 1}, {"0", 0}, {"false", 0}, {"off", 0}
};
constexpr LayoutWords booleanWords = {BOOLEAN_LIST, 6};

constexpr const char *BOOLEAN_HINT =
	"\": should be 1 or 0, on or off, true or false";

/* The value given last for each option, NULL where none was. */
typedef const char *OptionValues[OPT_COUNT];

/*
 * collectValues --
 *	Splits the format list and looks each option word up (exact names
 *	and unique abbreviations). TCL_ERROR with Tcl's lookup message or
 *	"No value for option" appended.
 */

int
collectValues(Tcl_Interp *interp, Tcl_Obj *format, OptionValues values)
{
    int count = 0;
    Tcl_Obj **words = NULL;

    if (SplitList(interp, format, &count, &words) != TCL_OK) {
	return TCL_ERROR;
    }
    for (int p = 1; p < count; p += 2) {
	int index = -1;

	if (LookupFormatOption(interp, words[p], &index) != TCL_OK) {
	    return TCL_ERROR;
	}
	if (p + 1 >= count) {
	    return rawError(interp, VUPRAW_OPTION, "No value for option \"",
		    Tcl_GetString(words[p]), "\"", (char *) NULL);
	}
	values[index] = Tcl_GetStringFromObj(words[p + 1], NULL);
    }
    return TCL_OK;
}

/*
 * A keyword option, in the order the values are examined, and the message
 * around a refused value: before it, then after it, then (for layout
 * words) the words of the table.
 */
const struct Keyword {
    int option;
    const LayoutWords &words;
    const char *before, *after;
    bool listWords;
} keywords[] = {
    {OPT_BYTEORDER, byteOrderWords, "Invalid byteorder mode \"",
     "\": Should be ", true},
    {OPT_VERBOSE, booleanWords, "invalid verbose mode \"", BOOLEAN_HINT, false},
    {OPT_USEHEADER, booleanWords, "invalid useheader mode \"", BOOLEAN_HINT,
     false},
    {OPT_NOMAP, booleanWords, "invalid nomap mode \"", BOOLEAN_HINT, false},
    {OPT_SCANORDER, scanOrderWords, "invalid scanline order \"",
     "\": should be ", true},
    {OPT_PIXELTYPE, pixelTypeWords, "invalid pixel type \"", "\": should be ",
     true},
    {OPT_UUENCODE, booleanWords, "invalid uuencode mode \"", BOOLEAN_HINT,
     false},
    {OPT_INTERLEAVE, interleaveWords, "invalid interleave \"",
     "\": should be ", true},
    {OPT_RANGE, rangeWords, "invalid range \"", "\": should be ", true},
    {OPT_LUT, lutWords, "invalid lut \"", "\": should be ", true},
    {OPT_ORDER, orderWords, "invalid order \"", "\": should be ", true},
    {OPT_MOSAIC, mosaicWords, "invalid mosaic \"", "\": should be ", true},
    {OPT_DEMOSAIC, demosaicWords, "invalid demosaic \"", "\": should be ",
     true},
    {OPT_YUVMATRIX, yuvMatrixWords, "invalid yuvmatrix \"",
     "\": should be ", true},
    {OPT_YUVRANGE, yuvRangeWords, "invalid yuvrange \"", "\": should be ",
     true},
};

/*
 * keywordCodes --
 *	The code of each keyword value given, examined in the order of the
 *	table; codes of options not given stay -1. TCL_ERROR with the first
 *	refused value's message appended.
 */

int
keywordCodes(Tcl_Interp *interp, const OptionValues values,
	int codes[OPT_COUNT])
{
    for (int i = 0; i < OPT_COUNT; i++) {
	codes[i] = -1;
    }
    for (const Keyword &k : keywords) {
	const char *value = values[k.option];

	if (value == NULL) {
	    continue;
	}
	codes[k.option] = layoutCodeOfPrefix(k.words, value);
	if (codes[k.option] < 0) {
	    std::string list = k.listWords ? layoutWordList(k.words, ", ") : "";

	    return rawError(interp, VUPRAW_OPTION, k.before, value, k.after,
		    list.c_str(), (char *) NULL);
	}
    }
    return TCL_OK;
}

/*
 * wholeCount --
 *	Reads text that is only decimal digits, at most INT64_MAX, into
 *	*value. The same text reads the same under every Tcl: no sign, no
 *	blanks, no octal or hexadecimal forms.
 */

bool
wholeCount(const char *text, int64_t *value)
{
    int64_t v = 0;

    if (*text == '\0') {
	return false;
    }
    for (const char *p = text; *p != '\0'; p++) {
	int digit = *p - '0';

	if (digit < 0 || digit > 9 || v > (INT64_MAX - digit) / 10) {
	    return false;
	}
	v = v * 10 + digit;
    }
    *value = v;
    return true;
}

/*
 * countValues --
 *	The byte offset, the frame index and the gap between frames, when
 *	given: checked after the keywords, in that order. TCL_ERROR with the refused value quoted.
 */

int
countValues(Tcl_Interp *interp, const OptionValues values, FormatOpts *opts)
{
    const struct {
	int option;
	int64_t *field;
	const char *before, *after;	/* the message around the value */
    } counts[] = {
	{OPT_OFFSET, &opts->offset, "invalid offset \"",
	 "\": should be a number of bytes from 0 to 9223372036854775807"},
	{OPT_INDEX, &opts->frameIndex, "invalid index \"",
	 "\": should be a frame number from 0 to 9223372036854775807"},
	{OPT_FRAMEGAP, &opts->frameGap, "invalid framegap \"",
	 "\": should be a number of bytes from 0 to 9223372036854775807"},
    };

    for (const auto &c : counts) {
	if (values[c.option] != NULL && !wholeCount(values[c.option], c.field)) {
	    return rawError(interp, VUPRAW_OPTION, c.before, values[c.option],
		    c.after, (char *) NULL);
	}
    }
    return TCL_OK;
}

/*
 * clipValue --
 *	The clip percentage, when given: a number from 0 up to, not
 *	including, 50, as Tcl reads a double. TCL_ERROR with it quoted.
 */

int
clipValue(Tcl_Interp *interp, const OptionValues values, FormatOpts *opts)
{
    const char *text = values[OPT_CLIP];
    double p;

    if (text == NULL) {
	return TCL_OK;
    }

    if (Tcl_GetDouble(NULL, text, &p) != TCL_OK || !(p >= 0.0 && p < 50.0)) {
	return rawError(interp, VUPRAW_OPTION, "invalid clip \"", text,
		"\": should be a percentage from 0 to below 50", (char *) NULL);
    }
    opts->clip = p;
    return TCL_OK;
}

/*
 * nanColourValue --
 *	The colour of NaN samples, when given: any colour Tk takes (a name
 *	or a #RGB form), as bytes, asked of Tk's "winfo rgb" so that the
 *	format calls no Tk procedure of its own. TCL_ERROR with it quoted,
 *	also where the interpreter has no Tk window to ask.
 */

int
nanColourValue(Tcl_Interp *interp, const OptionValues values, FormatOpts *opts)
{
    const char *text = values[OPT_NANCOLOR];
    bool known = false;

    if (text == NULL) {
	return TCL_OK;
    }
    if (interp != NULL) {
	Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
	Tcl_Obj *words[4] = {Tcl_NewStringObj("::winfo", -1),
		Tcl_NewStringObj("rgb", -1), Tcl_NewStringObj(".", -1),
		Tcl_NewStringObj(text, -1)};
	Tcl_Obj **rgb = NULL;
	Tcl_Size count = 0;

	for (Tcl_Obj *w : words) {
	    Tcl_IncrRefCount(w);
	}
	known = Tcl_EvalObjv(interp, 4, words, TCL_EVAL_GLOBAL) == TCL_OK
		&& Tcl_ListObjGetElements(NULL, Tcl_GetObjResult(interp),
		&count, &rgb) == TCL_OK && count == 3;
	for (int i = 0; known && i < 3; i++) {
	    int v;

	    known = Tcl_GetIntFromObj(NULL, rgb[i], &v) == TCL_OK && v >= 0
		    && v <= 65535;
	    opts->nanColour[i] = known ? (unsigned char) (v >> 8) : 0;
	}
	for (Tcl_Obj *w : words) {
	    Tcl_DecrRefCount(w);
	}
	Tcl_RestoreInterpState(interp, state);
    }
    if (!known) {
	return rawError(interp, VUPRAW_OPTION, "invalid nancolor \"", text,
		"\": should be a Tk colour", (char *) NULL);
    }
    opts->nanGiven = true;
    return TCL_OK;
}

/*
 * ListValue --
 *	An option's value split as a Tcl list, held while its words are
 *	looked at: ok is false where the value is no list.
 */

struct ListValue {
    Tcl_Obj *list;		/* The value, one reference held. */
    Tcl_Obj **words = NULL;	/* Its elements, owned by list. */
    Tcl_Size count = 0;		/* How many there are. */
    bool ok;			/* Whether the value split as a list. */

    explicit ListValue(const char *text)
	    : list(Tcl_NewStringObj(text, -1)) {
	Tcl_IncrRefCount(list);
	ok = Tcl_ListObjGetElements(NULL, list, &count, &words) == TCL_OK;
    }
    ~ListValue() { Tcl_DecrRefCount(list); }
    ListValue(const ListValue &) = delete;
    ListValue &operator=(const ListValue &) = delete;
};

/*
 * transferOption --
 *	The curve of -transfer, when given: a list of its word (matched by
 *	prefix) and, for log, asinh and power, a number above 0 (power needs
 *	it; log and asinh default to astropy's 1000 and 0.1). TCL_ERROR with
 *	the value quoted.
 */

int
transferOption(Tcl_Interp *interp, const OptionValues values, FormatOpts *opts)
{
    const char *text = values[OPT_TRANSFER];
    int kind = -1;
    double a = NAN;
    bool ok;

    if (text == NULL) {
	return TCL_OK;
    }
    ListValue value(text);
    Tcl_Obj **words = value.words;
    const Tcl_Size count = value.count;

    ok = value.ok && count <= 2;
    if (ok) {
	/* An empty value begins every word, as for the other keywords. */
	kind = layoutCodeOfPrefix(transferWords, count > 0
		? Tcl_GetString(words[0]) : "");
	ok = kind >= 0;
    }
    if (ok) {
	const bool takes = kind == TRANSFER_LOG || kind == TRANSFER_ASINH
		|| kind == TRANSFER_POWER;

	/* astropy's LogStretch and AsinhStretch defaults. */
	a = kind == TRANSFER_LOG ? 1000.0 : kind == TRANSFER_ASINH ? 0.1 : NAN;
	if (count == 2) {
	    ok = takes && Tcl_GetDoubleFromObj(NULL, words[1], &a) == TCL_OK
		    && a > 0.0 && a < HUGE_VAL;
	} else {
	    ok = kind != TRANSFER_POWER;
	}
    }
    if (!ok) {
	std::string words = layoutWordList(transferWords, ", ");

	return rawError(interp, VUPRAW_OPTION, "invalid transfer \"", text,
		"\": should be ", words.c_str(), ", with a number above 0 "
		"after log, asinh (optional) or power", (char *) NULL);
    }
    opts->transfer = kind;
    opts->transferParam = a;
    return TCL_OK;
}

/*
 * decimateValue --
 *	The overview's step, when given: a whole number N >= 1, alone or
 *	followed by the word pick (every N-th row and column, the default) or
 *	mean (the mean of each N x N block). TCL_ERROR with the value quoted.
 */

int
decimateValue(Tcl_Interp *interp, const OptionValues values, FormatOpts *opts)
{
    const char *text = values[OPT_DECIMATE];
    int64_t n = 0;
    int way = DECIMATE_PICK;
    bool ok;

    if (text == NULL) {
	return TCL_OK;
    }
    ListValue value(text);
    Tcl_Obj **words = value.words;
    const Tcl_Size count = value.count;

    ok = value.ok && (count == 1 || count == 2)
	    && wholeCount(Tcl_GetString(words[0]), &n) && n >= 1
	    && n <= INT32_MAX;
    if (ok && count == 2) {
	way = layoutCodeOfPrefix(decimateWords, Tcl_GetString(words[1]));
	ok = way >= 0;
    }
    if (!ok) {
	return rawError(interp, VUPRAW_OPTION, "invalid decimate \"", text,
		"\": should be a step from 1 to 2147483647, alone or with ",
		layoutWordList(decimateWords, " or ").c_str(), (char *) NULL);
    }
    opts->decimate = (int32_t) n;
    opts->decimateWay = way;
    return TCL_OK;
}

/*
 * yuvValue --
 *	The YUV frame format, when given: a list of its word (matched by
 *	prefix) and, to read the Y alone, the word y after it. TCL_ERROR
 *	with the value quoted.
 */

int
yuvValue(Tcl_Interp *interp, const OptionValues values, FormatOpts *opts)
{
    const char *text = values[OPT_YUV];
    int yuv = -1;
    bool ok;

    if (text == NULL) {
	return TCL_OK;
    }
    ListValue value(text);
    Tcl_Obj **words = value.words;
    const Tcl_Size count = value.count;

    ok = value.ok && count <= 2;
    if (ok) {
	/* An empty value begins every word, as for the other keywords. */
	yuv = layoutCodeOfPrefix(yuvWords, count > 0
		? Tcl_GetString(words[0]) : "");
	ok = yuv >= 0 && (count < 2 || layoutCodeOfPrefix(yuvPartWords,
		Tcl_GetString(words[1])) >= 0);
    }
    if (!ok) {
	return rawError(interp, VUPRAW_OPTION, "invalid yuv format \"", text,
		"\": should be ", layoutWordList(yuvWords, ", ").c_str(),
		", with ", layoutWordList(yuvPartWords, " or ").c_str(),
		" after it to read the Y alone", (char *) NULL);
    }
    opts->yuv = yuv;
    opts->yuvLuma = count == 2;
    return TCL_OK;
}

/*
 * eachRangeValue --
 *	The ranges of -eachrange, when given: a list of one to four pairs of
 *	finite numbers {lo hi}, pair c for channel c and the last for the
 *	channels after it, as float32 values like -min and -max. TCL_ERROR
 *	with the value quoted.
 */

int
eachRangeValue(Tcl_Interp *interp, const OptionValues values,
	FormatOpts *opts)
{
    const char *text = values[OPT_EACHRANGE];
    bool ok;

    if (text == NULL) {
	return TCL_OK;
    }
    ListValue value(text);
    Tcl_Obj **pairs = value.words;
    const Tcl_Size count = value.count;

    ok = value.ok && count >= 1 && count <= 4;
    for (Tcl_Size c = 0; ok && c < 4; c++) {
	Tcl_Obj **ends = NULL;
	Tcl_Size n = 0;
	double lo, hi;

	ok = Tcl_ListObjGetElements(NULL, pairs[c < count ? c : count - 1],
		&n, &ends) == TCL_OK && n == 2
		&& Tcl_GetDoubleFromObj(NULL, ends[0], &lo) == TCL_OK
		&& Tcl_GetDoubleFromObj(NULL, ends[1], &hi) == TCL_OK
		&& isfinite(lo) && isfinite(hi);
	if (ok) {
	    opts->eachMin[c] = (float) lo;
	    opts->eachMax[c] = (float) hi;
	}
    }
    if (!ok) {
	return rawError(interp, VUPRAW_OPTION, "invalid eachrange \"", text,
		"\": should be a list of 1 to 4 pairs {min max} of finite "
		"numbers, one per channel", (char *) NULL);
    }
    opts->eachGiven = true;
    return TCL_OK;
}

/*
 * zscaleOption --
 *	-zscale, when given: a list of a boolean (matched as the booleans
 *	are) and up to six numbers for ZScaleInterval's parameters in its
 *	order (whole samples >= 1, contrast >= 0, max reject 0..1, whole min
 *	pixels >= 1, krej > 0, whole iterations >= 0). TCL_ERROR with the
 *	value quoted.
 */

int
zscaleOption(Tcl_Interp *interp, const OptionValues values, FormatOpts *opts)
{
    const char *text = values[OPT_ZSCALE];
    int on = -1;
    bool ok;

    if (text == NULL) {
	return TCL_OK;
    }
    ListValue value(text);
    Tcl_Obj **words = value.words;
    const Tcl_Size count = value.count;

    ok = value.ok && count >= 1 && count <= 7;
    if (ok) {
	on = layoutCodeOfPrefix(booleanWords, Tcl_GetString(words[0]));
	ok = on >= 0;
    }
    for (Tcl_Size i = 1; ok && i < count; i++) {
	double v;
	const bool whole = i == 1 || i == 4 || i == 6;

	ok = Tcl_GetDoubleFromObj(NULL, words[i], &v) == TCL_OK
		&& (!whole || (v == floor(v) && v <= 1e15));
	switch (i) {
	case 1: case 4: ok = ok && v >= 1.0; break;
	case 2: case 6: ok = ok && v >= 0.0 && v < HUGE_VAL; break;
	case 3: ok = ok && v >= 0.0 && v <= 1.0; break;
	default: ok = ok && v > 0.0 && v < HUGE_VAL; break;
	}
	if (ok) {
	    opts->zscaleArgs[i - 1] = v;
	}
    }
    if (!ok) {
	return rawError(interp, VUPRAW_OPTION, "invalid zscale \"", text,
		"\": should be 1 or 0, then up to six numbers: samples, "
		"contrast, max_reject, min_npixels, krej and max_iterations",
		(char *) NULL);
    }
    opts->zscale = on != 0;
    return TCL_OK;
}

/*
 * mayReport --
 *	Whether the interpreter may have the verbose report: a safe one
 *	only when it has a channel named stdout (one its parent shared),
 *	since the report goes to the process's standard output.
 */

bool
mayReport(Tcl_Interp *interp)
{
    if (interp == NULL || !Tcl_IsSafe(interp)) {
	return true;
    }

    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    const bool has = Tcl_GetChannel(interp, "stdout", NULL) != NULL;

    Tcl_RestoreInterpState(interp, state);
    return has;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * ParseFormatOpts --
 *
 *	Fills opts from the format list: word 0 is the format's name, then
 *	option/value pairs; the last occurrence of an option wins. Options
 *	not given keep the values of DefaultFormatOpts. The numbers of the
 *	first options convert as atoi and atof do, unchecked; the keyword
 *	values, then yuv, offset, index, clip, nancolor, transfer, zscale,
 *	decimate and eachrange, are checked in that order.
 *	-verbose is off in a safe interpreter without a stdout channel.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with the first bad item's message appended to
 *	the interpreter result (nothing is cleared first): an unknown option
 *	name keeps Tcl's own error code, a bad value gets {VUPRAW OPTION}.
 *
 *----------------------------------------------------------------------
 */

int
ParseFormatOpts(Tcl_Interp *interp, Tcl_Obj *format, FormatOpts *opts)
{
    OptionValues values = {NULL};
    int codes[OPT_COUNT];

    if (collectValues(interp, format, values) != TCL_OK
	    || keywordCodes(interp, values, codes) != TCL_OK) {
	return TCL_ERROR;
    }
    *opts = DefaultFormatOpts();
    if (yuvValue(interp, values, opts) != TCL_OK
	    || countValues(interp, values, opts) != TCL_OK
	    || clipValue(interp, values, opts) != TCL_OK
	    || nanColourValue(interp, values, opts) != TCL_OK
	    || transferOption(interp, values, opts) != TCL_OK
	    || zscaleOption(interp, values, opts) != TCL_OK
	    || decimateValue(interp, values, opts) != TCL_OK
	    || eachRangeValue(interp, values, opts) != TCL_OK) {
	return TCL_ERROR;
    }

    /* Options not given keep their defaults. */
    const auto given = [&values](int option) { return values[option] != NULL; };

    for (auto [option, field] : {std::pair{OPT_WIDTH, &opts->width},
	    {OPT_HEIGHT, &opts->height}, {OPT_NCHAN, &opts->nchan}}) {
	*field = given(option) ? atoi(values[option]) : *field;
    }
    for (auto [option, field] : {std::pair{OPT_MIN, &opts->minVal},
	    {OPT_MAX, &opts->maxVal}, {OPT_GAMMA, &opts->gamma}}) {
	/* strtod is atof by the C standard; MinGW's atof is the old one of
	 * Windows' msvcrt.dll, which knows no "nan" and no "inf". */
	*field = given(option) ? (float) strtod(values[option], NULL) : *field;
    }
    for (auto [option, field] : {std::pair{OPT_BYTEORDER, &opts->byteOrder},
	    {OPT_SCANORDER, &opts->scanOrder},
	    {OPT_PIXELTYPE, &opts->pixelType},
	    {OPT_INTERLEAVE, &opts->interleave}, {OPT_RANGE, &opts->rangeOf},
	    {OPT_LUT, &opts->lut}, {OPT_ORDER, &opts->order},
	    {OPT_MOSAIC, &opts->mosaic}, {OPT_DEMOSAIC, &opts->demosaic},
	    {OPT_YUVMATRIX, &opts->yuvMatrix},
	    {OPT_YUVRANGE, &opts->yuvRange}}) {
	*field = given(option) ? codes[option] : *field;
    }
    for (auto [option, field] : {std::pair{OPT_VERBOSE, &opts->verbose},
	    {OPT_USEHEADER, &opts->useHeader}, {OPT_NOMAP, &opts->nomap},
	    {OPT_UUENCODE, &opts->uuencode}}) {
	*field = given(option) ? codes[option] != 0 : *field;
    }
    opts->verbose = opts->verbose && mayReport(interp);
    return TCL_OK;
}

/*
 *----------------------------------------------------------------------
 *
 * DefaultFormatOpts --
 *
 *	The options of a format list that gives none: 128 x 128 grey bytes
 *	in the host's byte order, top row first, behind a header; no range,
 *	gamma 1.0, mapped, quiet, string data in base64; the raster right
 *	after the header, frame 0, channels interleaved per pixel; the own
 *	range per channel, nothing clipped; grey, NaN as its byte gives;
 *	linear; channels in the order red, green, blue (alpha), no gap
 *	between frames; no zscale; no colour filter,
 *	bilinear demosaicing where one is given; not a YUV frame, and
 *	colour in BT.601 limited range where one is; every row and column.
 *
 *----------------------------------------------------------------------
 */

FormatOpts
DefaultFormatOpts()
{
    FormatOpts opts;

    opts.width = 128;
    opts.height = 128;
    opts.nchan = 1;
    opts.scanOrder = TOP_DOWN;
    opts.byteOrder = hostByteOrder();
    opts.pixelType = TYPE_BYTE;
    opts.minVal = 0.0f;
    opts.maxVal = 0.0f;
    opts.gamma = 1.0f;
    opts.nomap = false;
    opts.verbose = false;
    opts.uuencode = true;
    opts.useHeader = true;
    opts.offset = 0;
    opts.frameIndex = 0;
    opts.interleave = INTERLEAVE_PIXEL;
    opts.rangeOf = RANGE_CHANNEL;
    opts.clip = 0.0;
    opts.lut = LUT_GREY;
    opts.nanGiven = false;
    memset(opts.nanColour, 0, sizeof(opts.nanColour));
    opts.transfer = TRANSFER_LINEAR;
    opts.transferParam = NAN;
    opts.order = ORDER_RGB;
    opts.frameGap = 0;
    opts.zscale = false;
    /* ZScaleInterval's defaults, in its order. */
    const double zscaleDefaults[6] = {1000, 0.25, 0.5, 5, 2.5, 5};

    memcpy(opts.zscaleArgs, zscaleDefaults, sizeof(zscaleDefaults));
    opts.mosaic = MOSAIC_NONE;
    opts.demosaic = DEMOSAIC_BILINEAR;
    opts.yuv = YUV_NONE;
    opts.yuvLuma = false;
    opts.yuvMatrix = YUV_BT601;
    opts.yuvRange = YUV_LIMITED;
    opts.decimate = 1;
    opts.decimateWay = DECIMATE_PICK;
    opts.eachGiven = false;
    for (int c = 0; c < 4; c++) {
	opts.eachMin[c] = 0.0f;
	opts.eachMax[c] = 0.0f;
    }
    return opts;
}

/*
 * LookupFormatOption --
 *	The option a word of a format list names: its exact name, a unique
 *	abbreviation, or an abbreviation kept for an older option. TCL_OK with
 *	*option set, or TCL_ERROR with Tcl's lookup message (when interp is
 *	not NULL).
 */

int
LookupFormatOption(Tcl_Interp *interp, Tcl_Obj *word, int *option)
{
    for (const KeptPrefix &k : keptPrefixes) {
	if (strcmp(Tcl_GetString(word), k.prefix) == 0) {
	    *option = k.option;
	    return TCL_OK;
	}
    }
    return Tcl_GetIndexFromObj(interp, word, optionNames, "format option",
	    0, option);
}

/*
 * FormatOptionName --
 *	The full name of option number option ("-width" and the like).
 */

const char *
FormatOptionName(int option)
{
    return optionNames[option];
}
