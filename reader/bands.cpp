/*
 * bands.cpp --
 *
 *	The bands of a region's puts.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "bands.h"

namespace {

/* A small region goes at once; a larger one in bands of BAND_ROWS rows
 * (at most BAND_BYTES, at least one row), small enough to stay in the
 * caches between their map and their put (bench/README.md: the band
 * sizes). */
constexpr int64_t SMALL_REGION = 256 << 10;
constexpr int64_t BAND_ROWS = 32;
constexpr int64_t BAND_BYTES = 2 << 20;

} // namespace

int64_t
BandRows(int64_t rowBytes, int64_t rows)
{
    if (rowBytes * rows <= SMALL_REGION) {
	return rows;
    }

    int64_t n = BAND_BYTES / rowBytes;

    return n < 1 ? 1 : n > BAND_ROWS ? BAND_ROWS : n;
}
