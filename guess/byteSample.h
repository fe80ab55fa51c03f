/*
 * byteSample.h --
 *
 *	The bytes a layout guess looks at: all of small data, or windows
 *	spread over a large seekable file, so that a guess never reads more
 *	than a few megabytes.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_BYTESAMPLE_H
#define VUPRAW_BYTESAMPLE_H

#include "../binding/baseCalls.h"

#include <stdint.h>
#include <vector>

/* Bytes of the data from one place on. */
struct ByteWindow {
    int64_t offset;			/* where the bytes begin in the data */
    std::vector<unsigned char> bytes;	/* what was read there */
};

/* What is held of the data, and how much there is. */
struct ByteSample {
    int64_t size;			/* bytes of the whole data */
    std::vector<ByteWindow> windows;	/* in rising order, not overlapping */
};

/*
 * SampleBytesAt --
 *	The n bytes at offset when one window holds them all, else NULL.
 */

const unsigned char *SampleBytesAt(const ByteSample &sample, int64_t offset,
	int64_t n);

/*
 * LoadByteSample --
 *	Fills sample from the handle at its place: data of known size up to
 *	WHOLE_BYTES, and data whose size is unknown (read to their end), are
 *	held whole; larger data of a handle that seeks are held as windows.
 *	False when the bytes cannot be read (a seek that fails); throws
 *	std::bad_alloc when memory runs out.
 */

enum { SAMPLE_WHOLE_BYTES = 4 << 20, SAMPLE_WINDOWS = 8,
    SAMPLE_WINDOW_BYTES = 256 << 10 };

bool LoadByteSample(DataHandle *handle, ByteSample *sample);

#endif /* VUPRAW_BYTESAMPLE_H */
