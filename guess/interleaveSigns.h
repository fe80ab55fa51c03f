/*
 * interleaveSigns.h --
 *
 *	Signs in one-channel readings that the channels lie in lines or in
 *	planes: rows that repeat in threes, planes that look like one
 *	picture three times.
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
 *	The mean correlation of the samples of the same row in the first of
 *	planes planes of planeRows rows each and in every other one, less
 *	that of a row a quarter plane away: about 1 for a colour picture's
 *	planes, about 0 for unrelated pictures or rows all alike; -2 when
 *	the sample holds no such rows.
 */

double PlanesAlike(const ByteSample &sample, const Reading &r,
	int64_t planeRows, int planes);

/*
 * LinesRepeat --
 *	How much nearer a row is to the row period rows on than to the next
 *	(rank distances, over the distance to the next): above 0 where a
 *	picture's rows of period channels lie one after another, below 0 in
 *	a picture of one channel; -2 when the sample holds no such rows.
 */

double LinesRepeat(const ByteSample &sample, const ReadingCost &c,
	int period);

#endif /* VUPRAW_INTERLEAVESIGNS_H */
