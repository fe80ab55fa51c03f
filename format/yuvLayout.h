/*
 * yuvLayout.h --
 *
 *	Where the samples of a YUV video frame lie: each format is a row of
 *	one table (its planes, and for Y, U and V the plane, first byte,
 *	step and subsampling), from which a frame of W x H pixels gets its
 *	planes' rows and bytes. Chroma sizes round up as ffmpeg's do: a
 *	4:2:0 chroma plane of W x H is ceil(W/2) x ceil(H/2), and a packed
 *	4:2:2 row of an odd width ends in a whole pair.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_YUVLAYOUT_H
#define VUPRAW_YUVLAYOUT_H

#include "rawImage.h"

#include <stdint.h>
#include <string>

/* How a format's samples are stored: a byte, or a 16-bit little-endian
 * container of a 10-bit value in its low bits (ffmpeg's yuv420p10le) or
 * in its high bits (P010). */
enum { YUV_SAMPLE_BYTE = 0, YUV_SAMPLE_LOW10 = 1, YUV_SAMPLE_HIGH10 = 2 };

/* One of Y, U, V in a format. */
typedef struct YuvComponent {
    int plane;			/* the plane it lies in */
    int at;			/* its first byte in a plane row */
    int step;			/* bytes from one of its samples to the next */
    int xShift, yShift;		/* log2 of its subsampling across, down */
} YuvComponent;

/* A format: its planes and components. */
typedef struct YuvFormat {
    int planes;			/* 1 (packed), 2 (semi-planar) or 3 */
    int unitShift[3];		/* per plane: log2 of the pixels a unit
				 * spans across (a row holds ceil(W/2^s)) */
    int unitBytes[3];		/* bytes of a unit of each plane */
    int rowShift[3];		/* log2 of the pixel rows a plane row spans */
    YuvComponent comp[3];	/* Y, U, V */
    int sample;			/* YUV_SAMPLE_BYTE, _LOW10 or _HIGH10 */
} YuvFormat;

/* Where a frame's planes lie. */
typedef struct YuvFrame {
    const YuvFormat *format;
    int64_t planeAt[3];		/* each plane's first byte in the frame */
    int64_t planeRowBytes[3];	/* bytes of a row of each plane */
    int64_t planeRows[3];	/* rows of each plane */
    int64_t bytes;		/* the frame's bytes */
} YuvFrame;

/* The format of a YUV_ code. */
const YuvFormat *YuvFormatOf(int yuv);

/* The -yuv value of a format, its word followed by " y" where only its
 * Y is read, as inspect, the metadata and the report name it. */
std::string YuvValueOf(int yuv, bool luma);

/*
 * YuvFrameOf --
 *	The planes of a W x H frame of the format (W, H >= 0), sizes
 *	saturated at INT64_MAX / 4.
 */

YuvFrame YuvFrameOf(int yuv, int64_t W, int64_t H);

/*
 * YuvRowsThere --
 *	The pixel rows from the top whose every plane row lies within the
 *	first bytes bytes of the frame.
 */

int64_t YuvRowsThere(const YuvFrame *frame, int64_t H, int64_t bytes);

#endif /* VUPRAW_YUVLAYOUT_H */
