/*
 * rowStrides.h --
 *
 *	The pixel types a guess tries, and the row strides (behind a header
 *	or none) that a cheap look at the bytes finds most likely.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_ROWSTRIDES_H
#define VUPRAW_ROWSTRIDES_H

#include "byteSample.h"
#include "layoutGuess.h"
#include "../format/sampleKind.h"

#include <stdint.h>
#include <vector>

/* The smallest side proposed, and the channel counts the format reads. */
constexpr int64_t MIN_SIDE = 2;
constexpr int CHANNELS[] = {1, 3, 4};

/* Sides below this are unusual in pictures. */
constexpr int64_t MIN_PLAIN = 8;

/* A pixel type: its code, bytes and how its samples read. */
struct TypeInfo {
    int code;
    int bytes;
    SampleKind kind;
};

/* A row stride behind a header, and how alike its rows' bytes are. */
struct Stride {
    int64_t header;
    int64_t bytes;
    double cost;		/* mean distance of bytes a stride apart over
				 * that of bytes far apart; lower is likelier */
};

/*
 * PixelTypes --
 *	Every pixel type of the table once, with its sample size and kind;
 *	not the packed ones.
 */

std::vector<TypeInfo> PixelTypes();

/*
 * LikelyStrides --
 *	The strides dividing the data behind each header size tried that
 *	the narrowing allows, most alike first, a few of each kind kept.
 */

std::vector<Stride> LikelyStrides(const ByteSample &sample,
	const std::vector<TypeInfo> &types, const GuessNarrowing &narrow);

#endif /* VUPRAW_ROWSTRIDES_H */
