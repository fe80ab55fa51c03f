/*
 * interleaveSigns.h --
 *
 *	Signs in one-channel readings that the channels lie in lines or in
 *	planes: frames, or pieces of each row, that look like one picture
 *	three times over.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_INTERLEAVESIGNS_H
#define VUPRAW_INTERLEAVESIGNS_H

#include "byteSample.h"
#include "readingCost.h"

/*
 * PlanesAlike --
 *	For a one-channel reading whose rows are parts planes of planeRows
 *	rows each: the mean correlation of the steps between neighbours of
 *	a row of the first plane with those of the same row of every other,
 *	less that with a row a quarter plane away.
 *	About 1 for a colour picture's planes, about 0 for unrelated ones
 *	or rows all alike; -2 when the sample holds no such rows.
 */

double PlanesAlike(const ByteSample &sample, const Reading &r,
	int64_t planeRows, int parts);

/*
 * LinesAlike --
 *	The same for a one-channel reading whose rows are each parts lines
 *	of a picture's row (r.width / parts samples each, one per channel).
 */

double LinesAlike(const ByteSample &sample, const Reading &r, int parts);

#endif /* VUPRAW_INTERLEAVESIGNS_H */
