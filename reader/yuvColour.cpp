/*
 * yuvColour.cpp --
 *
 *	The coefficient table of the YUV matrices and the row conversion.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "yuvColour.h"
#include "../format/rawImage.h"

namespace {

/*
 * By matrix, then range: round(c * 2^20) of the published matrices (Kr,
 * Kb of 0.299, 0.114; 0.2126, 0.0722; 0.2627, 0.0593; limited range
 * scales Y by 255/219 and U, V by 255/224), except BT.601 limited, whose
 * three-decimal coefficients 1.164, 1.596, -0.391, -0.813, 2.018 are
 * those of OpenCV and of most integer conversions.
 */
constexpr YuvCoefficients COEFFICIENTS[3][2] = {
    {{1220542, 1673527, -409993, -852492, 2116026},
     {1048576, 1470104, -360853, -748826, 1858077}},
    {{1220945, 1879825, -223607, -558796, 2215014},
     {1048576, 1651297, -196424, -490864, 1945738}},
    {{1220945, 1760217, -196426, -682019, 2245811},
     {1048576, 1546230, -172546, -599107, 1972791}},
};

inline unsigned char
clampByte(int32_t v)
{
    v >>= 20;
    return (unsigned char) (v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

YuvCoefficients
YuvCoefficientsOf(int matrix, int range)
{
    return COEFFICIENTS[matrix >= 0 && matrix < 3 ? matrix : 0]
	    [range == YUV_FULL ? 1 : 0];
}

void
FillYuvTables(int matrix, int range, YuvTables *t)
{
    const YuvCoefficients c = YuvCoefficientsOf(matrix, range);
    const int y0 = range == YUV_FULL ? 0 : 16;

    for (int b = 0; b < 256; b++) {
	const int32_t d = b - 128;

	t->y[b] = (b > y0 ? b - y0 : 0) * c.cy + (1 << 19);
	t->rv[b] = c.cvr * d;
	t->gu[b] = c.cug * d;
	t->gv[b] = c.cvg * d;
	t->bu[b] = c.cub * d;
    }
}

void
YuvRowToRgb(const YuvTables *t, const YuvRow *r, int64_t x0, int64_t w,
	unsigned char *out)
{
    const unsigned char *Y = r->row[0], *U = r->row[1], *V = r->row[2];
    const int64_t sy = r->step[0], su = r->step[1], sv = r->step[2];
    const int xy = r->xShift[0], xu = r->xShift[1], xv = r->xShift[2];

    for (int64_t x = x0; x < x0 + w; x++, out += 3) {
	const int32_t y = t->y[Y[(x >> xy) * sy]];
	const unsigned u = U[(x >> xu) * su], v = V[(x >> xv) * sv];

	out[0] = clampByte(y + t->rv[v]);
	out[1] = clampByte(y + t->gu[u] + t->gv[v]);
	out[2] = clampByte(y + t->bu[u]);
    }
}
