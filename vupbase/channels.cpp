/*
 * channels.cpp --
 *
 *	The "vup::base" reads of channels: large reads straight from the
 *	driver where that gives Tcl_Read's bytes, header lines read in one
 *	block with what follows them given back, and the bytes left and the
 *	place of any reading handle (which the fuzz harness wraps).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "baseInternal.h"

#include <string.h>

/* Channel reads of at least this many bytes bypass the channel buffer. */
enum { RAW_READ_MIN = 64 * 1024 };

/*
 * channelOption --
 *	Whether the channel's option reads as one of the values given.
 */

static bool
channelOption(Tcl_Channel chan, const char *name, const char *const *values)
{
    Tcl_DString value;
    bool match = false;

    Tcl_DStringInit(&value);
    if (Tcl_GetChannelOption(NULL, chan, name, &value) == TCL_OK) {
	for (; *values != NULL && !match; values++) {
	    match = strcmp(Tcl_DStringValue(&value), *values) == 0;
	}
    }
    Tcl_DStringFree(&value);
    return match;
}

/*
 * rawReadable --
 *	Whether reading the channel's driver directly gives the same bytes as
 *	Tcl_Read: a plain channel (nothing stacked on it or under it) with
 *	binary translation and encoding and no end-of-file character. A
 *	binary channel reads its encoding as "binary" in Tcl 8.6 and as
 *	"iso8859-1" in Tcl 9; Tcl_Read converts no encoding in either.
 */

static bool
rawReadable(Tcl_Channel chan)
{
    static const char *const lf[] = {"lf", NULL};
    static const char *const binary[] = {"binary", "iso8859-1", NULL};
    static const char *const noEof[] = {"", "{}", "{} {}", NULL};

    return Tcl_GetTopChannel(chan) == chan
	    && Tcl_GetStackedChannel(chan) == NULL
	    && channelOption(chan, "-translation", lf)
	    && channelOption(chan, "-encoding", binary)
	    && channelOption(chan, "-eofchar", noEof);
}

/*
 *----------------------------------------------------------------------
 *
 * VupReadChannel --
 *
 *	Reads up to count bytes from a channel. A large count on a binary
 *	channel is served first from what the channel has buffered, then
 *	straight from its driver into dest (Tcl_ReadRaw), which saves the
 *	copy through the channel's small buffers; anything else is Tcl_Read.
 *
 * Results:
 *	The number of bytes delivered: less than count at the end of the
 *	data or on a read error.
 *
 *----------------------------------------------------------------------
 */

int
VupReadChannel(Tcl_Channel chan, char *dest, int count)
{
    if (count < RAW_READ_MIN || !rawReadable(chan)) {
	Tcl_Size got = Tcl_Read(chan, dest, count);

	return got < 0 ? 0 : (int) got;
    }

    Tcl_Size done = 0;
    int buffered = Tcl_InputBuffered(chan);

    if (buffered > 0) {
	done = Tcl_Read(chan, dest, buffered < count ? buffered : count);
	if (done < 0) {
	    return 0;
	}
    }
    while (done < count) {
	Tcl_Size got = Tcl_ReadRaw(chan, dest + done, count - done);

	if (got <= 0) {
	    break;
	}
	done += got;
    }
    return (int) done;
}

/*
 *----------------------------------------------------------------------
 *
 * VupReadLines --
 *
 *	Reads bytes up to and including the count-th newline, at most max.
 *	A channel that translates nothing (-translation lf or binary) is read
 *	in one block and what lies past the last line is given back to it
 *	(Tcl_Ungets), so a header costs one read instead of one per byte;
 *	other channels are read a byte at a time.
 *
 * Results:
 *	The number of bytes delivered: fewer than max without count
 *	newlines only at the end of the data or on a read error.
 *
 * Side effects:
 *	The handle moves past the bytes delivered, and no further.
 *
 *----------------------------------------------------------------------
 */

int
VupReadLines(DataHandle *handle, char *dest, int max, int count)
{
    if (max <= 0 || count <= 0) {
	return 0;
    }
    if (handle->mode != MODE_CHANNEL) {
	return handle->mode == MODE_BYTES || handle->mode == MODE_STRING_READ
		? VupReadStringLines(handle, dest, max, count) : 0;
    }

    static const char *const lf[] = {"lf", NULL};
    Tcl_Channel chan = (Tcl_Channel) handle->source;
    int n = 0;

    /* Bytes given back are translated again when read: harmless only
     * where translation changes nothing (Tcl_Read converts no encoding). */
    if (!channelOption(chan, "-translation", lf)) {
	while (n < max && count > 0 && Tcl_Read(chan, dest + n, 1) == 1) {
	    count -= dest[n++] == '\n';
	}
	return n;
    }

    int got = Tcl_Read(chan, dest, max);

    if (got <= 0) {
	return 0;
    }
    while (n < got && count > 0) {
	count -= dest[n++] == '\n';
    }
    if (n < got) {
	Tcl_Ungets(chan, dest + n, got - n, 0);
    }
    return n;
}

/*
 *----------------------------------------------------------------------
 *
 * VupBytesLeft --
 *
 *	How many bytes a reading handle still holds, found without reading
 *	them: the rest of a byte array, at most the decoded size of the rest
 *	of base64 text, or the rest of a seekable channel (its end found by
 *	seeking, then the position put back).
 *
 * Results:
 *	The count, or -1 when it cannot be known.
 *
 *----------------------------------------------------------------------
 */

int64_t
VupBytesLeft(DataHandle *handle)
{
    switch (handle->mode) {
    case MODE_BYTES:
    case MODE_STRING_READ:
	return VupStringBytesLeft(handle);
    case MODE_CHANNEL: {
	Tcl_Channel chan = (Tcl_Channel) handle->source;
	Tcl_WideInt here = Tcl_Tell(chan);

	if (here < 0) {
	    return -1;
	}

	Tcl_WideInt end = Tcl_Seek(chan, 0, SEEK_END);

	if (Tcl_Seek(chan, here, SEEK_SET) != here || end < here) {
	    return -1;
	}
	return end - here;
    }
    default:
	return -1;
    }
}

/*
 *----------------------------------------------------------------------
 *
 * VupSeek --
 *
 *	Moves a reading channel to offset bytes from its start (SEEK_SET)
 *	or from its place (SEEK_CUR). SEEK_CUR with offset 0 is a tell
 *	(Tcl_Tell), which keeps the channel's buffered input; a real seek
 *	drops it, as Tcl_Seek does. Memory and base64 handles cannot seek.
 *
 * Results:
 *	The new place, or -1 when the handle cannot seek (a pipe, a socket,
 *	string data) or the seek fails.
 *
 * Side effects:
 *	The handle moves; later reads start at the new place.
 *
 *----------------------------------------------------------------------
 */

int64_t
VupSeek(DataHandle *handle, int64_t offset, int whence)
{
    if (handle->mode != MODE_CHANNEL
	    || (whence != SEEK_SET && whence != SEEK_CUR)) {
	return -1;
    }

    Tcl_Channel chan = (Tcl_Channel) handle->source;
    Tcl_WideInt at = whence == SEEK_CUR && offset == 0 ? Tcl_Tell(chan)
	    : Tcl_Seek(chan, (Tcl_WideInt) offset, whence);

    return at < 0 ? -1 : (int64_t) at;
}
