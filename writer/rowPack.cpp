/*
 * rowPack.cpp --
 *
 *	Row packers of the writer: one tight loop per channel count, chosen
 *	once per write, with a variant for Tk's own layout (4 bytes per pixel,
 *	red, green, blue, alpha in this order) whose constant offsets let the
 *	compiler vectorise the loop.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rowPack.h"
#include "../format/layoutWords.h"

#include <string.h>

/*
 *----------------------------------------------------------------------
 *
 * blockLayout --
 *
 *	The component offsets of a block, from its red byte. The fourth
 *	sample is the byte after the later of red and blue when that byte
 *	lies inside the pixel, else red itself.
 *
 *----------------------------------------------------------------------
 */

PixelLayout
blockLayout(const Tk_PhotoImageBlock *block)
{
    PixelLayout l;
    int after = (block->offset[0] > block->offset[2]
	    ? block->offset[0] : block->offset[2]) + 1;

    l.red = block->offset[0];
    l.green = (ptrdiff_t) block->offset[1] - block->offset[0];
    l.blue = (ptrdiff_t) block->offset[2] - block->offset[0];
    l.alpha = after < block->pixelSize
	    ? (ptrdiff_t) after - block->offset[0] : 0;
    l.pixelSize = block->pixelSize;
    return l;
}

namespace {

/* Any layout: offsets from the record. */
template <int N>
void
packAny(const unsigned char *src, int64_t width, const PixelLayout *l,
	unsigned char *dst)
{
    const ptrdiff_t g = l->green, b = l->blue, a = l->alpha;
    const ptrdiff_t step = l->pixelSize;

    for (int64_t x = 0; x < width; x++, src += step, dst += N) {
	dst[0] = src[0];
	if (N >= 3) {
	    dst[1] = src[g];
	    dst[2] = src[b];
	}
	if (N == 4) {
	    dst[3] = src[a];
	}
    }
}

/* Tk's own layout: red, green, blue, alpha in 4 bytes. */
template <int N>
void
packRGBA(const unsigned char *src, int64_t width, const PixelLayout *,
	unsigned char *dst)
{
    for (int64_t x = 0; x < width; x++, src += 4, dst += N) {
	dst[0] = src[0];
	if (N >= 3) {
	    dst[1] = src[1];
	    dst[2] = src[2];
	}
	if (N == 4) {
	    dst[3] = src[3];
	}
    }
}

/*
 * Tk's layout to three samples. On a little-endian host four pixels (16
 * bytes) become 12 in two 8-byte words and two stores; the rest moves each
 * pixel as one 4-byte word whose last byte the next pixel overwrites, the
 * last pixel byte by byte so nothing is written past the row.
 */
template <>
void
packRGBA<3>(const unsigned char *src, int64_t width, const PixelLayout *,
	unsigned char *dst)
{
    int64_t x = 0;

    if (hostIsIntel()) {
	for (; x + 4 <= width; x += 4, src += 16, dst += 12) {
	    uint64_t p01, p23;

	    memcpy(&p01, src, 8);	/* r0 g0 b0 a0 r1 g1 b1 a1 */
	    memcpy(&p23, src + 8, 8);	/* r2 g2 b2 a2 r3 g3 b3 a3 */

	    uint64_t first = (p01 & 0xFFFFFFu) | ((p01 >> 8) & 0xFFFFFF000000u)
		    | (p23 << 48);	/* r0 g0 b0 r1 g1 b1 r2 g2 */
	    uint32_t last = (uint32_t) ((p23 >> 16) & 0xFFu)
		    | (uint32_t) ((p23 >> 24) & 0xFFFFFF00u);	/* b2 r3 g3 b3 */

	    memcpy(dst, &first, 8);
	    memcpy(dst + 8, &last, 4);
	}
    }
    for (; x + 1 < width; x++, src += 4, dst += 3) {
	uint32_t word;

	memcpy(&word, src, 4);
	memcpy(dst, &word, 4);
    }
    if (x < width) {
	dst[0] = src[0];
	dst[1] = src[1];
	dst[2] = src[2];
    }
}

} // namespace

RowPackProc *
rowPacker(int nchan, const PixelLayout *l)
{
    const bool rgba = l->pixelSize == 4 && l->green == 1 && l->blue == 2
	    && l->alpha == 3;

    switch (nchan) {
    case 1:
	return rgba ? packRGBA<1> : packAny<1>;
    case 3:
	return rgba ? packRGBA<3> : packAny<3>;
    case 4:
	return rgba ? packRGBA<4> : packAny<4>;
    default:
	return NULL;
    }
}
