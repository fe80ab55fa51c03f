/*
 * interleave.h --
 *
 *	Stored rows whose channels lie apart, made pixel-interleaved: a
 *	line-interleaved row holds its red samples, then its green, then its
 *	blue; a plane-interleaved raster holds the whole red plane, then the
 *	green, then the blue, so each channel's row comes from its own plane.
 *	Samples are moved as whole units of 1, 2, 4 or 8 bytes, in the byte
 *	order they were stored in.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_INTERLEAVE_H
#define VUPRAW_INTERLEAVE_H

#include <stdint.h>

/*
 * InterleaveRows --
 *	Writes pixels pixels of nChans channels (1, 3 or 4) of size-byte
 *	samples to out: sample c of pixel x is sample x of channelRows[c].
 *	For a line-interleaved row of W pixels, channelRows[c] is the row
 *	plus (c W + first) samples; for planes, each plane's row plus first.
 */

void InterleaveRows(const unsigned char *const channelRows[4], int64_t pixels,
	int nChans, int size, unsigned char *out);

/*
 * GatherChannelRow --
 *	The same for one channel c alone, where the planes' rows arrive one
 *	at a time: sample x of planeRow becomes sample c of pixel x of out,
 *	whose other samples stay as they are.
 */

void GatherChannelRow(const unsigned char *planeRow, int64_t pixels,
	int nChans, int size, int c, unsigned char *out);

#endif /* VUPRAW_INTERLEAVE_H */
