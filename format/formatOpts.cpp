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

#include <stdlib.h>
#include <utility>
#include <string.h>

enum {
    OPT_VERBOSE, OPT_WIDTH, OPT_HEIGHT, OPT_NCHAN, OPT_BYTEORDER,
    OPT_SCANORDER, OPT_PIXELTYPE, OPT_MIN, OPT_MAX, OPT_GAMMA,
    OPT_USEHEADER, OPT_NOMAP, OPT_UUENCODE, OPT_COUNT
};

namespace {

/* The option names, in index order, ended by NULL. */
const char *const optionNames[] = {
    "-verbose", "-width", "-height", "-nchan", "-byteorder", "-scanorder",
    "-pixeltype", "-min", "-max", "-gamma", "-useheader", "-nomap",
    "-uuencode", NULL
};

/* Boolean values, matched by prefix like the layout words. */
constexpr LayoutWord BOOLEAN_LIST[] = {
    {"1", 1}, {"true", 1}, {"on", 1}, {"0", 0}, {"false", 0}, {"off", 0}
};
constexpr LayoutWords booleanWords = {BOOLEAN_LIST, 6};

constexpr const char *BOOLEAN_HINT =
	"\": should be 1 or 0, on or off, true or false";

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * ParseFormatOpts --
 *
 *	Fills opts from the format list: word 0 is the format's name, then
 *	option/value pairs; the last occurrence of an option wins. Options
 *	not given keep the values of DefaultFormatOpts.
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
    const char *values[OPT_COUNT] = {NULL};	/* the value given last */
    int count = 0;
    Tcl_Obj **words = NULL;

    if (SplitList(interp, format, &count, &words) != TCL_OK) {
	return TCL_ERROR;
    }
    for (int p = 1; p < count; p += 2) {
	int index;

	if (Tcl_GetIndexFromObj(interp, words[p], optionNames,
		"format option", 0, &index) != TCL_OK) {
	    return TCL_ERROR;
	}
	if (p + 1 >= count) {
	    return rawError(interp, VUPRAW_OPTION, "No value for option \"",
		    Tcl_GetString(words[p]), "\"", (char *) NULL);
	}
	values[index] = Tcl_GetStringFromObj(words[p + 1], NULL);
    }

    /* Keyword values, in the order they are examined. */
    struct {
	int option;
	const LayoutWords &words;
	const char *before, *after;	/* the message around the value */
	int code;
    } keywords[] = {
	{OPT_BYTEORDER, byteOrderWords, "Invalid byteorder mode \"",
	 "\": Should be Intel or Motorola", 0},
	{OPT_VERBOSE, booleanWords, "invalid verbose mode \"", BOOLEAN_HINT, 0},
	{OPT_USEHEADER, booleanWords, "invalid useheader mode \"",
	 BOOLEAN_HINT, 0},
	{OPT_NOMAP, booleanWords, "invalid nomap mode \"", BOOLEAN_HINT, 0},
	{OPT_SCANORDER, scanOrderWords, "invalid scanline order \"",
	 "\": should be TopDown or BottomUp", 0},
	{OPT_PIXELTYPE, pixelTypeWords, "invalid pixel type \"",
	 "\": should be float, short or byte", 0},
	{OPT_UUENCODE, booleanWords, "invalid uuencode mode \"",
	 BOOLEAN_HINT, 0},
    };
    for (auto &k : keywords) {
	if (values[k.option] == NULL) {
	    continue;
	}
	k.code = layoutCodeOfPrefix(k.words, values[k.option]);
	if (k.code < 0) {
	    return rawError(interp, VUPRAW_OPTION, k.before, values[k.option],
		    k.after, (char *) NULL);
	}
    }

    /* Options not given keep their defaults. */
    const auto given = [&values](int option) { return values[option] != NULL; };

    *opts = DefaultFormatOpts();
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
    opts->byteOrder = given(OPT_BYTEORDER) ? keywords[0].code : opts->byteOrder;
    opts->verbose = given(OPT_VERBOSE) ? keywords[1].code : opts->verbose;
    opts->useHeader = given(OPT_USEHEADER) ? keywords[2].code : opts->useHeader;
    opts->nomap = given(OPT_NOMAP) ? keywords[3].code : opts->nomap;
    opts->scanOrder = given(OPT_SCANORDER) ? keywords[4].code : opts->scanOrder;
    opts->pixelType = given(OPT_PIXELTYPE) ? keywords[5].code : opts->pixelType;
    opts->uuencode = given(OPT_UUENCODE) ? keywords[6].code : opts->uuencode;
    return TCL_OK;
}

/*
 *----------------------------------------------------------------------
 *
 * DefaultFormatOpts --
 *
 *	The options of a format list that gives none: 128 x 128 grey bytes
 *	in the host's byte order, top row first, behind a header; no range,
 *	gamma 1.0, mapped, quiet, string data in base64.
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
    return opts;
}
