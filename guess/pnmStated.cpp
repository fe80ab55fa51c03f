/*
 * pnmStated.cpp --
 *
 *	The header of a binary PGM or PPM file: "P5" or "P6", the width,
 *	height and largest value in decimal between blanks and comments,
 *	one blank; then the samples, 8 bits where the largest value is
 *	below 256, else 16 bits most significant byte first.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "statedLayout.h"
#include "../format/rawImage.h"

namespace {

/* The header is at most this long (comments included). */
constexpr size_t MOST_HEADER = 4096;

bool
isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v'
	    || c == '\f';
}

/*
 * numberAt --
 *	The decimal number after blanks and comments from *at on, *at moved
 *	past it; false where none stands there, or it has over 9 digits.
 */

bool
numberAt(const unsigned char *p, size_t n, size_t *at, int64_t *value)
{
    size_t i = *at;

    while (i < n && (isBlank(p[i]) || p[i] == '#')) {
	if (p[i] == '#') {
	    while (i < n && p[i] != '\n' && p[i] != '\r') {
		i++;
	    }
	} else {
	    i++;
	}
    }

    int64_t v = 0;
    size_t digits = 0;

    while (i < n && p[i] >= '0' && p[i] <= '9' && digits < 10) {
	v = v * 10 + (p[i++] - '0');
	digits++;
    }
    *at = i;
    *value = v;
    return digits > 0 && digits < 10;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * PnmStated --
 *
 *	Reads the header of a P5 (grey) or P6 (RGB) file; what follows the
 *	first image is surplus.
 *
 * Results:
 *	See statedLayout.h.
 *
 *----------------------------------------------------------------------
 */

bool
PnmStated(const unsigned char *p, size_t n, int64_t size, LayoutGuess *out)
{
    if (n < 3 || p[0] != 'P' || (p[1] != '5' && p[1] != '6')
	    || !isBlank(p[2])) {
	return false;
    }

    const size_t limit = n < MOST_HEADER ? n : MOST_HEADER;
    size_t at = 2;
    int64_t width, height, most;

    if (!numberAt(p, limit, &at, &width) || !numberAt(p, limit, &at, &height)
	    || !numberAt(p, limit, &at, &most) || at >= limit
	    || !isBlank(p[at]) || most < 1 || most > 65535) {
	return false;
    }

    LayoutGuess g = {};

    g.width = width;
    g.height = height;
    g.channels = p[1] == '6' ? 3 : 1;
    g.pixelType = most < 256 ? TYPE_BYTE : TYPE_SHORT;
    g.byteOrder = MOTOROLA;
    g.frames = 1;
    g.offset = (int64_t) at + 1;
    if (!FinishStated(&g, size, STATED_PNM)) {
	return false;
    }
    *out = g;
    return true;
}
