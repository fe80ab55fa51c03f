/*
 * rawImage.h --
 *
 *	The description of one raw image: what its header says, or what the
 *	options say of data without one.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RAWIMAGE_H
#define VUPRAW_RAWIMAGE_H

#include <stdint.h>

typedef struct RawImage {
    char magic[4];		/* "RAW" and a NUL */
    int32_t nChans;		/* channels */
    int32_t width;		/* columns */
    int32_t height;		/* rows */
    int32_t scanOrder;		/* TOP_DOWN or BOTTOM_UP (layoutWords.h) */
    int32_t byteOrder;		/* INTEL or MOTOROLA */
    int32_t pixelType;		/* TYPE_FLOAT, TYPE_SHORT or TYPE_BYTE */
} RawImage;

#endif /* VUPRAW_RAWIMAGE_H */
