/*
 * fitsStated.cpp --
 *
 *	The primary header of a FITS file: 80-character cards ("SIMPLE  =
 *	T", BITPIX, NAXIS, NAXISn, BZERO, ..., END) in blocks of 2880 bytes;
 *	the big-endian data begin with the block after END's.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "statedLayout.h"
#include "../format/rawImage.h"

#include <stdlib.h>
#include <string.h>
#include <string>

namespace {

constexpr size_t CARD = 80, BLOCK = 2880;

/* Header blocks read at most. */
constexpr size_t MOST_BLOCKS = 64;

/* The card's keyword (8 characters, blanks at the end dropped). */
std::string
keywordOf(const unsigned char *card)
{
    size_t end = 8;

    while (end > 0 && card[end - 1] == ' ') {
	end--;
    }
    return std::string((const char *) card, end);
}

/*
 * numberOf --
 *	The number of a card "KEYWORD = value / comment", false where the
 *	value is no number.
 */

bool
numberOf(const unsigned char *card, double *value)
{
    char text[CARD - 9];

    if (card[8] != '=' || card[9] != ' ') {
	return false;
    }
    memcpy(text, card + 10, CARD - 10);
    text[CARD - 10] = '\0';
    for (char &c : text) {
	c = c == 'D' ? 'E' : c;	/* FITS writes exponents with D too */
    }

    char *end;

    *value = strtod(text, &end);
    while (*end == ' ') {
	end++;
    }
    return end != text && (*end == '\0' || *end == '/');
}

/* BITPIX and the pixel type it stores. */
const struct {
    int bitpix;
    int pixelType;
} FITS_TYPES[] = {
    {8, TYPE_BYTE}, {16, TYPE_INT16}, {32, TYPE_INT32}, {-32, TYPE_FLOAT},
    {-64, TYPE_FLOAT64},
};

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * FitsStated --
 *
 *	Reads a FITS primary header of 2 to 4 axes: NAXIS1 is the width,
 *	NAXIS2 the height, a third axis of 3 or 4 the planes of the channels
 *	(else frames, as is a fourth); rows bottom first, as FITS counts
 *	them. BZERO is kept in the layout: BITPIX 16 with BZERO 32768 is
 *	unsigned 16-bit data stored signed.
 *
 * Results:
 *	See statedLayout.h.
 *
 *----------------------------------------------------------------------
 */

bool
FitsStated(const unsigned char *p, size_t n, int64_t size, LayoutGuess *out)
{
    if (n < BLOCK || memcmp(p, "SIMPLE  = ", 10) != 0) {
	return false;
    }

    double bitpix = 0, naxis = -1, axes[4] = {1, 1, 1, 1}, bzero = 0;
    size_t end = 0;

    for (size_t at = 0; at + CARD <= n && at < MOST_BLOCKS * BLOCK;
	    at += CARD) {
	const unsigned char *card = p + at;
	const std::string key = keywordOf(card);
	double v;

	if (key == "END") {
	    end = at;
	    break;
	}
	if (!numberOf(card, &v)) {
	    continue;
	}
	if (key == "BITPIX") {
	    bitpix = v;
	} else if (key == "NAXIS") {
	    naxis = v;
	} else if (key.size() == 6 && key.compare(0, 5, "NAXIS") == 0
		&& key[5] >= '1' && key[5] <= '4') {
	    axes[key[5] - '1'] = v;
	} else if (key == "BZERO") {
	    bzero = v;
	}
    }

    /* SIMPLE must be T: the file keeps to the standard. */
    const char *simple = (const char *) memchr(p + 10, 'T', 20);
    LayoutGuess g = {};

    g.pixelType = -1;
    for (const auto &t : FITS_TYPES) {
	g.pixelType = bitpix == t.bitpix ? t.pixelType : g.pixelType;
    }
    if (end == 0 || simple == NULL || !(naxis >= 2 && naxis <= 4)
	    || g.pixelType < 0) {
	return false;
    }
    for (int i = 0; i < 4; i++) {
	/* Axes past NAXIS are none; the rest whole and positive (NaN too
	 * is refused before it is cast). */
	axes[i] = i < (int) naxis ? axes[i] : 1.0;
	if (!(axes[i] >= 1 && axes[i] <= INT32_MAX)
		|| axes[i] != (double) (int64_t) axes[i]) {
	    return false;
	}
    }

    const bool planes = axes[2] == 3 || axes[2] == 4;

    g.width = (int64_t) axes[0];
    g.height = (int64_t) axes[1];
    g.channels = planes ? (int) axes[2] : 1;
    g.frames = (planes ? 1 : (int64_t) axes[2]) * (int64_t) axes[3];
    g.interleave = planes ? INTERLEAVE_PLANE : INTERLEAVE_PIXEL;
    g.scanOrder = BOTTOM_UP;
    g.byteOrder = MOTOROLA;
    g.bzero = bzero;
    g.offset = (int64_t) ((end / BLOCK + 1) * BLOCK);
    if (!FinishStated(&g, size, STATED_FITS)) {
	return false;
    }
    *out = g;
    return true;
}
