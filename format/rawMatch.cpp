/*
 * rawMatch.cpp --
 *
 *	The raw header: seven lines "Magic=RAW", "Width=", "Height=",
 *	"NumChan=", "ByteOrder=", "ScanOrder=", "PixelType=", read one byte at
 *	a time so the handle is left at the first sample byte.
 */

#include "rawMatch.h"
#include "formatOpts.h"
#include "byteOrder.h"
#include "../handler/tkvupStubs.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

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
    Tcl_AppendResult(interp, Tcl_GetString(msg), (char *) NULL);
    Tcl_DecrRefCount(msg);
    return 0;
}

namespace {

/* A header word and the code it stands for. */
struct HeaderWord {
    const char *word;
    int code;
};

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
	const HeaderWord *words, size_t nWords, int32_t *code)
{
    char line[HEADER_LINE_SIZE];
    char word[HEADER_LINE_SIZE];

    if (!readHeaderLine(interp, handle, line)
	    || sscanf(line, fmt, word) != 1) {
	return 0;
    }
    for (size_t i = 0; i < nWords; i++) {
	if (strcmp(word, words[i].word) == 0) {
	    *code = words[i].code;
	    return 1;
	}
    }
    return -1;
}

constexpr HeaderWord magicWords[] = {{"RAW", 0}};
constexpr HeaderWord byteOrderWords[] = {{"Intel", 0}, {"Motorola", 1}};
constexpr HeaderWord scanOrderWords[] = {{"TopDown", 1}, {"BottomUp", 0}};
constexpr HeaderWord pixelTypeWords[] = {
    {"float", 0}, {"short", 1}, {"byte", 2}
};

bool positive(long long v) { return v > 0; }
bool oneOrThree(long long v) { return v == 1 || v == 3; }

/* One header line: a number with its check, or a word from a list. */
struct HeaderField {
    const char *name;
    const char *scan;		/* its sscanf format */
    int32_t *value;
    bool (*check)(long long);
    const HeaderWord *words;
    size_t nWords;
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
	{"Magic", "Magic=%99s", &magic, NULL, magicWords, 1,
	 "Must be \"RAW\"\n"},
	{"Width", "Width=%lld", &desc->width, positive, NULL, 0,
	 "Must be greater than zero\n"},
	{"Height", "Height=%lld", &desc->height, positive, NULL, 0,
	 "Must be greater than zero\n"},
	{"NumChan", "NumChan=%lld", &desc->nChans, oneOrThree, NULL, 0,
	 "Must be 1 or 3\n"},
	{"ByteOrder", "ByteOrder=%99s", &desc->byteOrder, NULL, byteOrderWords,
	 2, "Must be Intel or Motorola\n"},
	{"ScanOrder", "ScanOrder=%99s", &desc->scanOrder, NULL, scanOrderWords,
	 2, "Must be TopDown or BottomUp\n"},
	{"PixelType", "PixelType=%99s", &desc->pixelType, NULL, pixelTypeWords,
	 3, "Must be float,short or byte\n"},
    };

    for (const HeaderField &f : fields) {
	int r = f.words != NULL
		? headerWord(interp, handle, f.scan, f.words, f.nWords, f.value)
		: headerNumber(interp, handle, f.scan, f.check, f.value);

	if (r == 0) {
	    Tcl_AppendResult(interp, "Unable to parse header field ", f.name,
		    "\n", (char *) NULL);
	    return false;
	}
	if (r < 0) {
	    Tcl_AppendResult(interp, "Invalid value for header field ", f.name,
		    ":", f.must, (char *) NULL);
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
 *	Decides whether the data at the handle is raw data and how large the
 *	image is: from the header, or from the options with -useheader off.
 *
 * Results:
 *	1 when the data is taken to be raw data (also when the options are
 *	refused: their message then stays in the result and nothing is
 *	stored); 0 when the header is refused, with its messages appended.
 *
 * Side effects:
 *	Consumes the header from the handle. On 1 (with accepted options)
 *	stores the size, and the description into img when it is not NULL.
 *
 *----------------------------------------------------------------------
 */

int
CommonMatch(Tcl_Interp *interp, DataHandle *handle, Tcl_Obj *format,
	int *widthPtr, int *heightPtr, RawImage *img)
{
    FormatOpts opts;
    RawImage desc;

    if (ParseFormatOpts(interp, format, &opts) != TCL_OK) {
	return 1;
    }
    memset(&desc, 0, sizeof(desc));
    if (opts.useHeader) {
	if (!readHeader(interp, handle, &desc)) {
	    return 0;
	}
    } else {
	desc.width = opts.width;
	desc.height = opts.height;
	desc.nChans = opts.nchan;
	desc.pixelType = opts.pixelType;
	desc.scanOrder = opts.scanOrder;
	desc.byteOrder = opts.byteOrder;
    }
    *widthPtr = desc.width;
    *heightPtr = desc.height;
    if (img != NULL) {
	memcpy(img->magic, "RAW", 4);
	img->nChans = desc.nChans;
	img->width = desc.width;
	img->height = desc.height;
	img->scanOrder = desc.scanOrder;
	img->byteOrder = desc.byteOrder;
	img->pixelType = desc.pixelType;
    }
    return 1;
}

/*
 * initObjHandle --
 *	String data: through the string reader (base64 unless it begins with
 *	"M", the first letter of the header), or its bytes as they stand.
 *	TCL_ERROR when the data, to be read as bytes, have none (a character
 *	above U+00FF under Tcl 9) or too many; appendNotBytes says which.
 */

int
initObjHandle(Tcl_Obj *dataObj, bool uuencode, DataHandle *handle)
{
    if (uuencode) {
	return InitStringReader(dataObj, 'M', handle) == TCL_OK ? TCL_OK
		: TCL_ERROR;
    }
    handle->source = GetObjBytes(dataObj, &handle->length);
    handle->mode = MODE_BYTES;
    return handle->source != NULL ? TCL_OK : TCL_ERROR;
}

/*
 *----------------------------------------------------------------------
 *
 * ChnMatch, ObjMatch --
 *
 *	Tk's match procedures for channels and string data. Tk tries this
 *	format first for data of any format, so a refusal leaves the
 *	interpreter result as it found it. The size starts at 0 x 0: when
 *	refused options make the answer 1 without a size, Tk would otherwise
 *	size the photo from whatever its variables held. String data without
 *	bytes are no raw data; asked for by name, the match takes them so
 *	that the read can say why they cannot be read.
 *
 *----------------------------------------------------------------------
 */

static int
matchLeavingNoTrace(Tcl_Interp *interp, DataHandle *handle, Tcl_Obj *format,
	int *widthPtr, int *heightPtr)
{
    Tcl_InterpState saved = Tcl_SaveInterpState(interp, TCL_OK);

    *widthPtr = 0;
    *heightPtr = 0;
    int answer = CommonMatch(interp, handle, format, widthPtr, heightPtr,
	    NULL);

    if (answer == 0) {
	Tcl_RestoreInterpState(interp, saved);
    } else {
	Tcl_DiscardInterpState(saved);
    }
    return answer;
}

int
ChnMatch(Tcl_Channel chan, const char *, Tcl_Obj *format, int *widthPtr,
	int *heightPtr, Tcl_Interp *interp)
{
    DataHandle handle;

    memset(&handle, 0, sizeof(handle));
    handle.source = chan;
    handle.mode = MODE_CHANNEL;
    return matchLeavingNoTrace(interp, &handle, format, widthPtr, heightPtr);
}

int
ObjMatch(Tcl_Obj *dataObj, Tcl_Obj *format, int *widthPtr, int *heightPtr,
	Tcl_Interp *interp)
{
    FormatOpts opts;
    DataHandle handle;

    *widthPtr = 0;
    *heightPtr = 0;
    if (ParseFormatOpts(interp, format, &opts) != TCL_OK) {
	return 1;
    }
    memset(&handle, 0, sizeof(handle));
    if (initObjHandle(dataObj, opts.uuencode, &handle) != TCL_OK) {
	return format != NULL;
    }
    return matchLeavingNoTrace(interp, &handle, format, widthPtr, heightPtr);
}
