/*
 * sampleBlocks.h --
 *
 *	Pieces shared by the block loops over stored samples (the swap and
 *	statistics passes of every pixel type): byte reversal in place, the
 *	starting values of a position's running extremes, and the sign of a
 *	channel's first zero.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_SAMPLEBLOCKS_H
#define VUPRAW_SAMPLEBLOCKS_H

#include <stdint.h>
#include <string.h>

#include <limits>

namespace sampleBlocks {

/*
 * swapAll --
 *	Reverses the bytes of each of count samples of type U (2, 4 or 8
 *	bytes) at bytes, in place; bytes need not be aligned.
 */

template <typename U>
inline void
swapAll(unsigned char *bytes, int64_t count)
{
    static_assert(sizeof(U) == 2 || sizeof(U) == 4 || sizeof(U) == 8,
	    "samples of 2, 4 or 8 bytes");
    for (int64_t i = 0; i < count; i++) {
	U v;

	memcpy(&v, bytes + i * sizeof(U), sizeof(U));
	if constexpr (sizeof(U) == 2) {
	    v = __builtin_bswap16(v);
	} else if constexpr (sizeof(U) == 4) {
	    v = __builtin_bswap32(v);
	} else {
	    v = __builtin_bswap64(v);
	}
	memcpy(bytes + i * sizeof(U), &v, sizeof(U));
    }
}

/* Start of a position's running extremes: no sample yet. */
template <typename T> constexpr T noLow() {
    return std::numeric_limits<T>::has_infinity
	    ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max();
}
template <typename T> constexpr T noHigh() {
    return std::numeric_limits<T>::has_infinity
	    ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::lowest();
}

/*
 * firstZero --
 *	The first zero sample of channel c of count samples of nChans
 *	channels, keeping its sign; +0 when the channel holds none.
 */

template <typename T>
inline T
firstZero(const T *s, int64_t count, int nChans, int c)
{
    for (int64_t k = c; k < count; k += nChans) {
	if (s[k] == (T) 0) {
	    return s[k];
	}
    }
    return (T) 0;
}

} /* namespace sampleBlocks */

#endif /* VUPRAW_SAMPLEBLOCKS_H */
