/*
 * byteReadings.cpp --
 *
 *	Packed and YUV layouts from the data's one-channel byte layouts:
 *	a row of packed samples is a row of bytes whose count the width
 *	gives (whole groups, or bits up to a whole byte), and a YUV frame
 *	read as rows of its luma plane's bytes is a whole number of them.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "byteReadings.h"
#include "readingBytes.h"
#include "readingCost.h"
#include "rowStrides.h"
#include "../format/layoutWords.h"
#include "../format/rawImage.h"
#include "../format/sampleTypes.h"
#include "../format/yuvLayout.h"

namespace {

/*
 * byteNarrowing --
 *	The narrowing of the byte layouts that stand for the layouts asked
 *	for: one channel of bytes, no order, filter or YUV format; rowBytes
 *	(or -1) the width.
 */

GuessNarrowing
byteNarrowing(const GuessNarrowing &narrow, int64_t rowBytes)
{
    GuessNarrowing grey = narrow;

    grey.width = rowBytes;
    grey.channels = 1;
    grey.pixelType = TYPE_BYTE;
    grey.byteOrder = -1;
    grey.interleave = -1;
    grey.order = -1;
    grey.mosaic = -1;
    grey.yuv = YUV_NONE;
    return grey;
}

/* The byte order a layout of bytes reports: the one asked for, else the
 * host's. */
int
orderOfBytes(const GuessNarrowing &narrow)
{
    return narrow.byteOrder >= 0 ? narrow.byteOrder : hostByteOrder();
}

/*
 * packedWidth --
 *	The width whose stored row of the packed type takes exactly rowBytes
 *	bytes (whole groups: the widest), or -1.
 */

int64_t
packedWidth(const SampleType &type, int64_t rowBytes)
{
    int64_t w = type.packing == PACK_MIPI
	    ? rowBytes / type.groupBytes * type.groupSamples
	    : rowBytes * 8 / type.bits;

    return w >= MIN_SIDE && StoredRowBytes(type, w, 1) == rowBytes ? w : -1;
}

/* What a luma plane that ends where the rows of bytes change is worth,
 * and how much further the first chroma row must be from the last luma
 * row than that from the one above. */
constexpr double PLANE_END_BONUS = 0.05;
constexpr double PLANE_END_EVIDENCE = 3.0;

/*
 * planeEnds --
 *	Whether the rows of the first frame's bytes change where its luma
 *	plane ends (the chroma planes begin), for formats of several planes.
 */

bool
planeEnds(const ByteSample &sample, const YuvFrame &f, int64_t offset)
{
    const Reading bytes = {0, 0, 0, 1, 1, KIND_UNSIGNED, false};
    const int64_t row = f.planeRowBytes[0], end = offset + f.planeAt[1];
    const double across = RunDistance(sample, bytes, end - row, end, row);
    const double above = RunDistance(sample, bytes, end - 2 * row, end - row,
	    row);

    return f.format->planes > 1 && f.planeRows[0] >= 2 && across >= 0.0
	    && above >= 0.0 && across > PLANE_END_EVIDENCE * above;
}

} // namespace

std::vector<LayoutGuess>
PackedLayouts(const ByteSample &sample, const GuessNarrowing &narrow,
	int pixelType)
{
    const SampleType &type = SampleTypeOf(pixelType);
    const int64_t rowBytes = narrow.width >= 0
	    ? StoredRowBytes(type, narrow.width, 1) : -1;
    std::vector<LayoutGuess> out;

    if (narrow.channels > 1) {
	return out;
    }
    for (LayoutGuess g : PixelLayouts(sample, byteNarrowing(narrow,
	    rowBytes))) {
	const int64_t w = packedWidth(type, g.width);

	if (w < 0 || (narrow.width >= 0 && narrow.width != w)) {
	    continue;
	}
	g.width = w;
	g.pixelType = pixelType;
	g.byteOrder = orderOfBytes(narrow);
	g.twinType = -1;
	out.push_back(g);
    }
    return out;
}

std::vector<LayoutGuess>
YuvLayouts(const ByteSample &sample, const GuessNarrowing &narrow, int yuv)
{
    std::vector<LayoutGuess> out;

    for (LayoutGuess g : PixelLayouts(sample, byteNarrowing(narrow, -1))) {
	const int64_t rowBytes = g.width, rows = g.height;
	bool found = false;

	/* Luma rows of one, two or four bytes a pixel; a frame of 1, 1.5,
	 * 2 or 3 times the luma plane's rows. */
	for (int64_t w : {rowBytes, rowBytes / 2, rowBytes / 4}) {
	    for (int64_t h : {rows, rows * 2 / 3, rows / 2, rows / 3}) {
		const YuvFrame f = YuvFrameOf(yuv, w, h);

		if (found || w < MIN_SIDE || h < MIN_SIDE
			|| f.planeRowBytes[0] != rowBytes
			|| f.bytes != rowBytes * rows
			|| (narrow.width >= 0 && narrow.width != w)
			|| (narrow.height >= 0 && narrow.height != h)) {
		    continue;
		}
		g.width = w;
		g.height = h;
		g.byteOrder = orderOfBytes(narrow);
		g.yuv = yuv;
		g.twinType = -1;
		g.score += planeEnds(sample, f, g.offset) ? PLANE_END_BONUS : 0.0;
		found = true;
	    }
	}
	if (found) {
	    out.push_back(g);
	}
    }
    return out;
}

bool
NamedYuvLayout(const ByteSample &sample, const GuessNarrowing &narrow,
	int yuv, int64_t width, int64_t height, LayoutGuess *out)
{
    const int64_t offset = narrow.offset > 0 ? narrow.offset : 0;
    const YuvFrame f = YuvFrameOf(yuv, width, height);

    if (f.bytes < 1 || f.bytes > sample.size - offset) {
	return false;
    }

    LayoutGuess g = {width, height, (sample.size - offset) / f.bytes, offset,
	    1, TYPE_BYTE, orderOfBytes(narrow), 0.0};
    const Reading luma = {offset, f.planeRows[0], f.planeRowBytes[0], 1, 1,
	    KIND_UNSIGNED, false};

    if (g.frames <= narrow.frameIndex) {
	return false;
    }
    g.surplus = sample.size - offset - g.frames * f.bytes;
    g.score = ScoreOfReading(sample, luma);
    g.yuv = yuv;
    *out = g;
    return true;
}
