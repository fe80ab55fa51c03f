/*
 * parallelRows.h --
 *
 *	The passes of a read over its samples split over the read's workers:
 *	byte swapping with the per-channel statistics, and the sample maps.
 *	Each gives exactly what the one-thread pass gives, whatever the
 *	number of threads.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_PARALLELROWS_H
#define VUPRAW_PARALLELROWS_H

#include "../tonemap/toneMap.h"
#include "workers.h"

#include <stdint.h>

/*
 * PassSamples --
 *	swapSamples (when swap) and then gatherStats (when stats) on count
 *	samples of size bytes (1 byte, 2 a 16-bit integer, 4 a float), a
 *	whole number of pixels of nChans channels (1 to 4), split by pixels
 *	over the workers (NULL: the calling thread alone). The statistics of
 *	the parts are folded in their order, which gives the result of one
 *	pass in order: signed zeros and NaN included.
 */

void PassSamples(Workers *workers, unsigned char *samples, int64_t count,
	int size, int nChans, bool swap, bool stats, float *chanMin,
	float *chanMax);

/*
 * MapRows --
 *	Maps rows rows of pixels pixels each through map (16-bit or float by
 *	its pixel type): row i has its samples at src + i × srcStride samples
 *	(the stride may be negative, for rows stored bottom-up) and its bytes
 *	go to out + i × outPitch. Split by pixels over the workers (NULL: the
 *	calling thread alone); the bytes are MapShortRow's or MapFloatRow's.
 */

void MapRows(Workers *workers, const SampleMap *map, const void *src,
	int64_t srcStride, int64_t pixels, int64_t rows, unsigned char *out,
	int64_t outPitch);

/*
 * MapBands --
 *	MapRows in bands of bandRows rows (the last may be shorter), each
 *	handed in order to put on the calling thread as soon as it is mapped:
 *	put(clientData, first, rows, bytes) gets rows rows starting at row
 *	first of the run, pitch pixels × nChans. Every thread maps a band,
 *	the caller included, then the caller puts it (bench/README.md: why
 *	not a helper mapping ahead). buffers holds a band. Stops at the
 *	first put that returns non-zero and returns that value; returns 0
 *	when all are put.
 */

typedef int (BandPutProc)(void *clientData, int64_t first, int64_t rows,
	unsigned char *bytes);

int MapBands(Workers *workers, const SampleMap *map, const void *src,
	int64_t srcStride, int64_t pixels, int64_t rows, int64_t bandRows,
	unsigned char *buffers, BandPutProc *put, void *clientData);

#endif /* VUPRAW_PARALLELROWS_H */
