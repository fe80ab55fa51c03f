/*
 * readingSigns.h --
 *
 *	Measures of a reading's sampled rows that show samples taken apart
 *	or together wrongly; each is 0 where nothing shows.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_READINGSIGNS_H
#define VUPRAW_READINGSIGNS_H

#include "byteSample.h"
#include "readingCost.h"

/* Equal neighbours at one phase more than at the other: halves of wider
 * samples. */
double RepeatsOf(const ByteSample &sample, const ReadingCost &c);

/* Low halves changing as slowly as high halves, 0..1: two samples read as
 * one. */
double JoinedOf(const ByteSample &sample, const ReadingCost &c);

/* The share of samples whose bytes all repeat: 8-bit samples widened. */
double WidenedOf(const ByteSample &sample, const ReadingCost &c);

/* How far neighbours' rank distance differs at even and odd places. */
double PairedOf(const ReadingCost &c);

/* The spread of the mean ranks at each of period places in the stream. */
double LevelSpread(const ReadingCost &c, int period);

#endif /* VUPRAW_READINGSIGNS_H */
