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

/* What a load of the sample came to. */
enum SampleStatus {
    SAMPLE_OK,			/* sample filled */
    SAMPLE_SEEK_FAILED,		/* a window could not be reached */
    SAMPLE_READ_FAILED,		/* a read failed: *error holds its errno */
    SAMPLE_TOO_LONG		/* data of unknown size went on past
				 * SAMPLE_WHOLE_BYTES */
};

/*
 * LoadByteSample --
 *	Fills sample from the handle at its place. Data of known size up to
 *	SAMPLE_WHOLE_BYTES and string data are held whole, larger data of a
 *	handle that seeks as windows. A channel of unknown size (unsized
 *	true: a pipe, a device; or one that cannot seek) is read to its end
 *	but never past SAMPLE_WHOLE_BYTES, never by its seek end. A read
 *	that fails is an error, never fewer bytes. Throws std::bad_alloc
 *	when memory runs out.
 */

enum { SAMPLE_WHOLE_BYTES = 4 << 20, SAMPLE_WINDOWS = 8,
    SAMPLE_WINDOW_BYTES = 256 << 10 };

SampleStatus LoadByteSample(DataHandle *handle, bool unsized,
	ByteSample *sample, int *error);

#endif /* VUPRAW_BYTESAMPLE_H */
