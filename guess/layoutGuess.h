/*
 * layoutGuess.h --
 *
 *	Ranking the layouts that header-less data could have: every way of
 *	splitting its size into frames x height x width x channels x sample
 *	bytes (behind no header or one of a few common sizes), each measured
 *	against the content of sampled rows.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_LAYOUTGUESS_H
#define VUPRAW_LAYOUTGUESS_H

#include "byteSample.h"

#include <stdint.h>
#include <vector>

/* What the caller already knows; -1 where it knows nothing. */
struct GuessNarrowing {
    int64_t width = -1;
    int64_t height = -1;
    int64_t offset = -1;	/* bytes before the first frame */
    int channels = -1;
    int pixelType = -1;		/* a code of pixelTypeWords */
    int byteOrder = -1;		/* INTEL or MOTOROLA */
};

/* One proposed layout. */
struct LayoutGuess {
    int64_t width, height;
    int64_t frames;		/* frames of that size one after another */
    int64_t offset;		/* bytes before the first frame */
    int channels;
    int pixelType;		/* a code of pixelTypeWords */
    int byteOrder;		/* INTEL or MOTOROLA; the host's for bytes */
    double score;		/* 1: neighbours all alike; about 0.5 for
				 * bytes read as noise; higher is better */
};

/*
 * GuessLayouts --
 *	The most likely layouts of the sampled data, best first, at most
 *	most of them; none for data too small to hold a 2 x 2 image. Throws
 *	std::bad_alloc when memory runs out.
 */

std::vector<LayoutGuess> GuessLayouts(const ByteSample &sample,
	const GuessNarrowing &narrow, size_t most);

#endif /* VUPRAW_LAYOUTGUESS_H */
