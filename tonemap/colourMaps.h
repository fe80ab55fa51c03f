/*
 * colourMaps.h --
 *
 *	The colour maps of one-channel data: each turns the byte the tone
 *	map gives into red, green and blue bytes through a 256-entry table,
 *	and NaN samples of float data may be shown in a colour of their own.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_COLOURMAPS_H
#define VUPRAW_COLOURMAPS_H

#include "../format/rawImage.h"

#include <stdint.h>

/* The tables of the maps from matplotlib (colourTables.cpp). */
extern const unsigned char VIRIDIS_TABLE[256][3], MAGMA_TABLE[256][3],
	INFERNO_TABLE[256][3], PLASMA_TABLE[256][3], CIVIDIS_TABLE[256][3],
	COOLWARM_TABLE[256][3], TWILIGHT_TABLE[256][3];

/* What a read's colour pass does after the tone map. */
typedef struct ColourPass {
    unsigned char table[256][3];	/* byte -> red, green, blue */
    bool paintNan;		/* NaN samples take nan, not table[byte] */
    unsigned char nan[3];	/* the colour of NaN samples */
} ColourPass;

/*
 * FillColourPass --
 *	The pass of map lut (a LUT_ code): grey and inverted grey made, the
 *	others copied from their tables; NaN samples painted in nanRgb when
 *	given (not NULL) and the samples are of pixelType float or float64.
 */

void FillColourPass(int lut, const unsigned char *nanRgb, int pixelType,
	ColourPass *pass);

/*
 * ColourRow --
 *	Turns the width bytes at row + 2 × width into width pixels of three
 *	bytes from row on, in place (each pixel is written after the bytes
 *	it overlays were read). samples (host order, of pixelType, NULL for
 *	none) are the row's stored samples, looked at for NaN only when the
 *	pass paints them.
 */

void ColourRow(const ColourPass *pass, unsigned char *row, int64_t width,
	const void *samples, int pixelType);

#endif /* VUPRAW_COLOURMAPS_H */
