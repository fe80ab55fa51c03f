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

#include <stddef.h>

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

namespace {

/*
 * pairRun --
 *	n pixel pairs that share their chroma, Y samples SY bytes apart and
 *	chroma SC: the chroma's products looked up once a pair.
 */

template <int SY, int SC>
void
pairRun(const YuvTables *t, const unsigned char *Y, const unsigned char *U,
	const unsigned char *V, int64_t n, unsigned char *out)
{
    for (int64_t i = 0; i < n; i++, Y += 2 * SY, U += SC, V += SC,
	    out += 6) {
	const int32_t rv = t->rv[*V], guv = t->gu[*U] + t->gv[*V];
	const int32_t bu = t->bu[*U];
	const int32_t y0 = t->y[Y[0]], y1 = t->y[Y[SY]];

	out[0] = clampByte(y0 + rv);
	out[1] = clampByte(y0 + guv);
	out[2] = clampByte(y0 + bu);
	out[3] = clampByte(y1 + rv);
	out[4] = clampByte(y1 + guv);
	out[5] = clampByte(y1 + bu);
    }
}

/* The pair runs of the formats' steps (Y, chroma): planar, semi-planar,
 * packed. */
typedef void PairRun(const YuvTables *, const unsigned char *,
	const unsigned char *, const unsigned char *, int64_t,
	unsigned char *);

PairRun *
pairRunOf(int64_t sy, int64_t sc)
{
    return sy == 1 && sc == 1 ? pairRun<1, 1> : sy == 1 && sc == 2
	    ? pairRun<1, 2> : sy == 2 && sc == 4 ? pairRun<2, 4> : NULL;
}

/* Pixels x0..x0 + w - 1 one at a time, any steps and shifts. */
void
eachPixel(const YuvTables *t, const YuvRow *r, int64_t x0, int64_t w,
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

} // namespace

void
YuvRowToRgb(const YuvTables *t, const YuvRow *r, int64_t x0, int64_t w,
	unsigned char *out)
{
    PairRun *run = r->xShift[0] == 0 && r->xShift[1] == 1
	    && r->xShift[2] == 1 && r->step[1] == r->step[2]
	    ? pairRunOf(r->step[0], r->step[1]) : NULL;

    if (run == NULL || w < 4) {
	eachPixel(t, r, x0, w, out);
	return;
    }
    /* An odd first pixel alone, then whole pairs, then the last alone. */
    const int64_t head = x0 & 1, pairs = (w - head) / 2;

    eachPixel(t, r, x0, head, out);
    run(t, r->row[0] + (x0 + head) * r->step[0], r->row[1] + ((x0 + head)
	    >> 1) * r->step[1], r->row[2] + ((x0 + head) >> 1) * r->step[2],
	    pairs, out + 3 * head);
    eachPixel(t, r, x0 + head + 2 * pairs, w - head - 2 * pairs,
	    out + 3 * (head + 2 * pairs));
}
