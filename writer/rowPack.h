/*
 * rowPack.h --
 *
 *	Packing one row of a Tk photo block into 1, 3 or 4 interleaved
 *	8-bit samples per pixel.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_ROWPACK_H
#define VUPRAW_ROWPACK_H

#include <stddef.h>
#include <stdint.h>
#include <tk.h>

/*
 * Where the samples of a pixel lie. green, blue and alpha are measured
 * from the red byte; an alpha of 0 means the red byte stands in for it.
 */
typedef struct PixelLayout {
    ptrdiff_t red;		/* red byte from the start of a pixel */
    ptrdiff_t green;		/* from red */
    ptrdiff_t blue;		/* from red */
    ptrdiff_t alpha;		/* from red; 0 repeats red */
    ptrdiff_t pixelSize;	/* bytes from one pixel to the next */
} PixelLayout;

/*
 * Packs width pixels starting at the red byte src of the row's first pixel
 * into dst, which holds width × channels bytes.
 */
typedef void (RowPackProc)(const unsigned char *src, int64_t width,
	const PixelLayout *layout, unsigned char *dst);

PixelLayout blockLayout(const Tk_PhotoImageBlock *block);

/* The packer for 1, 3 or 4 channels; NULL for any other count. */
RowPackProc *rowPacker(int nchan, const PixelLayout *layout);

#endif /* VUPRAW_ROWPACK_H */
