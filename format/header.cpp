/*
 * header.cpp --
 *
 *	The raw header: seven lines "Magic=RAW", "Width=", "Height=",
 *	"NumChan=", "ByteOrder=", "ScanOrder=", "PixelType=". Read as one
 *	block that ends with the seventh newline, so the handle is left at
 *	the first sample byte; written by the writer in the same order.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "header.h"
#include "errors.h"
#include "layoutWords.h"
#include "../binding/baseCalls.h"

#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace {

enum { HEADER_LINES = 7, HEADER_LINE_SIZE = 100 };

/*
 * The header as read: up to seven lines of at most 100 bytes each with
 * its newline, so a header that is one cannot be cut short.
 */
struct HeaderBlock {
    char bytes[HEADER_LINES * HEADER_LINE_SIZE];	/* what was read */
    int length;		/* bytes in it */
    int next;		/* where the next line starts */
};

/*
 * appendQuote --
 *	Appends the n bytes at bytes to msg as text: ASCII as it stands, NUL
 *	and every byte from 0x80 up as \xNN. Tcl never reads a byte past the
 *	n (it would to finish a UTF-8 sequence cut short), and a NUL does not
 *	end the message.
 */

void
appendQuote(Tcl_Obj *msg, const char *bytes, int n)
{
    int plain = 0;		/* ASCII bytes not yet appended */

    for (int i = 0; i < n; i++) {
	const unsigned char b = (unsigned char) bytes[i];

	if (b != 0 && b < 0x80) {
	    plain++;
	    continue;
	}

	char escape[8];

	Tcl_AppendToObj(msg, bytes + i - plain, plain);
	plain = 0;
	snprintf(escape, sizeof(escape), "\\x%02x", b);
	Tcl_AppendToObj(msg, escape, 4);
    }
    Tcl_AppendToObj(msg, bytes + n - plain, plain);
}

/*
 *----------------------------------------------------------------------
 *
 * readHeaderLine --
 *
 *	Takes the next line (at most 99 characters and its newline) of the
 *	block into line, as a NUL-terminated string without the newline.
 *
 * Results:
 *	1 when a whole line was there; 0 otherwise, with "RAW handler: Error
 *	reading header line (...)" quoting what was there (at most 100
 *	bytes, see appendQuote) appended.
 *
 *----------------------------------------------------------------------
 */

int
readHeaderLine(Tcl_Interp *interp, HeaderBlock *block,
	char line[HEADER_LINE_SIZE])
{
    const char *start = block->bytes + block->next;
    int avail = block->length - block->next;
    int limit = avail < HEADER_LINE_SIZE ? avail : HEADER_LINE_SIZE;
    const char *end = (const char *) memchr(start, '\n', (size_t) limit);

    if (end != NULL) {
	int stored = (int) (end - start);

	memcpy(line, start, (size_t) stored);
	line[stored] = '\0';
	block->next += stored + 1;
	return 1;
    }

    Tcl_Obj *msg = Tcl_NewStringObj("RAW handler: Error reading header line (",
	    -1);

    appendQuote(msg, start, limit);
    Tcl_AppendToObj(msg, ")\n", 2);
    rawErrorObj(interp, VUPRAW_HEADER, msg);
    return 0;
}

/*
 * fieldText --
 *	What follows "Name=" at the start of line, or NULL when the line
 *	does not begin so.
 */

const char *
fieldText(const char *line, const char *name)
{
    size_t n = strlen(name);

    return strncmp(line, name, n) == 0 && line[n] == '=' ? line + n + 1
	    : NULL;
}

/*
 * headerNumber --
 *	Reads the next line "Name=N": N after optional white space and sign,
 *	in decimal digits, anything after them ignored (as sscanf's %lld
 *	takes it). Values outside 32 bits count as refused values. Returns 1
 *	(value stored), 0 (line unreadable) or -1 (value refused by check).
 */

int
headerNumber(Tcl_Interp *interp, HeaderBlock *block, const char *name,
	bool (*check)(long long), int32_t *value)
{
    char line[HEADER_LINE_SIZE];

    if (!readHeaderLine(interp, block, line)) {
	return 0;
    }

    const char *text = fieldText(line, name);
    char *end = NULL;
    long long v = text != NULL ? strtoll(text, &end, 10) : 0;

    if (text == NULL || end == text) {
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
 *	Reads the next line "Name=word": the word after optional white space,
 *	up to the next white space (as sscanf's %s takes it), looked up
 *	exactly. Returns 1 (code stored), 0 (line unreadable) or -1 (unknown
 *	word).
 */

int
headerWord(Tcl_Interp *interp, HeaderBlock *block, const char *name,
	const LayoutWords *words, int32_t *code)
{
    char line[HEADER_LINE_SIZE];
    char word[HEADER_LINE_SIZE];
    int n = 0;

    if (!readHeaderLine(interp, block, line)) {
	return 0;
    }

    const char *text = fieldText(line, name);

    if (text == NULL) {
	return 0;
    }
    while (isspace((unsigned char) *text)) {
	text++;
    }
    while (text[n] != '\0' && !isspace((unsigned char) text[n])) {
	word[n] = text[n];
	n++;
    }
    word[n] = '\0';
    if (n == 0) {
	return 0;
    }

    int found = layoutCodeOfWord(*words, word);

    if (found < 0) {
	return -1;
    }
    *code = found;
    return 1;
}

/*
 * lineCutShort --
 *	Whether the block's next line has no newline because the bytes read
 *	ended before it (not because it is longer than a line may be).
 */

bool
lineCutShort(const HeaderBlock *block)
{
    const int avail = block->length - block->next;

    return avail < HEADER_LINE_SIZE
	    && block->length < (int) sizeof(block->bytes)
	    && memchr(block->bytes + block->next, '\n', (size_t) avail) == NULL;
}

/* The magic word is the only one of its line. */
constexpr LayoutWord MAGIC_LIST[] = {{"RAW", 0}};
constexpr LayoutWords magicWords = {MAGIC_LIST, 1};

bool positive(long long v) { return v > 0; }
bool channelCount(long long v) { return v == 1 || v == 3 || v == 4; }

/* One header line: a number with its check, or a word from a list. */
struct HeaderField {
    const char *name;		/* the word before "=" */
    int32_t *value;
    bool (*check)(long long);	/* a number's test, or NULL */
    const LayoutWords *words;	/* a word's candidates, or NULL */
    const char *must;		/* what a refused value must be, or NULL:
				 * one of the words */
};

/*
 * readHeader --
 *	Reads the seven lines from the stream and checks them into desc.
 *	Returns true when all were accepted; otherwise the first failure's
 *	message is appended, or, where the stream failed before the seventh
 *	line, *readError is its errno code and nothing is appended.
 */

bool
readHeader(Tcl_Interp *interp, DataHandle *stream, RawImage *desc,
	int *readError)
{
    HeaderBlock block;

    block.length = ReadLines(stream, block.bytes, (int) sizeof(block.bytes),
	    HEADER_LINES);
    block.next = 0;
    *readError = 0;

    int32_t magic = 0;
    const HeaderField fields[] = {
	{"Magic", &magic, NULL, &magicWords,
	 "Must be \"RAW\"\n"},
	{"Width", &desc->width, positive, NULL,
	 "Must be greater than zero\n"},
	{"Height", &desc->height, positive, NULL,
	 "Must be greater than zero\n"},
	{"NumChan", &desc->nChans, channelCount, NULL,
	 "Must be 1, 3 or 4\n"},
	{"ByteOrder", &desc->byteOrder, NULL, &byteOrderWords, NULL},
	{"ScanOrder", &desc->scanOrder, NULL, &scanOrderWords, NULL},
	{"PixelType", &desc->pixelType, NULL, &pixelTypeWords, NULL},
    };

    for (const HeaderField &f : fields) {
	/* A line cut short by a failure, not by the end of the data. */
	if (lineCutShort(&block)) {
	    *readError = ReadFailure(stream);
	    if (*readError != 0) {
		return false;
	    }
	}

	int r = f.words != NULL
		? headerWord(interp, &block, f.name, f.words, f.value)
		: headerNumber(interp, &block, f.name, f.check, f.value);

	if (r == 0) {
	    rawError(interp, VUPRAW_HEADER, "Unable to parse header field ",
		    f.name, "\n", (char *) NULL);
	    return false;
	}
	if (r < 0) {
	    std::string must = f.must != NULL ? f.must
		    : "Must be " + layoutWordList(*f.words, ",") + "\n";

	    rawError(interp, VUPRAW_HEADER, "Invalid value for header field ",
		    f.name, ":", must.c_str(), (char *) NULL);
	    return false;
	}
    }
    return true;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * MatchHeader --
 *
 *	CommonMatch, telling a failed read of the header from a refused one.
 *
 * Results:
 *	As CommonMatch; *readError is the errno code of a read that failed
 *	before the seventh line (0 with the answer 0: the header is refused,
 *	its messages appended; nonzero: nothing appended).
 *
 * Side effects:
 *	As CommonMatch.
 *
 *----------------------------------------------------------------------
 */

int
MatchHeader(Tcl_Interp *interp, DataHandle *handle, const FormatOpts *opts,
	RawImage *img, int *readError)
{
    RawImage desc;

    *readError = 0;
    memset(&desc, 0, sizeof(desc));
    if (opts->useHeader) {
	if (!readHeader(interp, handle, &desc, readError)) {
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
 * CommonMatch --
 *
 *	Decides whether the data at the handle is raw data and describes it:
 *	from the header, or from the options with -useheader off.
 *
 * Results:
 *	1 when the data is taken to be raw data; 0 when the header is
 *	refused, with its messages appended, or its read failed.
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
    int readError;

    return MatchHeader(interp, handle, opts, img, &readError);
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

