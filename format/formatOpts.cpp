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

template <size_t N>
int
matchKeyword(const char *value, const Keyword (&words)[N])
{
    size_t len = strlen(value);

    for (const Keyword &k : words) {
	if (len <= strlen(k.word) && strncmp(value, k.word, len) == 0) {
	    return k.code;
	}
    }
    return -1;
}

/*
 * booleanOption --
 *	Sets *field from a boolean word, or appends "invalid NAME mode ..."
 *	and returns false.
 */

bool
booleanOption(Tcl_Interp *interp, const char *value, const char *name,
	bool *field)
{
    int code = matchKeyword(value, booleanWords);

    if (code < 0) {
	Tcl_AppendResult(interp, "invalid ", name, " mode \"", value,
		"\": should be 1 or 0, on or off, true or false", (char *) NULL);
	return false;
    }
    *field = code != 0;
    return true;
}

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

    int code = matchKeyword(values[OPT_BYTEORDER], byteOrderWords);

    if (code < 0) {
	Tcl_AppendResult(interp, "Invalid byteorder mode \"",
		values[OPT_BYTEORDER], "\": Should be ", "Intel", " or ",
		"Motorola", (char *) NULL);
	return TCL_ERROR;
    }
    opts->byteOrder = code;
    if (!booleanOption(interp, values[OPT_VERBOSE], "verbose", &opts->verbose)
	    || !booleanOption(interp, values[OPT_USEHEADER], "useheader",
		    &opts->useHeader)
	    || !booleanOption(interp, values[OPT_NOMAP], "nomap",
		    &opts->nomap)) {
	return TCL_ERROR;
    }
    code = matchKeyword(values[OPT_SCANORDER], scanOrderWords);
    if (code < 0) {
	Tcl_AppendResult(interp, "invalid scanline order \"",
		values[OPT_SCANORDER], "\": should be TopDown or BottomUp",
		(char *) NULL);
	return TCL_ERROR;
    }
    opts->scanOrder = code;
    code = matchKeyword(values[OPT_PIXELTYPE], pixelTypeWords);
    if (code < 0) {
	Tcl_AppendResult(interp, "invalid pixel type \"",
		values[OPT_PIXELTYPE], "\": should be float, short or byte",
		(char *) NULL);
	return TCL_ERROR;
    }
    opts->pixelType = code;
    if (!booleanOption(interp, values[OPT_UUENCODE], "uuencode",
	    &opts->uuencode)) {
	return TCL_ERROR;
    }
    return TCL_OK;
}
