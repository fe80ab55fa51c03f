/*
 * colourMaps.cpp --
 *
 *	The colour pass of one-channel data: the table of a map, and the
 *	rows turned from bytes into colours.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "colourMaps.h"
#include "../format/sampleTypes.h"

#include <math.h>
#include <string.h>

#include <limits>

void
FillColourPass(int lut, const unsigned char *nanRgb, int pixelType,
	ColourPass *pass)
{
    static const unsigned char (*const tables[])[3] = {
	NULL, NULL, VIRIDIS_TABLE, MAGMA_TABLE, INFERNO_TABLE, PLASMA_TABLE,
	CIVIDIS_TABLE, COOLWARM_TABLE, TWILIGHT_TABLE
    };

    if (lut > LUT_INVERT && lut <= LUT_TWILIGHT) {
	memcpy(pass->table, tables[lut], sizeof(pass->table));
    } else {
	for (int i = 0; i < 256; i++) {
	    unsigned char v = (unsigned char) (lut == LUT_INVERT ? 255 - i : i);

	    pass->table[i][0] = pass->table[i][1] = pass->table[i][2] = v;
	}
    }
    pass->paintNan = nanRgb != NULL
	    && SampleTypeOf(pixelType).kind == KIND_IEEE;
    memcpy(pass->nan, nanRgb != NULL ? nanRgb : pass->table[0], 3);
}

namespace {

/* The NaN samples of a row painted over its colours. */
template <typename T>
void
paintNan(const ColourPass *pass, unsigned char *row, int64_t width,
	const T *samples)
{
    for (int64_t i = 0; i < width; i++) {
	if (isnan(samples[i])) {
	    memcpy(row + 3 * i, pass->nan, 3);
	}
    }
}

} // namespace

void
ColourRow(const ColourPass *pass, unsigned char *row, int64_t width,
	const void *samples, int pixelType)
{
    const unsigned char *grey = row + 2 * width;

    /* Pixel i ends at 3i + 2, before grey byte i + 1 at 2 × width + i + 1
     * for every i below width: no byte is written before it is read. */
    for (int64_t i = 0; i < width; i++) {
	const unsigned char *c = pass->table[grey[i]];
	unsigned char *out = row + 3 * i;

	out[0] = c[0];
	out[1] = c[1];
	out[2] = c[2];
    }
    if (!pass->paintNan || samples == NULL) {
	return;
    }
    WithSampleValue(SampleTypeOf(pixelType), [&](auto sample) {
	using T = decltype(sample);

	if constexpr (std::numeric_limits<T>::has_quiet_NaN) {
	    paintNan(pass, row, width, (const T *) samples);
	}
    });
}
