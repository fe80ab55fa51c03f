/*
 * yuvColour.h --
 *
 *	The colour stage of YUV frames: Y, U and V samples to 8-bit RGB by
 *	one matrix and range, in fixed point as OpenCV's integer conversions
 *	do (the arithmetic is written in vupraw(n)), with s = 20 for 8-bit
 *	samples and 22 for 10-bit ones:
 *
 *	  y' = max(Y - y0, 0) * cy + 2^(s-1),  u = U - c0,  v = V - c0
 *	  R = clamp((y' + cvr v) >> s)
 *	  G = clamp((y' + cug u + cvg v) >> s)
 *	  B = clamp((y' + cub u) >> s)
 *
 *	with y0 16 (64) for limited range and 0 for full, c0 128 (512); a
 *	10-bit value above 1023 in its container counts as 1023. The Y alone
 *	is the grey clamp(y' >> s), what the colour gives at neutral chroma.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_YUVCOLOUR_H
#define VUPRAW_YUVCOLOUR_H

#include <stdint.h>

/* The five coefficients of a matrix, range and depth, times 2^s. */
typedef struct YuvCoefficients {
    int32_t cy, cvr, cug, cvg, cub;
} YuvCoefficients;

/* The products of every sample value, looked up per sample (8-bit
 * samples use the first 256). */
typedef struct YuvTables {
    int sample;			/* the YUV_SAMPLE_ kind they are for */
    int32_t y[1024];		/* max(Y - y0, 0) * cy + 2^(s-1) */
    int32_t rv[1024], gu[1024], gv[1024], bu[1024];	/* c * (V or U - c0) */
    unsigned char grey[1024];	/* clamp(y[Y] >> s): the Y alone */
    unsigned char clip[2048];	/* clamp(i - 1024): a sum >> s, looked up at
				 * its value + 1024 (every sum's lies within
				 * -275..553) */
} YuvTables;

/* The coefficients of a YUV_BT code, YUV_LIMITED or YUV_FULL and a
 * YUV_SAMPLE_ kind. */
YuvCoefficients YuvCoefficientsOf(int matrix, int range, int sample);

/* Fills the tables of a matrix, range and YUV_SAMPLE_ kind. */
void FillYuvTables(int matrix, int range, int sample, YuvTables *tables);

/*
 * Where one pixel row's Y, U and V samples lie: component c of pixel x
 * at row[c] + (x >> xShift[c]) * step[c] (bytes), of the tables' kind.
 */
typedef struct YuvRow {
    const unsigned char *row[3];
    int64_t step[3];
    int xShift[3];
} YuvRow;

/*
 * YuvRowToRgb --
 *	Pixels x0..x0 + w - 1 of the row as w RGB triples at out.
 */

void YuvRowToRgb(const YuvTables *tables, const YuvRow *row, int64_t x0,
	int64_t w, unsigned char *out);

/*
 * YuvRowToGrey --
 *	The Y of pixels x0..x0 + w - 1 of the row as w grey bytes at out.
 */

void YuvRowToGrey(const YuvTables *tables, const YuvRow *row, int64_t x0,
	int64_t w, unsigned char *out);

#endif /* VUPRAW_YUVCOLOUR_H */
