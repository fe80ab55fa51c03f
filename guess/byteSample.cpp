/*
 * byteSample.cpp --
 *
 *	Reading the bytes a layout guess looks at.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "byteSample.h"

#include <errno.h>
#include <stdio.h>

namespace {

/* Reads of at most this many bytes at a time (a handle counts in int). */
constexpr int64_t READ_PIECE = 1 << 22;

/*
 * readAll --
 *	Appends what the handle still holds to bytes, at most limit bytes
 *	(-1: no limit, for string data, which are in memory already).
 *	Returns the bytes appended, or -1 with *error set (the errno code)
 *	when a read fails: a failure is never taken for the end.
 */

int64_t
readAll(DataHandle *handle, std::vector<unsigned char> &bytes, int64_t limit,
	int *error)
{
    int64_t total = 0;

    while (limit < 0 || total < limit) {
	int64_t want = limit < 0 || limit - total > READ_PIECE ? READ_PIECE
		: limit - total;
	size_t at = bytes.size();

	bytes.resize(at + (size_t) want);

	int got = ReadBytes(handle, bytes.data() + at, (int) want);

	if (got < want) {
	    int failure = ReadFailure(handle);

	    if (got < 0 || failure != 0) {
		bytes.resize(at);
		*error = failure != 0 ? failure : EIO;
		return -1;
	    }
	}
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

	if (offset >= w.offset && n >= 0 && n <= end - offset) {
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
 *	Reads the sample of the data at the handle: whole when small, of
 *	unknown size (then at most SAMPLE_WHOLE_BYTES) or string data, else
 *	SAMPLE_WINDOWS windows of SAMPLE_WINDOW_BYTES, the first at the
 *	handle's place, the last ending at the end.
 *
 * Results:
 *	SAMPLE_OK with sample filled; SAMPLE_SEEK_FAILED, SAMPLE_READ_FAILED
 *	(*error set) or SAMPLE_TOO_LONG.
 *
 * Side effects:
 *	Moves the handle (to the end of the data, or of the last window).
 *
 *----------------------------------------------------------------------
 */

SampleStatus
LoadByteSample(DataHandle *handle, bool unsized, ByteSample *sample,
	int *error)
{
    const bool channel = handle->mode == MODE_CHANNEL;
    const int64_t left = channel && unsized ? -1 : BytesLeft(handle);
    const int64_t start = channel && left >= 0
	    ? SeekHandle(handle, 0, SEEK_CUR) : -1;

    sample->windows.clear();
    *error = 0;
    if (!channel || left <= SAMPLE_WHOLE_BYTES || start < 0) {
	/* One more byte than held tells data of unknown size that go on. */
	const int64_t limit = !channel ? -1 : start >= 0 ? left
		: SAMPLE_WHOLE_BYTES + 1;

	sample->windows.push_back({0, {}});
	sample->size = readAll(handle, sample->windows[0].bytes, limit, error);
	if (sample->size < 0) {
	    return SAMPLE_READ_FAILED;
	}
	return channel && start < 0 && sample->size > SAMPLE_WHOLE_BYTES
		? SAMPLE_TOO_LONG : SAMPLE_OK;
    }

    /* Windows evenly spread from the first byte to the last. */
    const int64_t span = left - SAMPLE_WINDOW_BYTES;

    sample->size = left;
    for (int k = 0; k < SAMPLE_WINDOWS; k++) {
	int64_t at = span / (SAMPLE_WINDOWS - 1) * k;

	if (SeekHandle(handle, start + at, SEEK_SET) != start + at) {
	    return SAMPLE_SEEK_FAILED;
	}
	sample->windows.push_back({at, {}});
	if (readAll(handle, sample->windows.back().bytes, SAMPLE_WINDOW_BYTES,
		error) < 0) {
	    return SAMPLE_READ_FAILED;
	}
    }
    return SAMPLE_OK;
}
