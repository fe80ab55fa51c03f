/*
 * rowPass.h --
 *
 *	The pass over each chunk of stored rows as it arrives: samples put
 *	into the host's byte order, and the per-channel minimum and maximum.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_ROWPASS_H
#define VUPRAW_ROWPASS_H

#include <stdint.h>

/*
 * swapSamples --
 *	Reverses the bytes of each of count samples of size bytes (2 or 4).
 */

void swapSamples(unsigned char *samples, int64_t count, int size);

/*
 * gatherStats --
 *	Folds count samples (a whole number of pixels of nChans channels,
 *	1, 3 or 4; sample k belongs to channel k % nChans) into chanMin and
 *	chanMax, compared as float32: a sample below chanMin[c] becomes it, one
 *	above chanMax[c] too; a NaN changes neither. The result is the one that
 *	visiting the samples in order gives, down to the sign of a zero.
 */

void gatherStats(const unsigned char *s, int64_t count, int nChans,
	float *chanMin, float *chanMax);
void gatherStats(const uint16_t *s, int64_t count, int nChans,
	float *chanMin, float *chanMax);
void gatherStats(const float *s, int64_t count, int nChans,
	float *chanMin, float *chanMax);

#endif /* VUPRAW_ROWPASS_H */
