/*
 * memChannel.h --
 *
 *	A read-only, seekable Tcl channel over bytes in memory: the file
 *	that the harness's channel reads come from, as Tk opens it (binary
 *	translation and encoding).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_FUZZ_MEMCHANNEL_H
#define VUPRAW_FUZZ_MEMCHANNEL_H

#include <tcl.h>
#include <stddef.h>

/* The bytes must outlive the channel; close it with Tcl_Close. */
Tcl_Channel openMemChannel(const unsigned char *data, size_t length);

/*
 * A file that changes while it is read: from the seek-th seek to an
 * absolute place (SEEK_SET, counted from 1 after this call; 0: at once)
 * on, the channel holds the first keep bytes of those it was opened on
 * (fewer or more than it holds now), each one XOR flip. The seek itself
 * goes to the place asked, even past the new end.
 */
void changeMemChannel(Tcl_Channel chan, int seek, size_t keep,
	unsigned char flip);

#endif
