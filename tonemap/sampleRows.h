/*
 * sampleRows.h --
 *
 *	The passes over stored samples that every pixel type shares: their
 *	bytes put into the host's order, and each channel's smallest and
 *	largest sample. Each is one loop templated on the sample's C type and
 *	the type's range precision, chosen once per call from the type table
 *	(format/sampleTypes.h).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_SAMPLEROWS_H
#define VUPRAW_SAMPLEROWS_H

#include "toneMap.h"

#include <stdint.h>

/*
 * SwapSamples --
 *	Reverses the bytes of each of count samples of sampleBytes bytes
 *	(1 leaves them as they are); the samples need not be aligned.
 */

void SwapSamples(unsigned char *samples, int64_t count, int sampleBytes);

/*
 * GatherExtremes --
 *	Folds count host-order samples of pixelType (a whole number of
 *	pixels of nChans channels, 1 to 4; sample k belongs to channel
 *	k % nChans) into range, compared in the type's range precision: a
 *	sample below min[c] becomes it, one above max[c] too; a NaN and an
 *	infinity change neither (the own range holds finite samples only).
 *	The result is the one that visiting the samples in order gives, down
 *	to the sign of a zero.
 */

void GatherExtremes(const void *samples, int64_t count, int pixelType,
	int nChans, ChannelRange *range);

#endif /* VUPRAW_SAMPLEROWS_H */
