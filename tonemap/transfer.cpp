/*
 * transfer.cpp --
 *
 *	The curves of -transfer: their preparation, and runs
 *	of normalised samples taken through them.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "transfer.h"

Transfer
MakeTransfer(int kind, double a)
{
    Transfer t = {kind, a, 1.0, NULL};

    if (kind == TRANSFER_LOG) {
	t.norm = 1.0 / log(a + 1.0);
    } else if (kind == TRANSFER_ASINH) {
	t.norm = 1.0 / asinh(1.0 / a);
    }
    return t;
}

/* One loop per curve, so that the switch is not asked per sample. */
template <int KIND>
static void
applyKind(const Transfer &t, float *v, int64_t count)
{
    Transfer fixed = t;

    fixed.kind = KIND;
    for (int64_t i = 0; i < count; i++) {
	v[i] = transferValue(fixed, v[i]);
    }
}

void
ApplyTransfer(const Transfer &t, float *v, int64_t count)
{
    switch (t.kind) {
    case TRANSFER_LOG:
	applyKind<TRANSFER_LOG>(t, v, count);
	break;
    case TRANSFER_SQRT:
	applyKind<TRANSFER_SQRT>(t, v, count);
	break;
    case TRANSFER_SQUARED:
	applyKind<TRANSFER_SQUARED>(t, v, count);
	break;
    case TRANSFER_ASINH:
	applyKind<TRANSFER_ASINH>(t, v, count);
	break;
    case TRANSFER_POWER:
	applyKind<TRANSFER_POWER>(t, v, count);
	break;
    default:
	break;
    }
}
