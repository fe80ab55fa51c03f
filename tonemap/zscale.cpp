/*
 * zscale.cpp --
 *
 *	The zscale limits of samples taken: the fit and its rejection
 *	rounds, step by step as ZScaleInterval.get_limits takes them.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "zscale.h"

#include <math.h>
#include <algorithm>

int64_t
ZScaleStride(int64_t count, const ZScaleParams &params)
{
    double step = (double) count / (double) params.samples;

    return step > 1.0 ? (int64_t) step : 1;
}

namespace {

/* The least-squares line through the points i, y[i] not rejected. */
void
fitLine(const std::vector<double> &y, const std::vector<char> &bad,
	double *slope, double *intercept)
{
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;

    for (size_t i = 0; i < y.size(); i++) {
	if (!bad[i]) {
	    double x = (double) i;

	    n += 1.0;
	    sx += x;
	    sy += y[i];
	    sxx += x * x;
	    sxy += x * y[i];
	}
    }

    double det = n * sxx - sx * sx;

    *slope = det != 0.0 ? (n * sxy - sx * sy) / det : 0.0;
    *intercept = n > 0.0 ? (sy - *slope * sx) / n : 0.0;
}

} // namespace

bool
ZScaleLimits(std::vector<double> &samples, const ZScaleParams &params,
	double *lo, double *hi)
{
    const int64_t npix = (int64_t) samples.size();

    if (npix == 0) {
	return false;
    }
    std::sort(samples.begin(), samples.end());

    double vmin = samples.front(), vmax = samples.back();
    const int64_t minpix = std::max(params.minPixels,
	    (int64_t) ((double) npix * params.maxReject));
    const int64_t ngrow = std::max((int64_t) 1, (int64_t) (npix * 0.01));
    std::vector<char> bad((size_t) npix, 0), grown((size_t) npix);
    std::vector<double> flat((size_t) npix);
    int64_t good = npix, lastGood = npix + 1;
    double slope = 0.0, intercept = 0.0;
    bool fitted = false;	/* no round ran: the extremes stay */

    for (int64_t round = 0; round < params.iterations; round++) {
	if (good >= lastGood || good < minpix) {
	    break;
	}
	fitLine(samples, bad, &slope, &intercept);
	fitted = true;

	/* The residuals and their spread (population deviation) over the
	 * samples not rejected. */
	double sum = 0.0, n = 0.0;

	for (int64_t i = 0; i < npix; i++) {
	    flat[i] = samples[i] - (slope * (double) i + intercept);
	    if (!bad[i]) {
		sum += flat[i];
		n += 1.0;
	    }
	}

	double mean = sum / n, squares = 0.0;

	for (int64_t i = 0; i < npix; i++) {
	    if (!bad[i]) {
		squares += (flat[i] - mean) * (flat[i] - mean);
	    }
	}

	const double threshold = params.krej * sqrt(squares / n);

	for (int64_t i = 0; i < npix; i++) {
	    bad[i] = bad[i] || flat[i] < -threshold || flat[i] > threshold;
	}

	/* The rejected grown by ngrow as numpy's convolve "same" does:
	 * sample i is rejected when one in i - ngrow / 2 ..
	 * i + (ngrow - 1) / 2 was. */
	for (int64_t i = 0; i < npix; i++) {
	    int64_t from = std::max((int64_t) 0, i - ngrow / 2);
	    int64_t to = std::min(npix - 1, i + (ngrow - 1) / 2);
	    char any = 0;

	    for (int64_t j = from; j <= to && !any; j++) {
		any = bad[j];
	    }
	    grown[i] = any;
	}
	bad.swap(grown);
	lastGood = good;
	good = (int64_t) std::count(bad.begin(), bad.end(), 0);
    }
    if (fitted && good >= minpix) {
	if (params.contrast > 0.0) {
	    slope /= params.contrast;
	}

	const int64_t center = (npix - 1) / 2;
	const double median = npix % 2 ? samples[npix / 2]
		: (samples[npix / 2 - 1] + samples[npix / 2]) / 2.0;

	vmin = std::max(vmin, median - (double) (center - 1) * slope);
	vmax = std::min(vmax, median + (double) (npix - center) * slope);
    }
    *lo = vmin;
    *hi = vmax;
    return true;
}
