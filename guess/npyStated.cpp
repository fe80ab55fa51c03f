/*
 * npyStated.cpp --
 *
 *	The preamble of a numpy .npy file: "\x93NUMPY", a version, the
 *	length of a text dict and the dict, {'descr': '<u2', 'fortran_order':
 *	False, 'shape': (480, 640, 3), }; the array follows it.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "statedLayout.h"
#include "../format/rawImage.h"

#include <string.h>
#include <string>

namespace {

/* The dict is at most this long (numpy writes a few hundred bytes). */
constexpr size_t MOST_DICT = 65536;

/* The array kinds the format reads: numpy's type string, and its type. */
const struct {
    const char *descr;	/* after the byte-order character */
    int pixelType;
} NPY_TYPES[] = {
    {"u1", TYPE_BYTE}, {"u2", TYPE_SHORT}, {"i2", TYPE_INT16},
    {"i4", TYPE_INT32}, {"u4", TYPE_UINT32}, {"f4", TYPE_FLOAT},
    {"f8", TYPE_FLOAT64},
};

/*
 * valueOf --
 *	Where the value of key ('descr', with its quotes) begins in the
 *	dict, blanks and the colon skipped, or npos.
 */

size_t
valueOf(const std::string &dict, const char *key)
{
    size_t at = dict.find(key);

    if (at == std::string::npos) {
	return at;
    }
    at += strlen(key);
    while (at < dict.size() && (dict[at] == ' ' || dict[at] == ':')) {
	at++;
    }
    return at < dict.size() ? at : std::string::npos;
}

/* The shape's sizes, false when it is not a tuple of up to 4 of them. */
bool
shapeOf(const std::string &dict, int64_t dims[4], int *ndim)
{
    size_t at = valueOf(dict, "'shape'");

    *ndim = 0;
    if (at == std::string::npos || dict[at] != '(') {
	return false;
    }
    for (at++; at < dict.size() && dict[at] != ')'; ) {
	if (dict[at] == ' ' || dict[at] == ',') {
	    at++;
	    continue;
	}
	int64_t v = 0;
	size_t digits = 0;

	while (at < dict.size() && dict[at] >= '0' && dict[at] <= '9'
		&& digits < 12) {
	    v = v * 10 + (dict[at++] - '0');
	    digits++;
	}
	if (digits == 0 || digits == 12 || *ndim == 4) {
	    return false;
	}
	dims[(*ndim)++] = v;
    }
    return at < dict.size() && *ndim >= 2;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * NpyStated --
 *
 *	Reads a .npy preamble of version 1, 2 or 3: arrays of shape (H, W),
 *	(H, W, C) or (N, H, W, C) with C of 1, 3 or 4, and (N, H, W) as N
 *	grey frames, in C order, of a type the format reads.
 *
 * Results:
 *	See statedLayout.h.
 *
 *----------------------------------------------------------------------
 */

bool
NpyStated(const unsigned char *p, size_t n, int64_t size, LayoutGuess *out)
{
    if (n < 10 || memcmp(p, "\x93NUMPY", 6) != 0 || p[6] < 1 || p[6] > 3) {
	return false;
    }

    const size_t start = p[6] == 1 ? 10 : 12;
    const size_t length = n < start ? 0 : p[6] == 1
	    ? (size_t) (p[8] | p[9] << 8)
	    : (size_t) (p[8] | p[9] << 8 | p[10] << 16 | (size_t) p[11] << 24);

    if (n < start || length > MOST_DICT || length > n - start) {
	return false;
    }

    const std::string dict((const char *) p + start, length);
    size_t at = valueOf(dict, "'descr'");
    size_t order = valueOf(dict, "'fortran_order'");
    LayoutGuess g = {};
    int64_t dims[4];
    int ndim;

    if (at == std::string::npos || at + 4 >= dict.size() || dict[at] != '\''
	    || dict[at + 4] != '\'' || order == std::string::npos
	    || dict.compare(order, 5, "False") != 0
	    || !shapeOf(dict, dims, &ndim)) {
	return false;
    }

    const char endian = dict[at + 1];

    g.pixelType = -1;
    for (const auto &t : NPY_TYPES) {
	if (dict.compare(at + 2, 2, t.descr) == 0) {
	    g.pixelType = t.pixelType;
	}
    }
    if (g.pixelType == TYPE_BYTE ? endian != '|' && endian != '<'
	    && endian != '>' : endian != '<' && endian != '>') {
	return false;
    }
    g.byteOrder = endian == '>' ? MOTOROLA : INTEL;

    /* A last axis of 1, 3 or 4 is the channels; a leading one of a
     * 3-axis shape otherwise counts frames. */
    const bool channelsLast = ndim >= 3 && (dims[ndim - 1] == 1
	    || dims[ndim - 1] == 3 || dims[ndim - 1] == 4);
    const int rest = channelsLast ? ndim - 1 : ndim;

    if (rest > 3) {
	return false;
    }
    g.channels = channelsLast ? (int) dims[ndim - 1] : 1;
    g.width = dims[rest - 1];
    g.height = dims[rest - 2];
    g.frames = rest == 3 ? dims[0] : 1;
    g.offset = (int64_t) (start + length);
    if (!FinishStated(&g, size, STATED_NPY)) {
	return false;
    }
    *out = g;
    return true;
}
