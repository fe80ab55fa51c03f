/*
 * yuvLayout.cpp --
 *
 *	The table of YUV frame formats and the sizes of a frame's planes.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "yuvLayout.h"
#include "layoutWords.h"

namespace {

/* Rows of formats in YUV_ code order. Units: a sample of a full plane, a
 * sample of a chroma plane of half the width, a U V pair of semi-planar
 * chroma, the four bytes of two pixels of packed 4:2:2. */
constexpr YuvFormat FORMATS[] = {
    /* i420: Y plane, U plane, V plane */
    {3, {0, 1, 1}, {1, 1, 1}, {0, 1, 1},
     {{0, 0, 1, 0, 0}, {1, 0, 1, 1, 1}, {2, 0, 1, 1, 1}}, YUV_SAMPLE_BYTE},
    /* yv12: Y plane, V plane, U plane */
    {3, {0, 1, 1}, {1, 1, 1}, {0, 1, 1},
     {{0, 0, 1, 0, 0}, {2, 0, 1, 1, 1}, {1, 0, 1, 1, 1}}, YUV_SAMPLE_BYTE},
    /* nv12: Y plane, U V pairs */
    {2, {0, 1, 0}, {1, 2, 0}, {0, 1, 0},
     {{0, 0, 1, 0, 0}, {1, 0, 2, 1, 1}, {1, 1, 2, 1, 1}}, YUV_SAMPLE_BYTE},
    /* nv21: Y plane, V U pairs */
    {2, {0, 1, 0}, {1, 2, 0}, {0, 1, 0},
     {{0, 0, 1, 0, 0}, {1, 1, 2, 1, 1}, {1, 0, 2, 1, 1}}, YUV_SAMPLE_BYTE},
    /* yuyv: Y0 U Y1 V */
    {1, {1, 0, 0}, {4, 0, 0}, {0, 0, 0},
     {{0, 0, 2, 0, 0}, {0, 1, 4, 1, 0}, {0, 3, 4, 1, 0}}, YUV_SAMPLE_BYTE},
    /* uyvy: U Y0 V Y1 */
    {1, {1, 0, 0}, {4, 0, 0}, {0, 0, 0},
     {{0, 1, 2, 0, 0}, {0, 0, 4, 1, 0}, {0, 2, 4, 1, 0}}, YUV_SAMPLE_BYTE},
    /* yvyu: Y0 V Y1 U */
    {1, {1, 0, 0}, {4, 0, 0}, {0, 0, 0},
     {{0, 0, 2, 0, 0}, {0, 3, 4, 1, 0}, {0, 1, 4, 1, 0}}, YUV_SAMPLE_BYTE},
    /* yuv422p: Y plane, U and V planes of half the width */
    {3, {0, 1, 1}, {1, 1, 1}, {0, 0, 0},
     {{0, 0, 1, 0, 0}, {1, 0, 1, 1, 0}, {2, 0, 1, 1, 0}}, YUV_SAMPLE_BYTE},
    /* yuv444p: three full planes */
    {3, {0, 0, 0}, {1, 1, 1}, {0, 0, 0},
     {{0, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, {2, 0, 1, 0, 0}}, YUV_SAMPLE_BYTE},
    /* yuv420p10: as i420, two bytes a sample */
    {3, {0, 1, 1}, {2, 2, 2}, {0, 1, 1},
     {{0, 0, 2, 0, 0}, {1, 0, 2, 1, 1}, {2, 0, 2, 1, 1}}, YUV_SAMPLE_LOW10},
    /* yuv422p10: as yuv422p, two bytes a sample */
    {3, {0, 1, 1}, {2, 2, 2}, {0, 0, 0},
     {{0, 0, 2, 0, 0}, {1, 0, 2, 1, 0}, {2, 0, 2, 1, 0}}, YUV_SAMPLE_LOW10},
    /* yuv444p10: as yuv444p, two bytes a sample */
    {3, {0, 0, 0}, {2, 2, 2}, {0, 0, 0},
     {{0, 0, 2, 0, 0}, {1, 0, 2, 0, 0}, {2, 0, 2, 0, 0}}, YUV_SAMPLE_LOW10},
    /* p010: as nv12, two bytes a sample, the value in the high 10 bits */
    {2, {0, 1, 0}, {2, 4, 0}, {0, 1, 0},
     {{0, 0, 2, 0, 0}, {1, 0, 4, 1, 1}, {1, 2, 4, 1, 1}}, YUV_SAMPLE_HIGH10},
};

constexpr int64_t SIZE_MAX_ = INT64_MAX / 4;

/* ceil(n / 2^s) */
int64_t
roundUpShift(int64_t n, int s)
{
    return (n + (((int64_t) 1 << s) - 1)) >> s;
}

/* a x b saturated at SIZE_MAX_ */
int64_t
cappedProduct(int64_t a, int64_t b)
{
    __int128 v = (__int128) a * b;

    return v < SIZE_MAX_ ? (int64_t) v : SIZE_MAX_;
}

} // namespace

const YuvFormat *
YuvFormatOf(int yuv)
{
    return yuv >= 0 && yuv < (int) (sizeof(FORMATS) / sizeof(FORMATS[0]))
	    ? &FORMATS[yuv] : &FORMATS[0];
}

std::string
YuvValueOf(int yuv, bool luma)
{
    std::string value = layoutWordOf(yuvWords, yuv, "i420");

    return luma ? value + " " + YUV_PART_LIST[0].word : value;
}

YuvFrame
YuvFrameOf(int yuv, int64_t W, int64_t H)
{
    YuvFrame f = {};

    f.format = YuvFormatOf(yuv);
    for (int p = 0; p < f.format->planes; p++) {
	const int64_t sum = f.bytes;

	f.planeAt[p] = sum;
	f.planeRowBytes[p] = cappedProduct(roundUpShift(W,
		f.format->unitShift[p]), f.format->unitBytes[p]);
	f.planeRows[p] = roundUpShift(H, f.format->rowShift[p]);
	f.bytes = sum + cappedProduct(f.planeRowBytes[p], f.planeRows[p]);
	f.bytes = f.bytes < SIZE_MAX_ ? f.bytes : SIZE_MAX_;
    }
    return f;
}

int64_t
YuvRowsThere(const YuvFrame *frame, int64_t H, int64_t bytes)
{
    int64_t rows = H;

    for (int p = 0; p < frame->format->planes; p++) {
	const int64_t rb = frame->planeRowBytes[p];
	int64_t n = bytes > frame->planeAt[p] && rb > 0
		? (bytes - frame->planeAt[p]) / rb : 0;

	n = n < frame->planeRows[p] ? n : frame->planeRows[p];
	/* plane rows n cover pixel rows up to n << rowShift */
	const int64_t covered = n == frame->planeRows[p] ? H
		: n << frame->format->rowShift[p];

	rows = covered < rows ? covered : rows;
    }
    return rows;
}
