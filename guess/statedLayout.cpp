/*
 * statedLayout.cpp --
 *
 *	What the stated layouts share: the check of a layout a header
 *	states, and the headers looked for at the start of the data.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "statedLayout.h"
#include "../format/layoutWords.h"
#include "../format/rawImage.h"
#include "../format/sampleTypes.h"

#include <algorithm>

namespace {

/* The bytes of a header looked at, at most. */
constexpr int64_t HEADER_LOOK = 256 << 10;

/* Sides and frame counts above this are no layout a header means. */
constexpr int64_t MOST_SIDE = INT32_MAX;

} // namespace

bool
FinishStated(LayoutGuess *g, int64_t size, const char *source)
{
    if (g->width < 1 || g->width > MOST_SIDE || g->height < 1
	    || g->height > MOST_SIDE || g->frames < 1 || g->frames > MOST_SIDE
	    || !(g->channels == 1 || g->channels == 3 || g->channels == 4)
	    || g->pixelType < TYPE_FLOAT || g->pixelType > TYPE_FLOAT64
	    || g->offset < 0 || g->offset > size) {
	return false;
    }

    /* The frames' bytes in 64 bits, refused where they would overflow. */
    const int64_t pixel = (int64_t) g->channels * SampleBytes(g->pixelType);
    const int64_t limit = INT64_MAX / 2;
    int64_t bytes = pixel;

    for (int64_t f : {g->width, g->height, g->frames}) {
	if (bytes > limit / f) {
	    return false;
	}
	bytes *= f;
    }
    if (SampleBytes(g->pixelType) == 1) {
	g->byteOrder = hostByteOrder();	/* as every guess of bytes */
    }
    g->surplus = size - g->offset - bytes;
    g->stated = source;
    g->score = 1.0;
    return true;
}

bool
StatedAgrees(const LayoutGuess &g, const GuessNarrowing &narrow)
{
    auto agrees = [](int64_t given, int64_t value) {
	return given < 0 || given == value;
    };

    /* The own header's offset is the option's, counted after it. */
    return agrees(narrow.width, g.width) && agrees(narrow.height, g.height)
	    && agrees(narrow.channels, g.channels)
	    && agrees(narrow.pixelType, g.pixelType)
	    && (SampleBytes(g.pixelType) == 1
		|| agrees(narrow.byteOrder, g.byteOrder))
	    && (g.useHeader || agrees(narrow.offset, g.offset))
	    && narrow.frameIndex < g.frames
	    && agrees(narrow.scanOrder, g.scanOrder)
	    && (g.channels == 1 || agrees(narrow.interleave, g.interleave));
}

/*
 *----------------------------------------------------------------------
 *
 * StatedLayoutsOf --
 *
 *	Tries each header reader on the first bytes of the sample.
 *
 * Results:
 *	The layouts stated, in the readers' order.
 *
 *----------------------------------------------------------------------
 */

std::vector<LayoutGuess>
StatedLayoutsOf(const ByteSample &sample)
{
    std::vector<LayoutGuess> out;

    if (sample.windows.empty() || sample.windows[0].offset != 0) {
	return out;
    }

    const std::vector<unsigned char> &w = sample.windows[0].bytes;
    const size_t n = (size_t) std::min<int64_t>((int64_t) w.size(),
	    HEADER_LOOK);
    bool (*const readers[])(const unsigned char *, size_t, int64_t,
	    LayoutGuess *) = {NpyStated, FitsStated, VipsStated, PnmStated};

    for (auto reader : readers) {
	LayoutGuess g = {};

	if (reader(w.data(), n, sample.size, &g)) {
	    out.push_back(g);
	}
    }
    return out;
}
