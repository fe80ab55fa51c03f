/*
 * byteSample.cpp --
 *
 *	Reading the bytes a layout guess looks at.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "byteSample.h"

#include <stdio.h>

namespace {

/* Reads of at most this many bytes at a time (a handle counts in int). */
constexpr int64_t READ_PIECE = 1 << 22;

/*
 * readAll --
 *	Appends everything the handle still holds to bytes, at most limit
 *	bytes (-1: no limit). Returns the bytes appended.
 */

int64_t
readAll(DataHandle *handle, std::vector<unsigned char> &bytes, int64_t limit)
{
    int64_t total = 0;

    while (limit < 0 || total < limit) {
	int64_t want = limit < 0 || limit - total > READ_PIECE ? READ_PIECE
		: limit - total;
	size_t at = bytes.size();

	bytes.resize(at + (size_t) want);

	int got = ReadBytes(handle, bytes.data() + at, (int) want);

	got = got < 0 ? 0 : got;
	bytes.resize(at + (size_t) got);
	total += got;
	if (got < want) {
	    break;
	}
    }
    return total;
}

} // namespace

const unsigned char *
SampleBytesAt(const ByteSample &sample, int64_t offset, int64_t n)
{
    for (const ByteWindow &w : sample.windows) {
	int64_t end = w.offset + (int64_t) w.bytes.size();

	if (offset >= w.offset && n >= 0 && offset + n <= end) {
	    return w.bytes.data() + (offset - w.offset);
	}
    }
    return NULL;
}

/*
 *----------------------------------------------------------------------
 *
 * LoadByteSample --
 *
 *	Reads the sample of the data at the handle: whole when small or of
 *	unknown size, else SAMPLE_WINDOWS windows of SAMPLE_WINDOW_BYTES,
 *	the first at the handle's place, the last ending at the end.
 *
 * Results:
 *	True with sample filled; false when a seek fails.
 *
 * Side effects:
 *	Moves the handle (to the end of the data, or of the last window).
 *
 *----------------------------------------------------------------------
 */

bool
LoadByteSample(DataHandle *handle, ByteSample *sample)
{
    const int64_t left = BytesLeft(handle);
    const int64_t start = SeekHandle(handle, 0, SEEK_CUR);

    sample->windows.clear();
    if (left < 0 || left <= SAMPLE_WHOLE_BYTES || start < 0) {
	sample->windows.push_back({0, {}});
	sample->size = readAll(handle, sample->windows[0].bytes, -1);
	return true;
    }

    /* Windows evenly spread from the first byte to the last. */
    const int64_t span = left - SAMPLE_WINDOW_BYTES;

    sample->size = left;
    for (int k = 0; k < SAMPLE_WINDOWS; k++) {
	int64_t at = span / (SAMPLE_WINDOWS - 1) * k;

	if (SeekHandle(handle, start + at, SEEK_SET) != start + at) {
	    return false;
	}
	sample->windows.push_back({at, {}});
	readAll(handle, sample->windows.back().bytes, SAMPLE_WINDOW_BYTES);
    }
    return true;
}
