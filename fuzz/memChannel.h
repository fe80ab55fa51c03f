/*
 * memChannel.h --
 *
 *	A read-only, seekable Tcl channel over bytes in memory: the file
 *	that the harness's channel reads come from, as Tk opens it (binary
 *	translation and encoding).
 */

#ifndef VUPRAW_FUZZ_MEMCHANNEL_H
#define VUPRAW_FUZZ_MEMCHANNEL_H

#include <tcl.h>
#include <stddef.h>

/* The bytes must outlive the channel; close it with Tcl_Close. */
Tcl_Channel openMemChannel(const unsigned char *data, size_t length);

#endif
