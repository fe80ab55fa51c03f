/*
 * rawImage.h --
 *
 *	The description of one raw image and the work buffers it owns.
 */

#ifndef VUPRAW_RAWIMAGE_H
#define VUPRAW_RAWIMAGE_H

#include <stdint.h>

typedef struct RawImage {
    char magic[4];		/* "RAW" and a NUL */
    int32_t nChans;		/* channels */
    int32_t width;		/* columns */
    int32_t height;		/* rows */
    int32_t scanOrder;		/* 1 TopDown, 0 BottomUp */
    int32_t byteOrder;		/* 0 Intel, 1 Motorola */
    int32_t pixelType;		/* 0 float, 1 short, 2 byte */
    unsigned char *rowBuf;	/* one row of 8-bit output samples */
    float *floatData;		/* float samples of the image */
    uint16_t *shortData;	/* 16-bit samples of the image */
    unsigned char *byteData;	/* 8-bit samples; the writer's row */
} RawImage;

/*
 * rawClose --
 *	Frees the record's buffers (the row buffer only when it is not shared
 *	with byteData). Pointers are not reset: a record is closed once.
 */

void rawClose(RawImage *img, bool rowBufShared);

/*
 * RawImageGuard --
 *	Closes a record when the scope ends, on every return path.
 */

struct RawImageGuard {
    RawImage *img;
    bool rowBufShared = false;

    explicit RawImageGuard(RawImage *i) : img(i) {}
    RawImageGuard(const RawImageGuard &) = delete;
    RawImageGuard &operator=(const RawImageGuard &) = delete;
    ~RawImageGuard() { rawClose(img, rowBufShared); }
};

#endif /* VUPRAW_RAWIMAGE_H */
