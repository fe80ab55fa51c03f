/*
 * byteSource.cpp --
 *
 *	Reads of count bytes at an offset from a plain file, a handle or
 *	held bytes, under one convention: the bytes that arrived, and an
 *	errno code that tells a failure from the end of the data.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "byteSource.h"

#include <errno.h>
#include <string.h>

namespace {

/* Largest count handed to one ReadBytes call. */
constexpr int64_t MAX_READ = 1 << 30;

/*
 * readForward --
 *	Reads count bytes of the handle into dest in pieces ReadBytes can
 *	take, stopping at the first piece that comes short: *error is then
 *	0 at the end of the data, else the errno code of the failure.
 *	Returns the bytes read.
 */

int64_t
readForward(DataHandle *handle, unsigned char *dest, int64_t count,
	int *error)
{
    int64_t done = 0;

    *error = 0;
    while (done < count) {
	int64_t piece = count - done < MAX_READ ? count - done : MAX_READ;
	int got = ReadBytes(handle, dest + done, (int) piece);

	done += got > 0 ? got : 0;
	if (got != piece) {
	    *error = ReadFailure(handle);
	    break;
	}
    }
    return done;
}

/*
 * moveTo --
 *	Brings the handle to offset: a seek where it can seek, else reading
 *	past the bytes before it. False with *error (0: the data end before
 *	offset) when it is not there.
 */

bool
moveTo(ByteSource *source, int64_t offset, int *error)
{
    *error = 0;
    if (source->at == offset) {
	return true;
    }
    if (source->start >= 0) {
	int64_t place = source->start + offset;

	source->at = SeekHandle(source->handle, place, SEEK_SET) == place
		? offset : AT_LOST;
	*error = source->at == offset ? 0 : EIO;
	return *error == 0;
    }
    if (source->at == AT_LOST || source->at > offset) {
	*error = ESPIPE;
	return false;
    }

    unsigned char discard[64 << 10];

    while (source->at < offset) {
	int64_t n = offset - source->at < (int64_t) sizeof(discard)
		? offset - source->at : (int64_t) sizeof(discard);
	int64_t got = readForward(source->handle, discard, n, error);

	source->at += got;
	if (got < n) {
	    source->at = *error != 0 ? AT_LOST : source->at;
	    return false;
	}
    }
    return true;
}

} // namespace

ByteSource
OpenByteSource(DataHandle *handle, int64_t skip, bool positional)
{
    ByteSource source;

    memset(&source, 0, sizeof(source));
    source.handle = handle;
    source.at = -skip;
    if (positional && handle->mode == MODE_BYTES && handle->source != NULL) {
	/* Bytes in memory are read where they lie, on any thread. */
	int64_t left = handle->length > skip ? handle->length - skip : 0;

	source.held = (const unsigned char *) handle->source
		+ (left > 0 ? skip : 0);
	source.heldBytes = left;
	source.positional = true;
	return source;
    }
    if (positional && PlainFile(handle, &source.file, &source.start)) {
	source.positional = true;
    } else {
	source.start = SeekHandle(handle, 0, SEEK_CUR);
    }
    if (source.start >= 0 && __builtin_add_overflow(source.start, skip,
	    &source.start)) {
	source.start = -1;
	source.positional = false;
    }
    return source;
}

int64_t
ReadSourceBytes(ByteSource *source, int64_t offset, int64_t count,
	unsigned char *dest, int *error)
{
    *error = 0;
    if (count <= 0 && (source->held != NULL || source->positional)) {
	return 0;
    }
    if (source->held != NULL) {
	int64_t avail;
	const unsigned char *from = SourceView(source, offset, count, &avail);

	memcpy(dest, from, (size_t) avail);
	return avail;
    }
    if (source->positional) {
	int64_t got = SystemReadAt(source->file, dest, count,
		source->start + offset, error);

	if (got < 0) {
	    *error = *error != 0 ? *error : EIO;
	    return 0;
	}
	return got;
    }
    if (!moveTo(source, offset, error) || count <= 0) {
	return 0;
    }

    int64_t got = readForward(source->handle, dest, count, error);

    source->at = *error != 0 ? AT_LOST : offset + got;
    return got;
}

const unsigned char *
SourceView(const ByteSource *source, int64_t offset, int64_t count,
	int64_t *avail)
{
    if (source->held == NULL) {
	*avail = 0;
	return NULL;
    }

    int64_t left = source->heldBytes > offset ? source->heldBytes - offset
	    : 0;

    *avail = count < left ? count : left;
    return source->held + (left > 0 ? offset : 0);
}

int64_t
SourceBytesLeft(ByteSource *source)
{
    int64_t left = BytesLeft(source->handle);

    /* The handle is at offset at (the header's end at first). */
    if (left < 0 || source->at == AT_LOST) {
	return -1;
    }
    return left + source->at > 0 ? left + source->at : 0;
}

int
ReadError(Tcl_Interp *interp, const char *name, int code)
{
    Tcl_SetErrno(code);

    const char *message = Tcl_PosixError(interp);

    Tcl_AppendResult(interp, "error reading raw image \"", name, "\": ",
	    message, (char *) NULL);
    return TCL_ERROR;
}
