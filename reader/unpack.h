/*
 * unpack.h --
 *
 *	Packed samples (MIPI CSI-2 RAW10, RAW12, RAW14; big-endian bit-packed
 *	12-bit) unpacked into 16-bit samples in the host's byte order, one
 *	stored row at a time: the stage the gather runs for a packed type.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_UNPACK_H
#define VUPRAW_UNPACK_H

#include "../format/sampleTypes.h"

#include <stdint.h>

/*
 * UnpackRow --
 *	The count samples of a stored row of a packed type (its
 *	StoredRowBytes(type, count, 1) bytes at in) as count 16-bit samples
 *	in the host's byte order at out (of any alignment). Reads no byte
 *	past the row.
 */

void UnpackRow(const SampleType &type, const unsigned char *in,
	int64_t count, unsigned char *out);

#endif /* VUPRAW_UNPACK_H */
