/*
 * base64.cpp --
 *
 *	String data of the "vup::base" streams: standard base64 (RFC 4648),
 *	decoded and encoded on the fly so no second copy of the data is made.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "baseInternal.h"

#include <array>
#include <climits>
#include <string.h>

namespace {

constexpr char encodeTable[] =
	"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr unsigned char SKIP = 64;	/* white space: ignored */
constexpr unsigned char STOP = 65;	/* anything else ends the data */

/* Value of each character: 0..63, SKIP or STOP. */
constexpr std::array<unsigned char, 256> decodeTable = [] {
    std::array<unsigned char, 256> t{};

    for (auto &v : t) {
	v = STOP;
    }
    for (int i = 0; i < 64; i++) {
	t[(unsigned char) encodeTable[i]] = (unsigned char) i;
    }
    for (unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f'}) {
	t[c] = SKIP;
    }
    return t;
}();

/*
 * Pending bytes live in handle->bits: the count in bits 16..17, the bytes
 * in bits 8..15 (first) and 0..7 (second).
 */

inline int
pendingCount(const DataHandle *h)
{
    return (int) (h->bits >> 16);
}

/*
 * Decodes the next group of up to four characters, skipping white space.
 * Stores 0 to 3 bytes in out and returns their number; at the end of the
 * data the handle's length becomes 0.
 */

int
decodeGroup(DataHandle *h, unsigned char out[3])
{
    const unsigned char *p = (const unsigned char *) h->source;
    const unsigned char *end = p + h->length;
    uint32_t acc = 0;
    int n = 0;

    while (n < 4 && p < end) {
	unsigned char v = decodeTable[*p];

	if (v == SKIP) {
	    p++;
	    continue;
	}
	if (v == STOP) {
	    end = p;
	    break;
	}
	acc = (acc << 6) | v;
	n++;
	p++;
    }
    h->source = (void *) p;
    h->length = (int32_t) (end - p);
    if (n < 4) {
	h->length = 0;			/* a short group is the last one */
    }
    switch (n) {
    case 4:
	out[0] = (unsigned char) (acc >> 16);
	out[1] = (unsigned char) (acc >> 8);
	out[2] = (unsigned char) acc;
	return 3;
    case 3:
	out[0] = (unsigned char) (acc >> 10);
	out[1] = (unsigned char) (acc >> 2);
	return 2;
    case 2:
	out[0] = (unsigned char) (acc >> 4);
	return 1;
    default:
	return 0;
    }
}

} // namespace

/*
 * VupReadMemory --
 *	Bytes as they stand (MODE_BYTES): the handle moves past those copied.
 */

int
VupReadMemory(DataHandle *handle, unsigned char *dest, int count)
{
    int n = handle->length < count ? handle->length : count;

    if (n <= 0) {
	return 0;
    }
    memcpy(dest, handle->source, (size_t) n);
    handle->source = (unsigned char *) handle->source + n;
    handle->length -= n;
    return n;
}

/*
 * VupReadStringLines --
 *	ReadLines over memory (a search, one copy) or base64 text (decoded a
 *	byte at a time, so the handle stops right after the last newline).
 */

int
VupReadStringLines(DataHandle *handle, char *dest, int max, int count)
{
    int n = 0;

    if (handle->mode == MODE_BYTES) {
	const char *src = (const char *) handle->source;
	int avail = handle->length < max ? handle->length : max;

	while (n < avail && count > 0) {
	    count -= src[n++] == '\n';
	}
	return VupReadMemory(handle, (unsigned char *) dest, n);
    }
    while (n < max && count > 0
	    && VupDecodeBase64(handle, (unsigned char *) dest + n, 1) == 1) {
	count -= dest[n++] == '\n';
    }
    return n;
}

/*
 * VupStringBytesLeft --
 *	What a memory handle still holds; for base64 text an upper bound:
 *	three bytes per four characters left, a partial group, and what a
 *	previous call decoded and kept.
 */

int64_t
VupStringBytesLeft(const DataHandle *handle)
{
    if (handle->mode == MODE_BYTES) {
	return handle->length > 0 ? handle->length : 0;
    }
    return (handle->length > 0 ? (int64_t) handle->length / 4 * 3 + 3 : 0)
	    + (int64_t) (handle->bits >> 16);
}

/*
 *----------------------------------------------------------------------
 *
 * VupInitStringReader --
 *
 *	Sets up a handle over string data. Data whose first byte is rawChar
 *	is read as the bytes stand; any other data is decoded as base64.
 *
 * Results:
 *	TCL_OK; TCL_ERROR, with an empty handle, when the data are to be
 *	read as bytes but have none (Tcl 9: a character above U+00FF), or
 *	are longer than a handle's 32-bit count.
 *
 *----------------------------------------------------------------------
 */

int
VupInitStringReader(Tcl_Obj *dataObj, int rawChar, DataHandle *handle)
{
    Tcl_Size length = 0;
    unsigned char *bytes;

    handle->priv = NULL;
    handle->bits = 0;
    handle->source = NULL;
    handle->length = 0;
    handle->mode = MODE_BYTES;

    /* Text is read as text: a byte array is only made when one is due.
     * The type goes by its name: Tcl 9 does not register it by name. */
    if (dataObj->typePtr != NULL
	    && strcmp(dataObj->typePtr->name, "bytearray") == 0) {
	bytes = Tcl_GetByteArrayFromObj(dataObj, &length);
    } else {
	bytes = (unsigned char *) Tcl_GetStringFromObj(dataObj, &length);
	if (length > 0 && bytes[0] == (unsigned char) rawChar) {
	    bytes = Tcl_GetByteArrayFromObj(dataObj, &length);
	}
    }
    if (bytes == NULL || length > INT32_MAX) {
	return TCL_ERROR;
    }
    handle->source = bytes;
    handle->length = (int32_t) length;
    if (length > 0 && bytes[0] == (unsigned char) rawChar) {
	handle->mode = MODE_BYTES;
    } else {
	handle->mode = MODE_STRING_READ;
    }
    return TCL_OK;
}

/*
 * Sixteen bytes as one vector (GCC and Clang build it for SSE2, NEON, or
 * plain words), so the check of base64 text runs at memory speed.
 */
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

/*
 * base64TextBytes, base64TextByte --
 *	Whether each byte may stand in base64 text (all ones) or not (zero):
 *	the alphabet, the padding "=", and white space.
 */

static inline Bytes16
base64TextBytes(Bytes16 c)
{
    return (Bytes16) (((Bytes16) (c - 'A') < 26) | ((Bytes16) (c - 'a') < 26)
	    | ((Bytes16) (c - '0') < 10) | ((Bytes16) (c - '\t') < 5)
	    | (c == '+') | (c == '/') | (c == '=') | (c == ' '));
}

static inline bool
base64TextByte(unsigned char c)
{
    return decodeTable[c] != STOP || c == '=';
}

/*
 *----------------------------------------------------------------------
 *
 * VupBase64Flaw --
 *
 *	Finds the first byte of a fresh base64 handle's text that base64
 *	text cannot hold: 64 bytes at a time while they are clean, then
 *	byte by byte.
 *
 * Results:
 *	Its place from the start of the text, or -1 when there is none or
 *	the handle is no base64 reader.
 *
 *----------------------------------------------------------------------
 */

int64_t
VupBase64Flaw(const DataHandle *handle)
{
    enum { BLOCK = 64 };
    const unsigned char *text = (const unsigned char *) handle->source;
    const int64_t length = handle->length;
    int64_t at = 0;

    if (handle->mode != MODE_STRING_READ || text == NULL) {
	return -1;
    }
    for (; at + BLOCK <= length; at += BLOCK) {
	Bytes16 clean = ~(Bytes16) {0};
	uint64_t half[2];

	for (int i = 0; i < BLOCK; i += 16) {
	    Bytes16 c;

	    memcpy(&c, text + at + i, sizeof(c));
	    clean &= base64TextBytes(c);
	}
	memcpy(half, &clean, sizeof(half));
	if ((half[0] & half[1]) != ~(uint64_t) 0) {
	    break;
	}
    }
    for (; at < length; at++) {
	if (!base64TextByte(text[at])) {
	    return at;
	}
    }
    return -1;
}

/*
 *----------------------------------------------------------------------
 *
 * VupDecodeBase64 --
 *
 *	Delivers up to count decoded bytes. Whole groups without white space
 *	take a fast path; anything else goes group by group.
 *
 * Results:
 *	The number of bytes delivered.
 *
 *----------------------------------------------------------------------
 */

int
VupDecodeBase64(DataHandle *h, unsigned char *dest, int count)
{
    int n = 0;

    /* Bytes left over from the group a previous call decoded. */
    while (n < count && pendingCount(h) > 0) {
	int left = pendingCount(h);

	dest[n++] = (unsigned char) (left == 2 ? h->bits >> 8 : h->bits);
	h->bits = ((uint32_t) (left - 1) << 16) | (h->bits & 0xFF);
    }

    while (n < count && h->length > 0) {
	const unsigned char *p = (const unsigned char *) h->source;

	/* Fast path: clean groups straight into dest. */
	while (count - n >= 3 && h->length >= 4) {
	    unsigned a = decodeTable[p[0]], b = decodeTable[p[1]];
	    unsigned c = decodeTable[p[2]], d = decodeTable[p[3]];

	    if ((a | b | c | d) >= 64) {
		break;
	    }
	    uint32_t acc = (a << 18) | (b << 12) | (c << 6) | d;

	    dest[n] = (unsigned char) (acc >> 16);
	    dest[n + 1] = (unsigned char) (acc >> 8);
	    dest[n + 2] = (unsigned char) acc;
	    n += 3;
	    p += 4;
	    h->length -= 4;
	}
	h->source = (void *) p;
	if (n >= count || h->length <= 0) {
	    break;
	}

	/* Slow path: one group, white space and the end of data. */
	unsigned char out[3];
	int got = decodeGroup(h, out);
	int i = 0;

	while (i < got && n < count) {
	    dest[n++] = out[i++];
	}
	if (i < got) {
	    int left = got - i;

	    h->bits = ((uint32_t) left << 16)
		    | (left == 2 ? ((uint32_t) out[i] << 8) | out[i + 1]
		    : out[i]);
	}
    }
    return n;
}

/*
 *----------------------------------------------------------------------
 *
 * VupInitStringWriter, VupEncodeBase64, VupEndBase64 --
 *
 *	Base64 output into a Tcl_DString, one line without breaks. Up to two
 *	bytes wait in the handle for the next call; MODE_END writes them with
 *	padding.
 *
 *----------------------------------------------------------------------
 */

int
VupInitStringWriter(Tcl_DString *dString, DataHandle *handle)
{
    handle->priv = dString;
    handle->source = NULL;
    handle->bits = 0;
    handle->mode = MODE_STRING_WRITE;
    handle->length = 0;
    return TCL_OK;
}

/* Grows the string by extra characters (doubling) and returns their place;
 * NULL past the longest string this Tcl holds. */
static char *
growDString(Tcl_DString *ds, size_t extra)
{
    const size_t most = (size_t) TCL_SIZE_MAX - 1;
    size_t old = (size_t) Tcl_DStringLength(ds);
    size_t want = old + extra;

    if (want > most) {
	return NULL;
    }
    if (want >= (size_t) ds->spaceAvl) {
	size_t cap = want <= most / 2 ? want * 2 : most;

	Tcl_DStringSetLength(ds, (Tcl_Size) cap);
    }
    Tcl_DStringSetLength(ds, (Tcl_Size) want);
    return Tcl_DStringValue(ds) + old;
}

static inline void
encodeGroup(uint32_t acc, char *out)
{
    out[0] = encodeTable[(acc >> 18) & 63];
    out[1] = encodeTable[(acc >> 12) & 63];
    out[2] = encodeTable[(acc >> 6) & 63];
    out[3] = encodeTable[acc & 63];
}

int
VupEncodeBase64(DataHandle *h, const unsigned char *src, int count)
{
    Tcl_DString *ds = (Tcl_DString *) h->priv;
    int pending = pendingCount(h);
    size_t total = (size_t) pending + (size_t) count;
    char *out = growDString(ds, total / 3 * 4);
    int i = 0;

    if (out == NULL) {
	return 0;
    }

    /* Complete the group begun by the previous call. */
    if (pending > 0 && total >= 3) {
	uint32_t acc = pending == 2 ? ((h->bits & 0xFFFF) << 8) | src[0]
		: ((h->bits & 0xFF) << 16) | ((uint32_t) src[0] << 8) | src[1];

	encodeGroup(acc, out);
	out += 4;
	i = 3 - pending;
	pending = 0;
	h->bits = 0;
    }
    for (; pending == 0 && count - i >= 3; i += 3) {
	encodeGroup(((uint32_t) src[i] << 16) | ((uint32_t) src[i + 1] << 8)
		| src[i + 2], out);
	out += 4;
    }

    /* Keep what does not fill a group. */
    while (i < count) {
	pending = pendingCount(h);
	h->bits = ((uint32_t) (pending + 1) << 16)
		| ((h->bits & 0xFF) << 8) | src[i++];
    }
    return count;
}

void
VupEndBase64(DataHandle *h)
{
    Tcl_DString *ds = (Tcl_DString *) h->priv;
    int pending = pendingCount(h);

    if (pending == 0) {
	return;
    }
    char *out = growDString(ds, 4);

    if (out != NULL) {
	uint32_t acc = pending == 2 ? (h->bits & 0xFFFF) << 8
		: (h->bits & 0xFF) << 16;

	encodeGroup(acc, out);
	out[3] = '=';
	if (pending == 1) {
	    out[2] = '=';
	}
    }
    h->bits = 0;
}
