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

#endif
