/*
 * transfer.h --
 *
 *	The curves between a sample's range and its byte (-transfer): each
 *	takes the normalised sample v in 0..1 to another value in 0..1, as
 *	astropy's stretches define them, computed in double and rounded to
 *	a float that the gamma and rounding steps then take as they take v.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_TRANSFER_H
#define VUPRAW_TRANSFER_H

#include "../format/rawImage.h"

#include <math.h>
#include <stdint.h>

/* A curve, prepared once per read. */
typedef struct Transfer {
    int kind;			/* a TRANSFER_ code; TRANSFER_LINEAR: none */
    double a;			/* its parameter (log, asinh, power) */
    double norm;		/* log: 1 / log(a + 1); asinh: 1 / asinh(1 / a) */
    const struct EqCounts *counts;	/* histeq: the read's samples
				 * counted (histEq.h); NULL: linear */
} Transfer;

/*
 * MakeTransfer --
 *	The curve of kind with its parameter a (a number above 0 for log,
 *	asinh and power).
 */

Transfer MakeTransfer(int kind, double a);

/*
 * transferValue --
 *	v (0..1, or a NaN, which stays one) through the curve: v for linear,
 *	log(a v + 1) / log(a + 1), sqrt(v), v², asinh(v / a) / asinh(1 / a),
 *	v^a; in double, clamped to 0..1, rounded to a float. histeq is no
 *	curve of v alone (its tables come from the counts): v here.
 */

inline float
transferValue(const Transfer &t, float v)
{
    double x = (double) v, y;

    switch (t.kind) {
    case TRANSFER_LOG:
	y = log(t.a * x + 1.0) * t.norm;
	break;
    case TRANSFER_SQRT:
	y = sqrt(x);
	break;
    case TRANSFER_SQUARED:
	y = x * x;
	break;
    case TRANSFER_ASINH:
	y = asinh(x / t.a) * t.norm;
	break;
    case TRANSFER_POWER:
	y = pow(x, t.a);
	break;
    default:
	y = x;
	break;
    }
    y = y < 0.0 ? 0.0 : y;
    y = y > 1.0 ? 1.0 : y;
    return (float) y;
}

/*
 * The bytes of normalised samples through a curve, the gamma and the
 * rounding, found without the curve per sample: that byte rises with v
 * but for the rounding of the gamma's interpolation right at a byte's
 * edge, so it is the number of steps at or below v, and a v within
 * STEP_NEAR of a step takes the per-sample arithmetic itself.
 */

enum { STEP_STARTS = 4096 };
constexpr float STEP_NEAR = 1.0f / 65536.0f;

typedef struct TransferSteps {
    float step[257];		/* step[k]: the smallest v whose byte is k or
				 * more (step[0] = 0; above 1 where none) */
    unsigned char start[STEP_STARTS + 1];	/* the byte at v = j / 4096 */
    unsigned char nanByte;	/* the byte of a NaN */
} TransferSteps;

/*
 * stepByte --
 *	The byte of v (0..1, or a NaN) by the steps: from that at the start
 *	of its 1/4096th up to the last step it reaches; -1 for a v so near a
 *	step that the per-sample arithmetic must say.
 */

inline int
stepByte(const TransferSteps &s, float v)
{
    if (!(v == v)) {
	return s.nanByte;
    }

    unsigned b = s.start[(int) (v * (float) STEP_STARTS)];

    while (b < 255 && v >= s.step[b + 1]) {
	b++;
    }
    if ((b > 0 && v - s.step[b] < STEP_NEAR)
	    || (b < 255 && s.step[b + 1] - v < STEP_NEAR)) {
	return -1;
    }
    return (int) b;
}

/*
 * ApplyTransfer --
 *	count normalised samples through the curve, in place.
 */

void ApplyTransfer(const Transfer &t, float *v, int64_t count);

#endif /* VUPRAW_TRANSFER_H */
