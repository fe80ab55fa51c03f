/*
 * readingCost.h --
 *
 *	How badly one way of reading the bytes explains them: samples decoded
 *	from a few rows, turned into ranks, and the ranks of neighbours
 *	compared. Pictures have neighbours alike; a wrong width, channel
 *	count, pixel type or byte order makes neighbours strangers.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_READINGCOST_H
#define VUPRAW_READINGCOST_H

#include "byteSample.h"
#include "../format/sampleKind.h"

#include <stdint.h>
#include <vector>

/* One way of reading the raster. */
struct Reading {
    int64_t offset;		/* bytes before the first row */
    int64_t rows;		/* rows the data hold after it */
    int64_t width;		/* pixels a row */
    int channels;		/* samples a pixel */
    int sampleBytes;		/* bytes a sample: 1, 2, 4 or 8 */
    SampleKind kind;
    bool bigEndian;		/* most significant byte first */
};

/* The sampled rows of one reading, as ranks, and what they cost. */
struct ReadingCost {
    Reading reading;
    std::vector<int64_t> rowIndex;	/* rows held, rising */
    std::vector<std::vector<float>> ranks;	/* per held row: the
				 * segment's samples as ranks 0..1 (NaN for
				 * NaN samples) */
    std::vector<double> sorted;	/* the finite samples, sorted */
    int64_t segmentStart;	/* first pixel of each row's segment */
    int64_t segmentPixels;	/* pixels of each row's segment */
    double vertical;		/* mean rank distance to the row below */
    double horizontal;		/* to the next pixel's same channel */
    double channelLevels[5];	/* for 3 and 4: the spread of the mean ranks
				 * of the samples at each place of that many
				 * (channels unlike in level show one) */
    double implausible;		/* share of samples no picture holds */
    double repeats;		/* how far samples come in equal pairs of
				 * one phase only: a wider type's halves */
    double head;		/* rank distance of rows 0 and 1 beyond the
				 * vertical one: a header read as pixels */
};

/*
 * MeasureReading --
 *	Decodes up to a few dozen pairs of rows of the reading from the
 *	sample and fills cost. False when no pair of rows is held.
 */

bool MeasureReading(const ByteSample &sample, const Reading &reading,
	ReadingCost *cost);

/*
 * RowPairDistance --
 *	The mean rank distance between two rows of the reading (read from
 *	the sample and ranked against the sorted samples), or -1 when the
 *	sample does not hold both.
 */

double RowPairDistance(const ByteSample &sample, const ReadingCost &cost,
	int64_t rowA, int64_t rowB);

#endif /* VUPRAW_READINGCOST_H */
