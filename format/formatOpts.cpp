/*
 * formatOpts.cpp --
 *
 *	Parsing of the format options: defaults, unique abbreviations of the
 *	option names, and keyword values matched by prefix.
 */

#include "formatOpts.h"
#include "byteOrder.h"
#include "../handler/tkvupStubs.h"

#include <stdlib.h>
#include <string.h>

enum {
    OPT_VERBOSE, OPT_WIDTH, OPT_HEIGHT, OPT_NCHAN, OPT_BYTEORDER,
    OPT_SCANORDER, OPT_PIXELTYPE, OPT_MIN, OPT_MAX, OPT_GAMMA,
    OPT_USEHEADER, OPT_NOMAP, OPT_UUENCODE, OPT_COUNT
};

const char *const rawOptions[] = {
    "-verbose", "-width", "-height", "-nchan", "-byteorder", "-scanorder",
    "-pixeltype", "-min", "-max", "-gamma", "-useheader", "-nomap",
    "-uuencode", NULL
};

namespace {

/* A keyword candidate and the code it sets. */
struct Keyword {
    const char *word;
    int code;
};

constexpr Keyword byteOrderWords[] = {{"Intel", 0}, {"Motorola", 1}};
constexpr Keyword scanOrderWords[] = {{"TopDown", 1}, {"BottomUp", 0}};
constexpr Keyword pixelTypeWords[] = {{"float", 0}, {"short", 1}, {"byte", 2}};
constexpr Keyword booleanWords[] = {
    {"1", 1}, {"true", 1}, {"on", 1}, {"0", 0}, {"false", 0}, {"off", 0}
};

/*
 * matchKeyword --
 *	The code of the first candidate of which value is a prefix (the
 *	empty value included), or -1 when none is.
 */

int
matchKeyword(const char *value, const Keyword *words, size_t nWords)
{
    size_t len = strlen(value);

    for (size_t i = 0; i < nWords; i++) {
	if (len <= strlen(words[i].word)
		&& strncmp(value, words[i].word, len) == 0) {
	    return words[i].code;
	}
    }
    return -1;
}

constexpr const char *BOOLEAN_HINT =
	"\": should be 1 or 0, on or off, true or false";

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * ParseFormatOpts --
 *
 *	Fills opts from the format list: word 0 is the format's name, then
 *	option/value pairs; the last occurrence of an option wins.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with the first bad item's message appended to
 *	the interpreter result (nothing is cleared first).
 *
 *----------------------------------------------------------------------
 */

int
ParseFormatOpts(Tcl_Interp *interp, Tcl_Obj *format, FormatOpts *opts)
{
    const char *values[OPT_COUNT] = {
	"0", "128", "128", "1", hostByteOrderName(), "TopDown", "byte",
	"0.0", "0.0", "1.0", "1", "0", "1"
    };
    int count = 0;
    Tcl_Obj **words = NULL;

    if (SplitList(interp, format, &count, &words) != TCL_OK) {
	return TCL_ERROR;
    }
    for (int p = 1; p < count; p += 2) {
	int index;

	if (Tcl_GetIndexFromObj(interp, words[p], rawOptions, "format option",
		0, &index) != TCL_OK) {
	    return TCL_ERROR;
	}
	if (p + 1 >= count) {
	    Tcl_AppendResult(interp, "No value for option \"",
		    Tcl_GetString(words[p]), "\"", (char *) NULL);
	    return TCL_ERROR;
	}
	values[index] = Tcl_GetStringFromObj(words[p + 1], NULL);
    }

    opts->width = atoi(values[OPT_WIDTH]);
    opts->height = atoi(values[OPT_HEIGHT]);
    opts->nchan = atoi(values[OPT_NCHAN]);
    opts->minVal = (float) atof(values[OPT_MIN]);
    opts->maxVal = (float) atof(values[OPT_MAX]);
    opts->gamma = (float) atof(values[OPT_GAMMA]);

    /* Keyword values, in the order they are examined. */
    struct {
	int option;
	const Keyword *words;
	size_t nWords;
	const char *before, *after;	/* the message around the value */
	int code;
    } keywords[] = {
	{OPT_BYTEORDER, byteOrderWords, 2, "Invalid byteorder mode \"",
	 "\": Should be Intel or Motorola", 0},
	{OPT_VERBOSE, booleanWords, 6, "invalid verbose mode \"", BOOLEAN_HINT, 0},
	{OPT_USEHEADER, booleanWords, 6, "invalid useheader mode \"",
	 BOOLEAN_HINT, 0},
	{OPT_NOMAP, booleanWords, 6, "invalid nomap mode \"", BOOLEAN_HINT, 0},
	{OPT_SCANORDER, scanOrderWords, 2, "invalid scanline order \"",
	 "\": should be TopDown or BottomUp", 0},
	{OPT_PIXELTYPE, pixelTypeWords, 3, "invalid pixel type \"",
	 "\": should be float, short or byte", 0},
	{OPT_UUENCODE, booleanWords, 6, "invalid uuencode mode \"",
	 BOOLEAN_HINT, 0},
    };
    for (auto &k : keywords) {
	k.code = matchKeyword(values[k.option], k.words, k.nWords);
	if (k.code < 0) {
	    Tcl_AppendResult(interp, k.before, values[k.option], k.after,
		    (char *) NULL);
	    return TCL_ERROR;
	}
    }
    opts->byteOrder = keywords[0].code;
    opts->verbose = keywords[1].code != 0;
    opts->useHeader = keywords[2].code != 0;
    opts->nomap = keywords[3].code != 0;
    opts->scanOrder = keywords[4].code;
    opts->pixelType = keywords[5].code;
    opts->uuencode = keywords[6].code != 0;
    return TCL_OK;
}
