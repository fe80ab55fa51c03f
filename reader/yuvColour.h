/*
 * yuvColour.h --
 *
 *	The colour stage of YUV frames: Y, U and V bytes to 8-bit RGB by
 *	one matrix and range, in 20-bit fixed point as OpenCV's integer
 *	conversions do (the arithmetic is written in vupraw(n)):
 *
 *	  y' = max(Y - y0, 0) * cy + 2^19,  u = U - 128,  v = V - 128
 *	  R = clamp((y' + cvr v) >> 20)
 *	  G = clamp((y' + cug u + cvg v) >> 20)
 *	  B = clamp((y' + cub u) >> 20)
 *
 *	with y0 16 for limited range and 0 for full.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_YUVCOLOUR_H
#define VUPRAW_YUVCOLOUR_H

#include <stdint.h>

/* The five coefficients of a matrix and range, times 2^20. */
typedef struct YuvCoefficients {
    int32_t cy, cvr, cug, cvg, cub;
} YuvCoefficients;

/* The products of every byte value, looked up per sample. */
typedef struct YuvTables {
    int32_t y[256];		/* max(Y - y0, 0) * cy + 2^19 */
    int32_t rv[256], gu[256], gv[256], bu[256];	/* c * (byte - 128) */
} YuvTables;

/* The coefficients of a YUV_BT code and YUV_LIMITED or YUV_FULL. */
YuvCoefficients YuvCoefficientsOf(int matrix, int range);

/* Fills the tables of a matrix and range. */
void FillYuvTables(int matrix, int range, YuvTables *tables);

/*
 * Where one pixel row's Y, U and V samples lie: component c of pixel x
 * at row[c] + (x >> xShift[c]) * step[c].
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

#endif /* VUPRAW_YUVCOLOUR_H */
