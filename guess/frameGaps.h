/*
 * frameGaps.h --
 *
 *	Stacks whose frames each come behind a header of their own of one
 *	size (ImageJ's "gap between images"): the data a whole number of
 *	periods of a header and a frame, read as -offset and -framegap of
 *	the header's size.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_FRAMEGAPS_H
#define VUPRAW_FRAMEGAPS_H

#include "byteSample.h"
#include "layoutGuess.h"

#include <vector>

/*
 * GappedLayouts --
 *	The stacks of frames with a header each that the data may be, best
 *	first, that agree with the narrowing (a gap given: of that size):
 *	the period whose bytes repeat best that is no whole rows of the
 *	best plain layouts (plain, best first), read as a header of one of a
 *	few common sizes (or the gap or offset given) whose last bytes
 *	repeat from frame to frame, and a frame; proposed where the gap's
 *	bytes are unlike the rows of the picture after them.
 */

std::vector<LayoutGuess> GappedLayouts(const ByteSample &sample,
	const GuessNarrowing &narrow, const std::vector<LayoutGuess> &plain);

#endif /* VUPRAW_FRAMEGAPS_H */
