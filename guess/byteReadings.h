/*
 * byteReadings.h --
 *
 *	Layouts whose rows the guess measures as rows of bytes: packed
 *	samples (their high bytes make the picture, a few bytes of low bits
 *	between) and YUV frames (the luma plane a picture, the chroma planes
 *	rows after it). The one-channel byte layouts of the data give their
 *	row bytes and rows; each becomes the packed or YUV layout that has
 *	exactly those.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_BYTEREADINGS_H
#define VUPRAW_BYTEREADINGS_H

#include "byteSample.h"
#include "layoutGuess.h"

#include <vector>

/*
 * PackedLayouts --
 *	The layouts of the data as samples of the packed pixel type (a
 *	TYPE_ code of a packed row of the type table), one channel, that
 *	agree with the narrowing; best first.
 */

std::vector<LayoutGuess> PackedLayouts(const ByteSample &sample,
	const GuessNarrowing &narrow, int pixelType);

/*
 * YuvLayouts --
 *	The layouts of the data as frames of the YUV format (a YUV_ code)
 *	that agree with the narrowing; best first.
 */

std::vector<LayoutGuess> YuvLayouts(const ByteSample &sample,
	const GuessNarrowing &narrow, int yuv);

/*
 * NamedYuvLayout --
 *	The layout of frames of the YUV format and of width x height from
 *	the narrowing's offset on (as many whole frames as the data hold,
 *	the rest surplus), scored by its first luma plane; false when not
 *	one frame fits.
 */

bool NamedYuvLayout(const ByteSample &sample, const GuessNarrowing &narrow,
	int yuv, int64_t width, int64_t height, LayoutGuess *out);

#endif /* VUPRAW_BYTEREADINGS_H */
