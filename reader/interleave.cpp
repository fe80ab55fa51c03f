/*
 * interleave.cpp --
 *
 *	The moves of interleave.h as tight loops, one instance per channel
 *	count and sample size, so that the compiler keeps every sample in a
 *	register and no call or branch runs per sample.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "interleave.h"

#include <string.h>

namespace {

/* Pixels of N (3 or 4) channels of S-byte samples; each memcpy is one
 * move, the channels written out one by one (a loop over them is not
 * unrolled and costs twice the time). */
template <int N, int S>
void
interleave(const unsigned char *const rows[4], int64_t pixels,
	unsigned char *out)
{
    const unsigned char *const r = rows[0], *const g = rows[1];
    const unsigned char *const b = rows[2], *const a = rows[N - 1];

    for (int64_t x = 0; x < pixels; x++) {
	unsigned char *pixel = out + x * N * S;

	memcpy(pixel, r + x * S, S);
	memcpy(pixel + S, g + x * S, S);
	memcpy(pixel + 2 * S, b + x * S, S);
	if (N == 4) {
	    memcpy(pixel + 3 * S, a + x * S, S);
	}
    }
}

template <int S>
void
gather(const unsigned char *plane, int64_t pixels, int nChans, int c,
	unsigned char *out)
{
    for (int64_t x = 0; x < pixels; x++) {
	memcpy(out + (x * nChans + c) * S, plane + x * S, S);
    }
}

/* The instance for nChans channels of S bytes. */
template <int S>
void
interleaveOf(const unsigned char *const rows[4], int64_t pixels, int nChans,
	unsigned char *out)
{
    switch (nChans) {
    case 1:
	memcpy(out, rows[0], (size_t) (pixels * S));
	break;
    case 3:
	interleave<3, S>(rows, pixels, out);
	break;
    case 4:
	interleave<4, S>(rows, pixels, out);
	break;
    }
}

} // namespace

void
InterleaveRows(const unsigned char *const channelRows[4], int64_t pixels,
	int nChans, int size, unsigned char *out)
{
    if (pixels <= 0) {
	return;
    }
    switch (size) {
    case 1:
	interleaveOf<1>(channelRows, pixels, nChans, out);
	break;
    case 2:
	interleaveOf<2>(channelRows, pixels, nChans, out);
	break;
    case 4:
	interleaveOf<4>(channelRows, pixels, nChans, out);
	break;
    case 8:
	interleaveOf<8>(channelRows, pixels, nChans, out);
	break;
    }
}

void
GatherChannelRow(const unsigned char *planeRow, int64_t pixels, int nChans,
	int size, int c, unsigned char *out)
{
    if (pixels <= 0 || c < 0 || c >= nChans) {
	return;
    }
    switch (size) {
    case 1:
	gather<1>(planeRow, pixels, nChans, c, out);
	break;
    case 2:
	gather<2>(planeRow, pixels, nChans, c, out);
	break;
    case 4:
	gather<4>(planeRow, pixels, nChans, c, out);
	break;
    case 8:
	gather<8>(planeRow, pixels, nChans, c, out);
	break;
    }
}
