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

typedef struct RawImage {
    char magic[4];		/* "RAW" and a NUL */
    int32_t nChans;		/* channels */
    int32_t width;		/* columns */
    int32_t height;		/* rows */
    int32_t scanOrder;		/* TOP_DOWN or BOTTOM_UP */
    int32_t byteOrder;		/* INTEL or MOTOROLA */
    int32_t pixelType;		/* TYPE_FLOAT, TYPE_SHORT or TYPE_BYTE */
} RawImage;

/*
 * SampleBytes --
 *	The bytes of one stored sample of a pixel type.
 */

inline int
SampleBytes(int pixelType)
{
    return pixelType == TYPE_FLOAT ? 4 : pixelType == TYPE_SHORT ? 2 : 1;
}

#endif /* VUPRAW_RAWIMAGE_H */
