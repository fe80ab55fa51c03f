/*
 * demosaic.h --
 *
 *	Colour from one-channel sensor data under a 2 x 2 colour filter
 *	(Bayer's RGGB, BGGR, GRBG, GBRG): each pixel keeps its own sample for
 *	its colour and interpolates the other two from its neighbours,
 *	bilinearly or by Malvar, He and Cutler's gradient-corrected linear
 *	filter (2004). The samples come padded by a margin of MOSAIC_MARGIN
 *	on every side (the image's own samples where it has them, else
 *	mirrored), so that the filters need no rule of their own at edges.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_DEMOSAIC_H
#define VUPRAW_DEMOSAIC_H

#include "../format/sampleTypes.h"
#include "../workers/workers.h"

#include <stdint.h>

/* Samples around a pixel the widest filter reads (the gradient's 5 x 5). */
constexpr int64_t MOSAIC_MARGIN = 2;

/* The padded one-channel samples of a region, in host order. */
typedef struct MosaicArea {
    const unsigned char *samples;	/* (height + 2 margins) rows of
				 * (width + 2 margins) samples, top row
				 * first; the region's first pixel at
				 * row and column MOSAIC_MARGIN */
    int64_t width, height;	/* the region, without the margins */
    int64_t x, y;		/* its first pixel's column and row in the
				 * image, counted from the top row: they
				 * give the filter's phase */
} MosaicArea;

/*
 * MosaicColourAt --
 *	The colour (0 red, 1 green, 2 blue) of the filter mosaic over the
 *	image's pixel (x, y), y counted from the top row.
 */

int MosaicColourAt(int mosaic, int64_t x, int64_t y);

/*
 * Demosaic --
 *	Rows first..first + rows - 1 of the region's RGB pixels (three
 *	samples of the type a pixel, rows top first) into out, by method
 *	(DEMOSAIC_ codes) on the workers:
 *	averages rounded half up, the gradient filter's sums rounded half up
 *	and clamped to the type's range. The type is an integer row of the
 *	type table. No Tcl: the workers run it.
 */

void Demosaic(Workers *workers, const MosaicArea *area,
	const SampleType &type, int mosaic, int method, int64_t first,
	int64_t rows, unsigned char *out);

#endif /* VUPRAW_DEMOSAIC_H */
