/*
 * zscale.h --
 *
 *	IRAF's zscale limits as astropy's ZScaleInterval computes them: a
 *	line fitted to the sorted samples with k-sigma rejection, its slope
 *	divided by the contrast, about the median.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_ZSCALE_H
#define VUPRAW_ZSCALE_H

#include <stdint.h>
#include <vector>

/* The parameters, in ZScaleInterval's order and with its defaults. */
typedef struct ZScaleParams {
    int64_t samples = 1000;	/* samples taken, at most */
    double contrast = 0.25;	/* the slope is divided by it (if above 0) */
    double maxReject = 0.5;	/* share of samples that may be rejected */
    int64_t minPixels = 5;	/* fewest samples left for a fit */
    double krej = 2.5;		/* rejection threshold in sigmas */
    int64_t iterations = 5;	/* rejection rounds at most */
} ZScaleParams;

/*
 * ZScaleStride --
 *	The step between the samples taken of count finite values:
 *	floor(max(1, count / samples)).
 */

int64_t ZScaleStride(int64_t count, const ZScaleParams &params);

/*
 * ZScaleLimits --
 *	The limits of the samples taken (finite, in the order taken; sorted
 *	in place): *lo and *hi; the extremes where no round could fit a line
 *	(none allowed, or too few samples). False, leaving them, when there
 *	is no sample.
 */

bool ZScaleLimits(std::vector<double> &samples, const ZScaleParams &params,
	double *lo, double *hi);

#endif /* VUPRAW_ZSCALE_H */
