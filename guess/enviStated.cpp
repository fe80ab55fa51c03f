/*
 * enviStated.cpp --
 *
 *	The text header of ENVI data (the file NAME.hdr beside NAME or
 *	NAME.img): "ENVI", then "key = value" lines, a value in braces
 *	running on over lines; samples, lines, bands, header offset, data
 *	type, interleave and byte order say how the data lie.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "statedLayout.h"
#include "../format/rawImage.h"

#include <ctype.h>
#include <string.h>
#include <string>

namespace {

/* ENVI's data types that the format reads, and their pixel types. */
const struct {
    int64_t dataType;
    int pixelType;
} ENVI_TYPES[] = {
    {1, TYPE_BYTE}, {2, TYPE_INT16}, {3, TYPE_INT32}, {4, TYPE_FLOAT},
    {5, TYPE_FLOAT64}, {12, TYPE_SHORT}, {13, TYPE_UINT32},
};

/* ENVI's interleaves and the format's. */
const struct {
    const char *word;
    int interleave;
} ENVI_INTERLEAVES[] = {
    {"bip", INTERLEAVE_PIXEL}, {"bil", INTERLEAVE_LINE},
    {"bsq", INTERLEAVE_PLANE},
};

/* s without blanks at either end, in lower case. */
std::string
trimmed(const std::string &s)
{
    size_t a = 0, b = s.size();

    while (a < b && isspace((unsigned char) s[a])) {
	a++;
    }
    while (b > a && isspace((unsigned char) s[b - 1])) {
	b--;
    }

    std::string t = s.substr(a, b - a);

    for (char &c : t) {
	c = (char) tolower((unsigned char) c);
    }
    return t;
}

/* The whole number of text, or -1 where it is none (or over 12 digits). */
int64_t
wholeOf(const std::string &text)
{
    int64_t v = 0;

    if (text.empty() || text.size() > 12) {
	return -1;
    }
    for (char c : text) {
	if (c < '0' || c > '9') {
	    return -1;
	}
	v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * EnviStated --
 *
 *	Reads an ENVI header of 1, 3 or 4 bands of a type the format reads
 *	(bsq: the bands' planes one after another; bil: each row's bands;
 *	bip: each pixel's). Byte order 0 is Intel, 1 Motorola; the header
 *	offset is the bytes before the data.
 *
 * Results:
 *	See statedLayout.h.
 *
 *----------------------------------------------------------------------
 */

bool
EnviStated(const char *text, size_t n, int64_t size, LayoutGuess *out)
{
    if (n < 4 || memcmp(text, "ENVI", 4) != 0) {
	return false;
    }

    int64_t samples = -1, lines = -1, bands = -1, offset = 0, type = -1;
    int64_t order = 0;
    int interleave = -1;
    size_t at = 4;

    while (at < n) {
	size_t eol = at;

	while (eol < n && text[eol] != '\n') {
	    eol++;
	}

	const std::string line(text + at, eol - at);
	const size_t eq = line.find('=');

	at = eol + 1;
	if (eq == std::string::npos) {
	    continue;
	}

	const std::string key = trimmed(line.substr(0, eq));
	const std::string value = trimmed(line.substr(eq + 1));

	if (!value.empty() && value[0] == '{') {
	    /* A list: skip to its closing brace. */
	    const char *close = (const char *) memchr(text + at - 1, '}',
		    n - (at - 1));

	    if (line.find('}') == std::string::npos) {
		at = close == NULL ? n : (size_t) (close - text) + 1;
	    }
	    continue;
	}
	if (key == "samples") {
	    samples = wholeOf(value);
	} else if (key == "lines") {
	    lines = wholeOf(value);
	} else if (key == "bands") {
	    bands = wholeOf(value);
	} else if (key == "header offset") {
	    offset = wholeOf(value);
	} else if (key == "data type") {
	    type = wholeOf(value);
	} else if (key == "byte order") {
	    order = wholeOf(value);
	} else if (key == "interleave") {
	    for (const auto &i : ENVI_INTERLEAVES) {
		interleave = value == i.word ? i.interleave : interleave;
	    }
	}
    }

    LayoutGuess g = {};

    g.pixelType = -1;
    for (const auto &t : ENVI_TYPES) {
	g.pixelType = type == t.dataType ? t.pixelType : g.pixelType;
    }
    if (interleave < 0 || (order != 0 && order != 1) || bands < 1
	    || bands > 4) {
	return false;
    }
    g.width = samples;
    g.height = lines;
    g.channels = (int) bands;
    g.interleave = bands == 1 ? INTERLEAVE_PIXEL : interleave;
    g.byteOrder = order == 1 ? MOTOROLA : INTEL;
    g.frames = 1;
    g.offset = offset;
    if (!FinishStated(&g, size, STATED_ENVI)) {
	return false;
    }
    *out = g;
    return true;
}
