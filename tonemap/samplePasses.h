/*
 * samplePasses.h --
 *
 *	The passes of a read over its samples split over the read's workers:
 *	byte swapping with the per-channel extremes, and the sample maps.
 *	Each gives exactly what the one-thread pass gives, whatever the
 *	number of threads.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_SAMPLEPASSES_H
#define VUPRAW_SAMPLEPASSES_H

#include "toneMap.h"
#include "../workers/workers.h"

#include <stdint.h>

/*
 * PassSamples --
 *	Puts count samples of pixelType into the host's byte order (when
 *	swap) and then, with range, folds each channel's extremes into it
 *	(GatherExtremes). The samples are a whole number of pixels of nChans
 *	channels (1 to 4), split by pixels over the workers (NULL: the
 *	calling thread alone). The extremes of the parts are folded in their
 *	order, which gives the result of one pass in order: signed zeros and
 *	NaN included.
 */

void PassSamples(Workers *workers, unsigned char *samples, int64_t count,
	int pixelType, int nChans, bool swap, ChannelRange *range);

/*
 * MapRows --
 *	Maps rows rows of pixels pixels each through map (of any pixel
 *	type): row i has its samples at src + i × srcStride samples
 *	(the stride may be negative, for rows stored bottom-up) and its bytes
 *	go to out + i × outPitch. Split by pixels over the workers (NULL: the
 *	calling thread alone); the bytes are MapSampleRow's.
 */

void MapRows(Workers *workers, const SampleMap *map, const void *src,
	int64_t srcStride, int64_t pixels, int64_t rows, unsigned char *out,
	int64_t outPitch);

#endif /* VUPRAW_SAMPLEPASSES_H */
