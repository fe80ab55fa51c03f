/*
 * byteSource.h --
 *
 *	The one way a read takes its bytes: count bytes at an offset into
 *	dest, giving the bytes that arrived and an errno code (0: the data
 *	ended, or all arrived). Offsets count from the frame's first byte. A
 *	source serves one of three ways:
 *
 *	  file     positional reads of a plain file, safe on any thread;
 *	  channel  the handle (a channel or string data) read forward,
 *		   seeking where it can, else reading past what lies
 *		   between;
 *	  held     bytes in memory: string data taken as they stand, read
 *		   where they lie, on any thread; or a frame read once
 *		   before (base64 text, pipes).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_BYTESOURCE_H
#define VUPRAW_BYTESOURCE_H

#include "../binding/baseCalls.h"
#include "../platform/system.h"

#include <stdint.h>

/* Where a read's bytes come from. */
typedef struct ByteSource {
    DataHandle *handle;		/* the data read forward; NULL: none */
    SystemFile file;		/* the plain file read at offsets */
    bool positional;		/* reads at offsets on any thread: from
				 * file at start + offset, or from held */
    int64_t start;		/* place of offset 0 in the file or the
				 * channel; -1: the handle cannot seek */
    int64_t at;			/* offset the handle is at (negative: bytes
				 * before the frame still to pass); AT_LOST
				 * after a read or seek that failed */
    const unsigned char *held;	/* the bytes held, or NULL */
    int64_t heldBytes;		/* how many */
} ByteSource;

/* The handle's place is not known. */
constexpr int64_t AT_LOST = INT64_MIN;

/*
 * OpenByteSource --
 *	The source of the data at the handle from skip bytes past its place,
 *	where positional allows: the bytes of a handle over memory, held
 *	where they lie, or positional reads of the plain file it is; else
 *	the handle itself.
 */

ByteSource OpenByteSource(DataHandle *handle, int64_t skip, bool positional);

/*
 * ReadSourceBytes --
 *	Reads count bytes at offset into dest. Returns the bytes that
 *	arrived, never fewer than 0; *error is 0 when the data ended after
 *	them (or all arrived), else the errno code of the read that failed
 *	(EIO where the system gave none; ESPIPE for bytes behind a handle
 *	that cannot seek). A count of 0 only brings the handle there.
 *	Positional and held sources may be read from several threads at
 *	once; no Tcl then.
 */

int64_t ReadSourceBytes(ByteSource *source, int64_t offset, int64_t count,
	unsigned char *dest, int *error);

/*
 * SourceView --
 *	Where the held bytes at offset lie, with *avail of them there (at
 *	most count); NULL for a source that holds none.
 */

const unsigned char *SourceView(const ByteSource *source, int64_t offset,
	int64_t count, int64_t *avail);

/*
 * SourceBytesLeft --
 *	Bytes from offset 0 to the end of the handle's data, -1 where not
 *	known.
 */

int64_t SourceBytesLeft(ByteSource *source);

/*
 * ReadError --
 *	Fails the read of the data named name with Tcl's message of the
 *	errno code and its POSIX error code. Returns TCL_ERROR.
 */

int ReadError(Tcl_Interp *interp, const char *name, int code);

#endif /* VUPRAW_BYTESOURCE_H */
