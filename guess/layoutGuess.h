/*
 * layoutGuess.h --
 *
 *	Ranking the layouts that header-less data could have: every way of
 *	splitting its size into frames x height x width x channels x sample
 *	bytes (behind no header or one of a few common sizes), each measured
 *	against the content of sampled rows.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_LAYOUTGUESS_H
#define VUPRAW_LAYOUTGUESS_H

#include "byteSample.h"
#include "../format/rawImage.h"

#include <stdint.h>
#include <vector>

/* What the caller already knows; -1 where it knows nothing. */
struct GuessNarrowing {
    int64_t width = -1;
    int64_t height = -1;
    int64_t offset = -1;	/* bytes before the first frame */
    int64_t frameIndex = -1;	/* a frame that must exist, from 0 */
    int channels = -1;
    int pixelType = -1;		/* a code of pixelTypeWords */
    int byteOrder = -1;		/* INTEL or MOTOROLA */
    int scanOrder = -1;		/* TOP_DOWN or BOTTOM_UP */
    int interleave = -1;	/* an INTERLEAVE_ code */
    int64_t frameGap = -1;	/* bytes between frames */
    int order = -1;		/* an ORDER_ code */
    int mosaic = -1;		/* a MOSAIC_ code (MOSAIC_NONE: none) */
    int yuv = YUV_NONE;		/* a YUV_ code given, or YUV_NONE */
};

/* One proposed layout. */
struct LayoutGuess {
    int64_t width, height;
    int64_t frames;		/* frames of that size one after another */
    int64_t offset;		/* bytes before the first frame */
    int channels;
    int pixelType;		/* a code of pixelTypeWords */
    int byteOrder;		/* INTEL or MOTOROLA; the host's for bytes */
    double score;		/* 1: neighbours all alike; about 0.5 for
				 * bytes read as noise; higher is better */
    int scanOrder = TOP_DOWN;	/* TOP_DOWN or BOTTOM_UP */
    int interleave = INTERLEAVE_PIXEL;	/* an INTERLEAVE_ code */
    int64_t surplus = 0;	/* bytes after the last whole frame */
    int twinType = -1;		/* the pixel type of the other signedness
				 * that reads nearly as well, or -1 */
    const char *stated = NULL;	/* what states the layout (a word of
				 * StatedSources), or NULL for a guess */
    bool useHeader = false;	/* read through the format's own header */
    int64_t headerBytes = 0;	/* of the format's own header, in offset */
    double bzero = 0.0;		/* stated value of a stored 0 (FITS) */
    int64_t frameGap = 0;	/* bytes between frames (a header of
				 * each frame: also the offset) */
    int order = ORDER_RGB;	/* the channels' stored order */
    int mosaic = MOSAIC_NONE;	/* the colour filter over one channel */
    int yuv = YUV_NONE;		/* a YUV frame format: then width and
				 * height are the frame's, 8-bit samples */
};

/*
 * GuessLayouts --
 *	The most likely layouts of the sampled data, best first, at most
 *	most of them: the stated ones that agree with the narrowing first,
 *	then the guesses (a name's hints among them); none for data too
 *	small to hold a 2 x 2 image. Throws std::bad_alloc when memory runs
 *	out.
 */

struct NameHints;

std::vector<LayoutGuess> GuessLayouts(const ByteSample &sample,
	const GuessNarrowing &narrow, size_t most,
	const std::vector<LayoutGuess> &stated, const NameHints &hints);

/*
 * PixelLayouts --
 *	Every pixel-interleaved layout the sample's size splits into exactly
 *	(behind no header or a few common ones), measured, best first.
 */

std::vector<LayoutGuess> PixelLayouts(const ByteSample &sample,
	const GuessNarrowing &narrow);

/*
 * ScoreOfReading --
 *	The score of one reading of the sample as frames of height rows (0:
 *	one frame), or -1 when the sample holds no pair of its rows.
 */

struct Reading;

double ScoreOfReading(const ByteSample &sample, const Reading &reading,
	int64_t height = 0);

#endif /* VUPRAW_LAYOUTGUESS_H */
