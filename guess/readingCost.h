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
    std::vector<int64_t> rowStart;	/* per held row: its segment's
				 * first pixel */
    std::vector<std::vector<float>> ranks;	/* per held row: the
				 * segment's samples as ranks 0..1 (NaN for
				 * NaN samples) */
    std::vector<std::vector<float>> channelRanks;	/* the same, ranked
				 * among the samples of their channel */
    std::vector<double> sorted;	/* the finite samples, sorted */
    std::vector<double> channelSorted[4];	/* those of each channel */
    int64_t segmentStart;	/* first pixel of the middle segment */
    int64_t segmentPixels;	/* pixels of each row's segment */
    double spread;		/* the mean rank distance of two samples of
				 * a channel taken anywhere, averaged over the
				 * channels: 1/3 for channels without ties of
				 * one level, less for flat or level-parted
				 * ones */
    double vertical;		/* mean rank distance to the row below */
    double horizontal;		/* to the next pixel's same channel */
    double shifted[5];		/* for 1 to 4: to the sample that many
				 * places on (a dip at 3 or 4 shows that many
				 * channels) */
    double channelLevels[5];	/* for 3 and 4: the spread of the mean ranks
				 * of the samples at each place of that many
				 * (channels unlike in level show one) */
    double floatBand;		/* for floats: the share of finite samples
				 * zero or within a few powers of 2 of their
				 * median magnitude */
    double implausible;		/* share of samples no picture holds */
    double repeats;		/* how far samples come in equal pairs of
				 * one phase only: a wider type's halves */
    double joined;		/* how far the samples' low halves change as
				 * slowly as their high halves: two samples
				 * read as one */
    double paired;		/* how far the distance from a sample to the
				 * next differs at even and odd places */
    double widened;		/* share of samples whose bytes are all the
				 * same (a signed one's top bit flipped):
				 * 8-bit samples widened by repeating */
    double head;		/* rank distance of rows 0 and 1 beyond the
				 * vertical one: a header read as pixels */
};

/*
 * MeasureReading --
 *	Decodes up to a few dozen pairs of rows of the reading from the
 *	sample and fills cost; quick takes half the rows and half of each
 *	row's segment, for a first look. False when no pair of rows is held.
 */

bool MeasureReading(const ByteSample &sample, const Reading &reading,
	ReadingCost *cost, bool quick = false);

/*
 * RowPairDistance --
 *	The mean rank distance between two rows of the reading (read from
 *	the sample and ranked against the sorted samples), or -1 when the
 *	sample does not hold both.
 */

double RowPairDistance(const ByteSample &sample, const ReadingCost &cost,
	int64_t rowA, int64_t rowB);

/*
 * RowsRunningOn --
 *	The share of the sampled rows whose last pixel is within limit of
 *	the next row's first (nearly all where rows are pieces of longer
 *	ones), or -1 when the sample holds none.
 */

double RowsRunningOn(const ByteSample &sample, const ReadingCost &cost,
	double limit);

#endif /* VUPRAW_READINGCOST_H */
