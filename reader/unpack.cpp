/*
 * unpack.cpp --
 *
 *	The unpacking of packed rows: one tight loop per layout over its
 *	whole groups, the samples of each group written out one by one; a
 *	row's last, partial group (bit-packed rows of odd width) unpacked
 *	from a copy padded with zeros.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "unpack.h"

#include <string.h>

namespace {

/* RAW10: four high bytes, then the four samples' low 2 bits, the first
 * sample's lowest. */
inline void
group10(const unsigned char *b, uint16_t *o)
{
    const unsigned lo = b[4];

    o[0] = (uint16_t) (b[0] << 2 | (lo & 3));
    o[1] = (uint16_t) (b[1] << 2 | (lo >> 2 & 3));
    o[2] = (uint16_t) (b[2] << 2 | (lo >> 4 & 3));
    o[3] = (uint16_t) (b[3] << 2 | lo >> 6);
}

/* RAW12: two high bytes, then the low 4 bits of each, the first's lowest. */
inline void
group12(const unsigned char *b, uint16_t *o)
{
    o[0] = (uint16_t) (b[0] << 4 | (b[2] & 15));
    o[1] = (uint16_t) (b[1] << 4 | b[2] >> 4);
}

/* RAW14: four high bytes, then the four samples' low 6 bits as one
 * little-endian run of 24 bits. */
inline void
group14(const unsigned char *b, uint16_t *o)
{
    const unsigned lo = b[4] | b[5] << 8 | b[6] << 16;

    o[0] = (uint16_t) (b[0] << 6 | (lo & 63));
    o[1] = (uint16_t) (b[1] << 6 | (lo >> 6 & 63));
    o[2] = (uint16_t) (b[2] << 6 | (lo >> 12 & 63));
    o[3] = (uint16_t) (b[3] << 6 | lo >> 18);
}

/* 12-bit packed: two samples as 24 big-endian bits. */
inline void
groupBits12(const unsigned char *b, uint16_t *o)
{
    o[0] = (uint16_t) (b[0] << 4 | b[1] >> 4);
    o[1] = (uint16_t) ((b[1] & 15) << 8 | b[2]);
}

/* The row by whole groups of G samples in B bytes, then its rest; each
 * group's samples leave through one memcpy, since out need not be
 * aligned for 16-bit stores. */
template <int G, int B, void (*GROUP)(const unsigned char *, uint16_t *)>
void
unpackRow(const unsigned char *in, int64_t count, int64_t rowBytes,
	unsigned char *out)
{
    const int64_t whole = count / G;
    uint16_t samples[G];

    for (int64_t g = 0; g < whole; g++) {
	GROUP(in + g * B, samples);
	memcpy(out + g * G * 2, samples, sizeof(samples));
    }

    const int64_t rest = count - whole * G;

    if (rest > 0) {
	unsigned char last[B] = {0};

	memcpy(last, in + whole * B, (size_t) (rowBytes - whole * B));
	GROUP(last, samples);
	memcpy(out + whole * G * 2, samples, (size_t) rest * 2);
    }
}

} // namespace

void
UnpackRow(const SampleType &type, const unsigned char *in, int64_t count,
	unsigned char *out)
{
    const int64_t rowBytes = StoredRowBytes(type, count, 1);

    switch (type.code) {
    case TYPE_RAW10:
	unpackRow<4, 5, group10>(in, count, rowBytes, out);
	break;
    case TYPE_RAW12:
	unpackRow<2, 3, group12>(in, count, rowBytes, out);
	break;
    case TYPE_RAW14:
	unpackRow<4, 7, group14>(in, count, rowBytes, out);
	break;
    case TYPE_PACKED12:
	unpackRow<2, 3, groupBits12>(in, count, rowBytes, out);
	break;
    }
}
