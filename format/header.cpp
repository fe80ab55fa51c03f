/*
 * header.cpp --
 *
 *	The raw header: seven lines "Magic=RAW", "Width=", "Height=",
 *	"NumChan=", "ByteOrder=", "ScanOrder=", "PixelType=". Read one byte at
 *	a time so the handle is left at the first sample byte; written by the
 *	writer in the same order.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "header.h"
#include "errors.h"
#include "layoutWords.h"
#include "../binding/baseCalls.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

namespace {

/*
 *----------------------------------------------------------------------
 *
 * readHeaderLine --
 *
 *	Reads one line (at most 99 characters and its newline) into line, as
 *	a NUL-terminated string without the newline.
 *
 * Results:
 *	1 when a whole line was read; 0 otherwise, with "RAW handler: Error
 *	reading header line (...)" quoting what was read appended.
 *
 *----------------------------------------------------------------------
 */

enum { HEADER_LINE_SIZE = 100 };

int
readHeaderLine(Tcl_Interp *interp, DataHandle *handle,
	char line[HEADER_LINE_SIZE])
{
    int stored = 0;
    char c;

    while (ReadBytes(handle, &c, 1) == 1) {
	if (stored >= HEADER_LINE_SIZE) {
	    break;
	}
	if (c == '\n') {
	    line[stored] = '\0';
	    return 1;
	}
	line[stored++] = c;
    }

    /* The quote may hold NULs of the data: append it by length. */
    Tcl_Obj *msg = Tcl_NewStringObj("RAW handler: Error reading header line (",
	    -1);

    Tcl_AppendToObj(msg, line, stored);
    Tcl_AppendToObj(msg, ")\n", 2);
    rawErrorObj(interp, VUPRAW_HEADER, msg);
    return 0;
}

/*
 * headerNumber --
 *	Reads a number from the next line with fmt ("Name=%lld"). Values
 *	outside 32 bits count as refused values. Returns 1 (value stored), 0
 *	(line unreadable) or -1 (value refused by check).
 */

int
headerNumber(Tcl_Interp *interp, DataHandle *handle, const char *fmt,
	bool (*check)(long long), int32_t *value)
{
    char line[HEADER_LINE_SIZE];
    long long v;

    if (!readHeaderLine(interp, handle, line) || sscanf(line, fmt, &v) != 1) {
	return 0;
    }
    if (v < INT32_MIN || v > INT32_MAX || !check(v)) {
	return -1;
    }
    *value = (int32_t) v;
    return 1;
}

/*
 * headerWord --
 *	Reads a word from the next line with fmt ("Name=%99s") and looks it
 *	up exactly. Returns 1 (code stored), 0 (line unreadable) or -1
 *	(unknown word).
 */

int
headerWord(Tcl_Interp *interp, DataHandle *handle, const char *fmt,
	const LayoutWords *words, int32_t *code)
{
    char line[HEADER_LINE_SIZE];
    char word[HEADER_LINE_SIZE];

    if (!readHeaderLine(interp, handle, line)
	    || sscanf(line, fmt, word) != 1) {
	return 0;
    }

    int found = layoutCodeOfWord(*words, word);

    if (found < 0) {
	return -1;
    }
    *code = found;
    return 1;
}

/* The magic word is the only one of its line. */
constexpr LayoutWord MAGIC_LIST[] = {{"RAW", 0}};
constexpr LayoutWords magicWords = {MAGIC_LIST, 1};

bool positive(long long v) { return v > 0; }
bool oneOrThree(long long v) { return v == 1 || v == 3; }

/* One header line: a number with its check, or a word from a list. */
struct HeaderField {
    const char *name;
    const char *scan;		/* its sscanf format */
    int32_t *value;
    bool (*check)(long long);	/* a number's test, or NULL */
    const LayoutWords *words;	/* a word's candidates, or NULL */
    const char *must;		/* what a refused value must be */
};

/*
 * readHeader --
 *	Reads and checks the seven lines into desc. Returns true when all
 *	were accepted; otherwise the first failure's message is appended.
 */

bool
readHeader(Tcl_Interp *interp, DataHandle *handle, RawImage *desc)
{
    int32_t magic = 0;
    const HeaderField fields[] = {
	{"Magic", "Magic=%99s", &magic, NULL, &magicWords,
	 "Must be \"RAW\"\n"},
	{"Width", "Width=%lld", &desc->width, positive, NULL,
	 "Must be greater than zero\n"},
	{"Height", "Height=%lld", &desc->height, positive, NULL,
	 "Must be greater than zero\n"},
	{"NumChan", "NumChan=%lld", &desc->nChans, oneOrThree, NULL,
	 "Must be 1 or 3\n"},
	{"ByteOrder", "ByteOrder=%99s", &desc->byteOrder, NULL, &byteOrderWords,
	 "Must be Intel or Motorola\n"},
	{"ScanOrder", "ScanOrder=%99s", &desc->scanOrder, NULL, &scanOrderWords,
	 "Must be TopDown or BottomUp\n"},
	{"PixelType", "PixelType=%99s", &desc->pixelType, NULL, &pixelTypeWords,
	 "Must be float,short or byte\n"},
    };

    for (const HeaderField &f : fields) {
	int r = f.words != NULL
		? headerWord(interp, handle, f.scan, f.words, f.value)
		: headerNumber(interp, handle, f.scan, f.check, f.value);

	if (r == 0) {
	    rawError(interp, VUPRAW_HEADER, "Unable to parse header field ",
		    f.name, "\n", (char *) NULL);
	    return false;
	}
	if (r < 0) {
	    rawError(interp, VUPRAW_HEADER, "Invalid value for header field ",
		    f.name, ":", f.must, (char *) NULL);
	    return false;
	}
    }
    return true;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * CommonMatch --
 *
 *	Decides whether the data at the handle is raw data and describes it:
 *	from the header, or from the options with -useheader off.
 *
 * Results:
 *	1 when the data is taken to be raw data; 0 when the header is
 *	refused, with its messages appended.
 *
 * Side effects:
 *	Consumes the header from the handle. On 1 fills img; on 0 leaves it.
 *
 *----------------------------------------------------------------------
 */

int
CommonMatch(Tcl_Interp *interp, DataHandle *handle, const FormatOpts *opts,
	RawImage *img)
{
    RawImage desc;

    memset(&desc, 0, sizeof(desc));
    if (opts->useHeader) {
	if (!readHeader(interp, handle, &desc)) {
	    return 0;
	}
    } else {
	desc.width = opts->width;
	desc.height = opts->height;
	desc.nChans = opts->nchan;
	desc.pixelType = opts->pixelType;
	desc.scanOrder = opts->scanOrder;
	desc.byteOrder = opts->byteOrder;
    }
    memcpy(desc.magic, "RAW", 4);
    *img = desc;
    return 1;
}

/*
 *----------------------------------------------------------------------
 *
 * WriteHeader --
 *
 *	Writes the seven lines of img; ByteOrder names the host's order,
 *	the order written samples are in.
 *
 * Results:
 *	False when a line was not taken whole.
 *
 *----------------------------------------------------------------------
 */

bool
WriteHeader(DataHandle *handle, const RawImage *img)
{
    char line[256];
    const struct {
	const char *format;	/* the line, with %d or %s */
	const char *word;	/* its word, or NULL for the number */
	int number;
    } lines[] = {
	{"Magic=%s\n", img->magic, 0},
	{"Width=%d\n", NULL, img->width},
	{"Height=%d\n", NULL, img->height},
	{"NumChan=%d\n", NULL, img->nChans},
	{"ByteOrder=%s\n", hostByteOrderName(), 0},
	{"ScanOrder=%s\n", layoutWordOf(scanOrderWords, img->scanOrder,
		"BottomUp"), 0},
	{"PixelType=%s\n", layoutWordOf(pixelTypeWords, img->pixelType,
		"byte"), 0},
    };

    for (const auto &l : lines) {
	int len = l.word != NULL ? snprintf(line, sizeof(line), l.format, l.word)
		: snprintf(line, sizeof(line), l.format, l.number);

	if (WriteBytes(handle, line, len) != len) {
	    return false;
	}
    }
    return true;
}

