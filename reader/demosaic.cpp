/*
 * demosaic.cpp --
 *
 *	The two interpolations of a colour filter mosaic, one row of the
 *	region at a time on the workers. A row alternates two kinds of site;
 *	each kind has its own templated kernel, so the inner loop holds no
 *	branch on the colour.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "demosaic.h"
#include "../format/rawImage.h"

#include <limits>
#include <type_traits>

namespace {

/* The colours of each filter's 2 x 2 cell: top left, top right, bottom
 * left, bottom right (0 red, 1 green, 2 blue), in MOSAIC_ code order. */
constexpr int CELL[5][4] = {
    {1, 1, 1, 1},		/* none: unused */
    {0, 1, 1, 2},		/* rggb */
    {2, 1, 1, 0},		/* bggr */
    {1, 0, 2, 1},		/* grbg */
    {1, 2, 0, 1},		/* gbrg */
};

/* What a site holds and where its missing colours lie. */
enum Site {
    SITE_RED,			/* red; blue on the diagonals */
    SITE_BLUE,			/* blue; red on the diagonals */
    SITE_GREEN_RED_ROW,		/* green; red left and right, blue above
				 * and below */
    SITE_GREEN_BLUE_ROW		/* green; blue left and right, red above
				 * and below */
};

/* One row's work: the padded samples of its pixels and where they go. */
struct RowJob {
    const MosaicArea *area;
    int mosaic, method;
    int64_t first;		/* the region's row of out's first */
    unsigned char *out;
};

/* The sums of a type's kernels: 32 bits hold those of 8- and 16-bit
 * samples (at most 40 times a sample), which vectorise better. */
template <typename T>
using SumOf = std::conditional_t<sizeof(T) <= 2, int32_t, int64_t>;

/* Sums of the neighbours of the sample at p, rows pitch samples apart. */
template <typename T>
struct Around {
    using Sum = SumOf<T>;
    const T *p;
    int64_t pitch;

    Sum at(int64_t dx, int64_t dy) const { return (Sum) p[dy * pitch + dx]; }
    Sum cross() const { return at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1); }
    Sum diagonals() const {
	return at(-1, -1) + at(1, -1) + at(-1, 1) + at(1, 1);
    }
    Sum sideways() const { return at(-1, 0) + at(1, 0); }
    Sum upDown() const { return at(0, -1) + at(0, 1); }
    Sum sideways2() const { return at(-2, 0) + at(2, 0); }
    Sum upDown2() const { return at(0, -2) + at(0, 2); }
};

/* A sum of sixteenths rounded half up (floor of the shifted sum) and
 * clamped to T. */
template <typename T>
inline T
sixteenths(SumOf<T> sum)
{
    const SumOf<T> v = (sum + 8) >> 4;
    constexpr SumOf<T> lo = (SumOf<T>) std::numeric_limits<T>::min();
    constexpr SumOf<T> hi = (SumOf<T>) std::numeric_limits<T>::max();

    return (T) (v < lo ? lo : v > hi ? hi : v);
}

/*
 * bilinearSite --
 *	The red, green and blue of one site: its own sample, the mean of the
 *	nearest two or four samples of each other colour (rounded half up).
 */

template <int SITE, typename T>
inline void
bilinearSite(const Around<T> &n, T *o)
{
    const SumOf<T> s = n.at(0, 0);
    const T four = (T) ((n.cross() + 2) >> 2);
    const T diag = (T) ((n.diagonals() + 2) >> 2);
    const T side = (T) ((n.sideways() + 1) >> 1);
    const T up = (T) ((n.upDown() + 1) >> 1);

    switch (SITE) {
    case SITE_RED: o[0] = (T) s; o[1] = four; o[2] = diag; break;
    case SITE_BLUE: o[0] = diag; o[1] = four; o[2] = (T) s; break;
    case SITE_GREEN_RED_ROW: o[0] = side; o[1] = (T) s; o[2] = up; break;
    default: o[0] = up; o[1] = (T) s; o[2] = side; break;
    }
}

/*
 * gradientSite --
 *	The red, green and blue of one site by the gradient-corrected
 *	filter: the bilinear estimate corrected by the site's own colour's
 *	Laplacian, in the published 5 x 5 kernels (in sixteenths here).
 */

template <int SITE, typename T>
inline void
gradientSite(const Around<T> &n, T *o)
{
    const SumOf<T> s = n.at(0, 0);
    const SumOf<T> axes2 = n.sideways2() + n.upDown2();

    if (SITE == SITE_RED || SITE == SITE_BLUE) {
	/* green: 4 centre, 2 the cross, -1 two steps along the axes
	 * (eighths); the other colour: 6, 2 the diagonals, -3/2 */
	const T g = sixteenths<T>(8 * s + 4 * n.cross() - 2 * axes2);
	const T other = sixteenths<T>(12 * s + 4 * n.diagonals() - 3 * axes2);

	o[SITE == SITE_RED ? 0 : 2] = (T) s;
	o[1] = g;
	o[SITE == SITE_RED ? 2 : 0] = other;
	return;
    }

    /* At green, the colour of the row: 5 centre, 4 beside, -1 two beside
     * and on the diagonals, +1/2 two above and below (eighths); the colour
     * of the column the same turned. */
    const SumOf<T> diag = n.diagonals();
    const T inRow = sixteenths<T>(10 * s + 8 * n.sideways() - 2 * n.sideways2()
	    - 2 * diag + n.upDown2());
    const T inColumn = sixteenths<T>(10 * s + 8 * n.upDown() - 2 * n.upDown2()
	    - 2 * diag + n.sideways2());

    o[1] = (T) s;
    o[0] = SITE == SITE_GREEN_RED_ROW ? inRow : inColumn;
    o[2] = SITE == SITE_GREEN_RED_ROW ? inColumn : inRow;
}

/* One site by the method. */
template <int SITE, bool GRADIENT, typename T>
inline void
site(const Around<T> &n, T *o)
{
    if (GRADIENT) {
	gradientSite<SITE, T>(n, o);
    } else {
	bilinearSite<SITE, T>(n, o);
    }
}

/*
 * siteRow --
 *	A row of width pixels whose first site is of kind FIRST, the next of
 *	kind SECOND, alternating; p the first pixel's padded sample.
 */

template <int FIRST, int SECOND, bool GRADIENT, typename T>
void
siteRow(const T *p, int64_t pitch, int64_t width, T *o)
{
    int64_t x = 0;

    for (; x + 1 < width; x += 2) {
	site<FIRST, GRADIENT, T>(Around<T>{p + x, pitch}, o + 3 * x);
	site<SECOND, GRADIENT, T>(Around<T>{p + x + 1, pitch}, o + 3 * x + 3);
    }
    if (x < width) {
	site<FIRST, GRADIENT, T>(Around<T>{p + x, pitch}, o + 3 * x);
    }
}

/* The kind of site of a pixel of colour c in a row that holds red or not. */
int
siteOf(int colour, bool redRow)
{
    return colour == 0 ? SITE_RED : colour == 2 ? SITE_BLUE
	    : redRow ? SITE_GREEN_RED_ROW : SITE_GREEN_BLUE_ROW;
}

/* Rows begin..end - 1 of the region, as the record's type T says. */
template <bool GRADIENT, typename T>
void
demosaicRows(const RowJob *job, int64_t begin, int64_t end)
{
    const MosaicArea *a = job->area;
    const int64_t pitch = a->width + 2 * MOSAIC_MARGIN;
    const T *samples = (const T *) a->samples;
    T *out = (T *) job->out;

    for (int64_t i = begin; i < end; i++) {
	const int64_t r = job->first + i;
	const T *p = samples + (r + MOSAIC_MARGIN) * pitch + MOSAIC_MARGIN;
	T *o = out + i * 3 * a->width;
	const int first = MosaicColourAt(job->mosaic, a->x, a->y + r);
	const int second = MosaicColourAt(job->mosaic, a->x + 1, a->y + r);
	const bool redRow = first == 0 || second == 0;

	switch (siteOf(first, redRow)) {
	case SITE_RED:
	    siteRow<SITE_RED, SITE_GREEN_RED_ROW, GRADIENT>(p, pitch, a->width, o);
	    break;
	case SITE_BLUE:
	    siteRow<SITE_BLUE, SITE_GREEN_BLUE_ROW, GRADIENT>(p, pitch, a->width, o);
	    break;
	case SITE_GREEN_RED_ROW:
	    siteRow<SITE_GREEN_RED_ROW, SITE_RED, GRADIENT>(p, pitch, a->width, o);
	    break;
	default:
	    siteRow<SITE_GREEN_BLUE_ROW, SITE_BLUE, GRADIENT>(p, pitch, a->width, o);
	    break;
	}
    }
}

/* A part of the pass: its rows by the job's type and method. */
template <typename T>
void
demosaicPart(void *clientData, int, int64_t begin, int64_t end)
{
    const RowJob *job = (const RowJob *) clientData;

    if (job->method == DEMOSAIC_GRADIENT) {
	demosaicRows<true, T>(job, begin, end);
    } else {
	demosaicRows<false, T>(job, begin, end);
    }
}

} // namespace

int
MosaicColourAt(int mosaic, int64_t x, int64_t y)
{
    const int m = mosaic >= MOSAIC_RGGB && mosaic <= MOSAIC_GBRG ? mosaic
	    : MOSAIC_RGGB;

    return CELL[m][(y & 1) * 2 + (x & 1)];
}

void
Demosaic(Workers *workers, const MosaicArea *area, const SampleType &type,
	int mosaic, int method, int64_t first, int64_t rows,
	unsigned char *out)
{
    RowJob job = {area, mosaic, method, first, out};

    WithSampleValue(type, [&](auto zero) {
	using T = decltype(zero);

	/* Integer types only: no 64-bit integer type is read. */
	if constexpr (std::numeric_limits<T>::is_integer && sizeof(T) <= 4) {
	    RunParts(workers, rows, demosaicPart<T>, &job);
	}
    });
}
