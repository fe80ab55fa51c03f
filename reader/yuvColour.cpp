/*
 * yuvColour.cpp --
 *
 *	The coefficient table of the YUV matrices and the row conversions of
 *	8-bit and 10-bit samples.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "yuvColour.h"
#include "../format/rawImage.h"
#include "../format/yuvLayout.h"

#include <stddef.h>

namespace {

/*
 * By matrix, then range and depth (limited, full 8-bit, full 10-bit):
 * round(c * 2^s) of the published matrices (Kr, Kb of 0.299, 0.114;
 * 0.2126, 0.0722; 0.2627, 0.0593), limited range scaling Y by 255/219 and
 * U, V by 255/224 at either depth (its 10-bit codes are four times the
 * 8-bit ones), full 10-bit range all by 255/1023 (times 4: s is 22);
 * except BT.601 limited, whose three-decimal coefficients 1.164, 1.596,
 * -0.391, -0.813, 2.018 are those of OpenCV and of most integer
 * conversions.
 */
constexpr YuvCoefficients COEFFICIENTS[3][3] = {
    {{1220542, 1673527, -409993, -852492, 2116026},
     {1048576, 1470104, -360853, -748826, 1858077},
     {1045501, 1465792, -359795, -746630, 1852628}},
    {{1220945, 1879825, -223607, -558796, 2215014},
     {1048576, 1651297, -196424, -490864, 1945738},
     {1045501, 1646455, -195848, -489424, 1940032}},
    {{1220945, 1760217, -196426, -682019, 2245811},
     {1048576, 1546230, -172546, -599107, 1972791},
     {1045501, 1541696, -172040, -597350, 1967006}},
};

/* The samples of each kind: their value at p, the shift s, and the type
 * that holds a sum (8-bit sums stay below 2^30). */
struct ByteSample {
    static constexpr int SHIFT = 20;
    typedef int32_t Sum;
    static unsigned at(const unsigned char *p) { return *p; }
};
struct Low10Sample {
    static constexpr int SHIFT = 22;
    typedef int64_t Sum;
    static unsigned at(const unsigned char *p) {
	const unsigned v = p[0] | (unsigned) p[1] << 8;

	return v < 1023 ? v : 1023;
    }
};
struct High10Sample {
    static constexpr int SHIFT = 22;
    typedef int64_t Sum;
    static unsigned at(const unsigned char *p) {
	return (p[0] | (unsigned) p[1] << 8) >> 6;
    }
};

/* clamp(v >> s) to 0..255; 10-bit sums pass 2^31, so 64 bits. */
template <int S>
inline unsigned char
clampByte(int64_t v)
{
    v >>= S;
    return (unsigned char) (v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

YuvCoefficients
YuvCoefficientsOf(int matrix, int range, int sample)
{
    return COEFFICIENTS[matrix >= 0 && matrix < 3 ? matrix : 0]
	    [range != YUV_FULL ? 0 : sample == YUV_SAMPLE_BYTE ? 1 : 2];
}

void
FillYuvTables(int matrix, int range, int sample, YuvTables *t)
{
    const YuvCoefficients c = YuvCoefficientsOf(matrix, range, sample);
    const bool wide = sample != YUV_SAMPLE_BYTE;
    const int values = wide ? 1024 : 256, centre = values / 2;
    const int y0 = range == YUV_FULL ? 0 : values / 16;
    const int shift = wide ? 22 : 20;

    t->sample = sample;
    for (int b = 0; b < values; b++) {
	const int32_t d = b - centre;
	const int32_t y = (b > y0 ? b - y0 : 0) * c.cy + (1 << (shift - 1));

	t->y[b] = y;
	t->rv[b] = c.cvr * d;
	t->gu[b] = c.cug * d;
	t->gv[b] = c.cvg * d;
	t->bu[b] = c.cub * d;
	t->grey[b] = (unsigned char) ((y >> shift) > 255 ? 255 : y >> shift);
    }
    for (int i = 0; i < 2048; i++) {
	t->clip[i] = (unsigned char) (i < 1024 ? 0 : i > 1279 ? 255
		: i - 1024);
    }
}

namespace {

/*
 * pairRun --
 *	n pixel pairs that share their chroma, Y samples SY bytes apart and
 *	chroma SC: the chroma's products looked up once a pair.
 */

template <typename K, int SY, int SC>
void
pairRun(const YuvTables *t, const unsigned char *Y, const unsigned char *U,
	const unsigned char *V, int64_t n, unsigned char *out)
{
    typedef typename K::Sum Sum;
    constexpr int S = K::SHIFT;
    const unsigned char *clip = t->clip + 1024;

    for (int64_t i = 0; i < n; i++, Y += 2 * SY, U += SC, V += SC,
	    out += 6) {
	const unsigned u = K::at(U), v = K::at(V);
	const Sum rv = t->rv[v], guv = (Sum) t->gu[u] + t->gv[v];
	const Sum bu = t->bu[u];
	const Sum y0 = t->y[K::at(Y)], y1 = t->y[K::at(Y + SY)];

	out[0] = clip[(y0 + rv) >> S];
	out[1] = clip[(y0 + guv) >> S];
	out[2] = clip[(y0 + bu) >> S];
	out[3] = clip[(y1 + rv) >> S];
	out[4] = clip[(y1 + guv) >> S];
	out[5] = clip[(y1 + bu) >> S];
    }
}

/* The pair runs of the formats' steps (Y, chroma): planar, semi-planar,
 * packed, in bytes. */
typedef void PairRun(const YuvTables *, const unsigned char *,
	const unsigned char *, const unsigned char *, int64_t,
	unsigned char *);

template <typename K>
PairRun *
pairRunOf(int64_t sy, int64_t sc)
{
    return sy == 1 && sc == 1 ? pairRun<K, 1, 1> : sy == 1 && sc == 2
	    ? pairRun<K, 1, 2> : sy == 2 && sc == 2 ? pairRun<K, 2, 2>
	    : sy == 2 && sc == 4 ? pairRun<K, 2, 4> : NULL;
}

/* Pixels x0..x0 + w - 1 one at a time, any steps and shifts. */
template <typename K>
void
eachPixel(const YuvTables *t, const YuvRow *r, int64_t x0, int64_t w,
	unsigned char *out)
{
    constexpr int S = K::SHIFT;
    const unsigned char *Y = r->row[0], *U = r->row[1], *V = r->row[2];
    const int64_t sy = r->step[0], su = r->step[1], sv = r->step[2];
    const int xy = r->xShift[0], xu = r->xShift[1], xv = r->xShift[2];

    for (int64_t x = x0; x < x0 + w; x++, out += 3) {
	const int64_t y = t->y[K::at(Y + (x >> xy) * sy)];
	const unsigned u = K::at(U + (x >> xu) * su);
	const unsigned v = K::at(V + (x >> xv) * sv);

	out[0] = clampByte<S>(y + t->rv[v]);
	out[1] = clampByte<S>(y + t->gu[u] + t->gv[v]);
	out[2] = clampByte<S>(y + t->bu[u]);
    }
}

template <typename K>
void
rowToRgb(const YuvTables *t, const YuvRow *r, int64_t x0, int64_t w,
	unsigned char *out)
{
    PairRun *run = r->xShift[0] == 0 && r->xShift[1] == 1
	    && r->xShift[2] == 1 && r->step[1] == r->step[2]
	    ? pairRunOf<K>(r->step[0], r->step[1]) : NULL;

    if (run == NULL || w < 4) {
	eachPixel<K>(t, r, x0, w, out);
	return;
    }
    /* An odd first pixel alone, then whole pairs, then the last alone. */
    const int64_t head = x0 & 1, pairs = (w - head) / 2;

    eachPixel<K>(t, r, x0, head, out);
    run(t, r->row[0] + (x0 + head) * r->step[0], r->row[1] + ((x0 + head)
	    >> 1) * r->step[1], r->row[2] + ((x0 + head) >> 1) * r->step[2],
	    pairs, out + 3 * head);
    eachPixel<K>(t, r, x0 + head + 2 * pairs, w - head - 2 * pairs,
	    out + 3 * (head + 2 * pairs));
}

/* The Y of w pixels from Y on, SY bytes apart (0: step bytes). */
template <typename K, int SY>
void
greyRun(const YuvTables *t, const unsigned char *Y, int64_t step, int64_t w,
	unsigned char *out)
{
    const int64_t sy = SY != 0 ? SY : step;

    for (int64_t x = 0; x < w; x++) {
	out[x] = t->grey[K::at(Y + x * sy)];
    }
}

template <typename K>
void
rowToGrey(const YuvTables *t, const YuvRow *r, int64_t x0, int64_t w,
	unsigned char *out)
{
    const unsigned char *Y = r->row[0] + (x0 >> r->xShift[0]) * r->step[0];

    (r->step[0] == 1 ? greyRun<K, 1> : r->step[0] == 2 ? greyRun<K, 2>
	    : greyRun<K, 0>)(t, Y, r->step[0], w, out);
}

/* Calls call with a sample record of the kind (the templates' K). */
template <typename Call>
void
bySample(int sample, Call call)
{
    if (sample == YUV_SAMPLE_LOW10) {
	call(Low10Sample());
    } else if (sample == YUV_SAMPLE_HIGH10) {
	call(High10Sample());
    } else {
	call(ByteSample());
    }
}

} // namespace

void
YuvRowToRgb(const YuvTables *t, const YuvRow *r, int64_t x0, int64_t w,
	unsigned char *out)
{
    bySample(t->sample, [&](auto k) {
	rowToRgb<decltype(k)>(t, r, x0, w, out);
    });
}

void
YuvRowToGrey(const YuvTables *t, const YuvRow *r, int64_t x0, int64_t w,
	unsigned char *out)
{
    bySample(t->sample, [&](auto k) {
	rowToGrey<decltype(k)>(t, r, x0, w, out);
    });
}
