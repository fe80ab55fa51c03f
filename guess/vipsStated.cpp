/*
 * vipsStated.cpp --
 *
 *	The 64-byte header of a vips .v file: a magic number that also gives
 *	the byte order, then the width, height, bands and band format as
 *	32-bit integers; the pixels follow it, their bands together, and
 *	the file's metadata follow the pixels.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "statedLayout.h"
#include "../format/rawImage.h"

#include <algorithm>
#include <string.h>

namespace {

constexpr size_t VIPS_HEADER = 64;

/* vips's band formats that the format reads, and their pixel types. */
const struct {
    uint32_t bandFormat;
    int pixelType;
} VIPS_TYPES[] = {
    {0, TYPE_BYTE}, {2, TYPE_SHORT}, {3, TYPE_INT16}, {4, TYPE_UINT32},
    {5, TYPE_INT32}, {6, TYPE_FLOAT}, {8, TYPE_FLOAT64},
};

/* The 32-bit integer at p in the byte order given. */
uint32_t
wordAt(const unsigned char *p, bool big)
{
    return big ? (uint32_t) p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]
	    : (uint32_t) p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * VipsStated --
 *
 *	Reads a vips header of uncoded pixels (coding 0) of 1, 3 or 4 bands
 *	of a type the format reads.
 *
 * Results:
 *	See statedLayout.h.
 *
 *----------------------------------------------------------------------
 */

bool
VipsStated(const unsigned char *p, size_t n, int64_t size, LayoutGuess *out)
{
    static const unsigned char little[4] = {0xb6, 0xa6, 0xf2, 0x08};
    static const unsigned char big[4] = {0x08, 0xf2, 0xa6, 0xb6};

    if (n < VIPS_HEADER || (memcmp(p, little, 4) != 0
	    && memcmp(p, big, 4) != 0)) {
	return false;
    }

    const bool isBig = p[0] == big[0];
    const uint32_t format = wordAt(p + 20, isBig);
    LayoutGuess g = {};

    g.pixelType = -1;
    for (const auto &t : VIPS_TYPES) {
	g.pixelType = format == t.bandFormat ? t.pixelType : g.pixelType;
    }
    if (wordAt(p + 24, isBig) != 0) {
	return false;		/* coded pixels (LABQ, RAD) */
    }
    g.width = wordAt(p + 4, isBig);
    g.height = wordAt(p + 8, isBig);
    g.channels = (int) std::min<uint32_t>(wordAt(p + 12, isBig), 5);
    g.byteOrder = isBig ? MOTOROLA : INTEL;
    g.frames = 1;
    g.offset = VIPS_HEADER;
    if (!FinishStated(&g, size, STATED_VIPS)) {
	return false;
    }
    *out = g;
    return true;
}
