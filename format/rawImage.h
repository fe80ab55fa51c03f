/*
 * rawImage.h --
 *
 *	The description of one raw image: what its header says, or what the
 *	options say of data without one, with the codes of its layout.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RAWIMAGE_H
#define VUPRAW_RAWIMAGE_H

#include <stdint.h>

enum { BOTTOM_UP = 0, TOP_DOWN = 1 };		/* scan order */
enum { INTEL = 0, MOTOROLA = 1 };		/* byte order */
enum { TYPE_FLOAT = 0, TYPE_SHORT = 1, TYPE_BYTE = 2 };	/* pixel type */
enum { TYPE_INT16 = 3, TYPE_INT32 = 4, TYPE_UINT32 = 5, TYPE_FLOAT64 = 6 };
enum { TYPE_RAW10 = 7, TYPE_RAW12 = 8, TYPE_RAW14 = 9, TYPE_PACKED12 = 10 };
						/* packed samples */
enum { INTERLEAVE_PIXEL = 0, INTERLEAVE_LINE = 1, INTERLEAVE_PLANE = 2 };
enum { RANGE_CHANNEL = 0, RANGE_ALL = 1 };	/* own range per channel or shared */
/* an overview's way: every N-th sample, or the mean of each N x N block */
enum { DECIMATE_PICK = 0, DECIMATE_MEAN = 1 };
/* colour map of one-channel data: grey as ever, then the maps' tables */
enum { LUT_GREY = 0, LUT_INVERT = 1, LUT_VIRIDIS = 2, LUT_MAGMA = 3,
	LUT_INFERNO = 4, LUT_PLASMA = 5, LUT_CIVIDIS = 6, LUT_COOLWARM = 7,
	LUT_TWILIGHT = 8 };
/* the curve between the range and the byte (histeq: the samples' own
 * distribution, counted per read) */
enum { TRANSFER_LINEAR = 0, TRANSFER_LOG = 1, TRANSFER_SQRT = 2,
	TRANSFER_SQUARED = 3, TRANSFER_ASINH = 4, TRANSFER_POWER = 5,
	TRANSFER_HISTEQ = 6 };
enum { ORDER_RGB = 0, ORDER_BGR = 1, ORDER_RGBA = 2, ORDER_BGRA = 3,
       ORDER_ARGB = 4, ORDER_ABGR = 5 };	/* stored order of the channels */
/* colour filter of one-channel sensor data: the colours of the top row's
 * first two pixels, then the second row's; none: grey as ever */
enum { MOSAIC_NONE = 0, MOSAIC_RGGB = 1, MOSAIC_BGGR = 2, MOSAIC_GRBG = 3,
	MOSAIC_GBRG = 4 };
enum { DEMOSAIC_BILINEAR = 0, DEMOSAIC_GRADIENT = 1 };	/* interpolation */
/* a YUV video frame's format (YUV_NONE: the data are not one; the 10-bit
 * forms in 16-bit little-endian containers last), its matrix and its
 * range */
enum { YUV_NONE = -1, YUV_I420 = 0, YUV_YV12 = 1, YUV_NV12 = 2,
	YUV_NV21 = 3, YUV_YUYV = 4, YUV_UYVY = 5, YUV_YVYU = 6,
	YUV_YUV422P = 7, YUV_YUV444P = 8, YUV_YUV420P10 = 9,
	YUV_YUV422P10 = 10, YUV_YUV444P10 = 11, YUV_P010 = 12 };
enum { YUV_BT601 = 0, YUV_BT709 = 1, YUV_BT2020 = 2 };
enum { YUV_LIMITED = 0, YUV_FULL = 1 };

typedef struct RawImage {
    char magic[4];		/* "RAW" and a NUL */
    int32_t nChans;		/* channels */
    int32_t width;		/* columns */
    int32_t height;		/* rows */
    int32_t scanOrder;		/* TOP_DOWN or BOTTOM_UP */
    int32_t byteOrder;		/* INTEL or MOTOROLA */
    int32_t pixelType;		/* one of the TYPE_ codes */
} RawImage;

/*
 * SaturatedProduct --
 *	a x b for a, b >= 0, or INT64_MAX where the product does not fit:
 *	the bytes of a frame a header may claim.
 */

inline int64_t
SaturatedProduct(int64_t a, int64_t b)
{
    int64_t p;

    return __builtin_mul_overflow(a, b, &p) ? INT64_MAX : p;
}

#endif /* VUPRAW_RAWIMAGE_H */
