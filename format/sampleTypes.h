/*
 * sampleTypes.h --
 *
 *	The one table of the pixel types: per type the size of a stored
 *	sample, how it reads as a number, the precision its range is
 *	compared and mapped in, the statistics' starting values, how the
 *	report prints it and the road its samples take to bytes. Everything
 *	that asks "which type" asks this table; the words that name the types
 *	stand in the word table (layoutWords.h).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_SAMPLETYPES_H
#define VUPRAW_SAMPLETYPES_H

#include "rawImage.h"
#include "sampleKind.h"

#include <stdint.h>
#include <iterator>
#include <limits>

/* The precision a type's range is compared, kept and mapped in. */
enum RangePrecision {
    RANGE_FLOAT32,		/* every sample is a float32 exactly */
    RANGE_FLOAT64		/* every sample is a double exactly */
};

/* The road a type's samples take to the photo's bytes (tonemap/). */
enum MapRoad {
    MAP_AS_STORED,		/* 8-bit: put as they are, never mapped */
    MAP_SHORT_TABLE,		/* rescaled onto 0..65535 in float32, one
				 * byte table per channel */
    MAP_FLOAT,			/* rescaled onto 0..1 in float32, then the
				 * float rules */
    MAP_NORMALIZED_TABLE,	/* 16-bit: one byte table per channel, each
				 * entry normalised as MAP_NORMALIZED does */
    MAP_NORMALIZED,		/* normalised onto 0..1 in double, rounded to
				 * float32, then the float rules */
    MAP_BINNED			/* a map's, never a type's: samples wider
				 * than 16 bits equalised, the byte of their
				 * bin (tonemap/histEq.h) */
};

/*
 * How packed samples lie: none (a sample is whole bytes), MIPI CSI-2's
 * groups (the high bytes of the group's samples, then their low bits,
 * the first sample's lowest; a row holds whole groups), or one stream of
 * big-endian bits (ImageJ's 12-bit packed; a row ends at a whole byte).
 */
enum Packing {
    PACK_NONE,
    PACK_MIPI,
    PACK_BITS
};

/* One row of the table. */
typedef struct SampleType {
    int code;			/* the TYPE_ code (rawImage.h) */
    int bytes;			/* bytes of a stored sample: 1, 2, 4 or 8 */
    SampleKind kind;		/* unsigned or signed integer, or IEEE */
    RangePrecision precision;	/* of its range */
    double noLow, noHigh;	/* a channel's extremes before any sample */
    bool printsFloat;		/* the report prints it with %f, else as a
				 * whole number */
    MapRoad map;		/* how its samples become bytes */
    Packing packing = PACK_NONE;	/* how its stored samples lie: bytes
				 * is then of a sample unpacked */
    int bits = 0;		/* of a packed sample */
    int groupSamples = 1;	/* samples of a packing group ... */
    int groupBytes = 0;		/* ... and the bytes they take */
} SampleType;

/* The first three types start from +-1e30 in float32, the later ones from
 * the infinities; a channel that saw no sample keeps these. */
inline constexpr double NO_LOW_FLOAT32 = (double) 1e30f;
inline constexpr double NO_HIGH_FLOAT32 = (double) -1e30f;
inline constexpr double NO_LOW_FLOAT64 = std::numeric_limits<double>::infinity();
inline constexpr double NO_HIGH_FLOAT64 = -std::numeric_limits<double>::infinity();

/* Row i holds the type of code i. */
inline constexpr SampleType SAMPLE_TYPES[] = {
    {TYPE_FLOAT, 4, KIND_IEEE, RANGE_FLOAT32, NO_LOW_FLOAT32,
	    NO_HIGH_FLOAT32, true, MAP_FLOAT},
    {TYPE_SHORT, 2, KIND_UNSIGNED, RANGE_FLOAT32, NO_LOW_FLOAT32,
	    NO_HIGH_FLOAT32, false, MAP_SHORT_TABLE},
    {TYPE_BYTE, 1, KIND_UNSIGNED, RANGE_FLOAT32, NO_LOW_FLOAT32,
	    NO_HIGH_FLOAT32, false, MAP_AS_STORED},
    {TYPE_INT16, 2, KIND_SIGNED, RANGE_FLOAT64, NO_LOW_FLOAT64,
	    NO_HIGH_FLOAT64, false, MAP_NORMALIZED_TABLE},
    {TYPE_INT32, 4, KIND_SIGNED, RANGE_FLOAT64, NO_LOW_FLOAT64,
	    NO_HIGH_FLOAT64, false, MAP_NORMALIZED},
    {TYPE_UINT32, 4, KIND_UNSIGNED, RANGE_FLOAT64, NO_LOW_FLOAT64,
	    NO_HIGH_FLOAT64, false, MAP_NORMALIZED},
    {TYPE_FLOAT64, 8, KIND_IEEE, RANGE_FLOAT64, NO_LOW_FLOAT64,
	    NO_HIGH_FLOAT64, true, MAP_NORMALIZED},
    /* Packed samples unpack to 16-bit ones and go on as short samples. */
    {TYPE_RAW10, 2, KIND_UNSIGNED, RANGE_FLOAT32, NO_LOW_FLOAT32,
	    NO_HIGH_FLOAT32, false, MAP_SHORT_TABLE, PACK_MIPI, 10, 4, 5},
    {TYPE_RAW12, 2, KIND_UNSIGNED, RANGE_FLOAT32, NO_LOW_FLOAT32,
	    NO_HIGH_FLOAT32, false, MAP_SHORT_TABLE, PACK_MIPI, 12, 2, 3},
    {TYPE_RAW14, 2, KIND_UNSIGNED, RANGE_FLOAT32, NO_LOW_FLOAT32,
	    NO_HIGH_FLOAT32, false, MAP_SHORT_TABLE, PACK_MIPI, 14, 4, 7},
    {TYPE_PACKED12, 2, KIND_UNSIGNED, RANGE_FLOAT32, NO_LOW_FLOAT32,
	    NO_HIGH_FLOAT32, false, MAP_SHORT_TABLE, PACK_BITS, 12, 2, 3},
};

inline constexpr bool
sampleTypesInCodeOrder()
{
    for (size_t i = 0; i < std::size(SAMPLE_TYPES); i++) {
	if (SAMPLE_TYPES[i].code != (int) i) {
	    return false;
	}
    }
    return true;
}
static_assert(sampleTypesInCodeOrder(), "row i of SAMPLE_TYPES is code i");

/*
 * SampleTypeOf --
 *	The row of a pixel type's code; the byte row for a code the table
 *	has not (a description not yet checked).
 */

inline const SampleType &
SampleTypeOf(int code)
{
    return code >= 0 && code < (int) std::size(SAMPLE_TYPES)
	    ? SAMPLE_TYPES[code] : SAMPLE_TYPES[TYPE_BYTE];
}

/*
 * SampleBytes --
 *	The bytes of one stored sample of a pixel type.
 */

inline int
SampleBytes(int code)
{
    return SampleTypeOf(code).bytes;
}

/*
 * StoredRowBytes --
 *	The bytes a stored row of width samples of channels channels takes
 *	(of one channel's run for line and plane data: channels 1): whole
 *	samples, whole packing groups, or a bit stream up to a whole byte.
 *	At most a quarter of INT64_MAX, as the plan's steps.
 */

inline int64_t
StoredRowBytes(const SampleType &type, int64_t width, int64_t channels)
{
    __int128 v = (__int128) width * channels;

    switch (type.packing) {
    case PACK_MIPI:
	v = (v + type.groupSamples - 1) / type.groupSamples * type.groupBytes;
	break;
    case PACK_BITS:
	v = (v * type.bits + 7) / 8;
	break;
    default:
	v *= type.bytes;
	break;
    }
    return v < INT64_MAX / 4 ? (int64_t) v : INT64_MAX / 4;
}

/*
 * InRangePrecision --
 *	v as the row's range precision holds it (rounded to float32 for the
 *	float32 types, whose ranges are float32 values).
 */

inline double
InRangePrecision(const SampleType &type, double v)
{
    return type.precision == RANGE_FLOAT32 ? (double) (float) v : v;
}

/*
 * WithSampleValue --
 *	Calls f with a zero of the C type a sample of that size and kind (or
 *	of the row) reads as, so that a loop templated on that type runs once
 *	per call, never once per sample: f is a generic lambda taking
 *	"auto". Returns what f returns.
 */

template <typename F>
inline auto
WithSampleValue(int bytes, SampleKind kind, F &&f)
{
    switch (bytes * 4 + (int) kind) {
    case 1 * 4 + KIND_SIGNED: return f((int8_t) 0);
    case 2 * 4 + KIND_UNSIGNED: return f((uint16_t) 0);
    case 2 * 4 + KIND_SIGNED: return f((int16_t) 0);
    case 4 * 4 + KIND_UNSIGNED: return f((uint32_t) 0);
    case 4 * 4 + KIND_SIGNED: return f((int32_t) 0);
    case 4 * 4 + KIND_IEEE: return f((float) 0);
    case 8 * 4 + KIND_UNSIGNED: return f((uint64_t) 0);
    case 8 * 4 + KIND_SIGNED: return f((int64_t) 0);
    case 8 * 4 + KIND_IEEE: return f((double) 0);
    default: return f((uint8_t) 0);
    }
}

template <typename F>
inline auto
WithSampleValue(const SampleType &type, F &&f)
{
    return WithSampleValue(type.bytes, type.kind, f);
}

/*
 * WithRangeValue --
 *	Calls f with a zero of the C type of the row's range precision
 *	(float or double). Returns what f returns.
 */

template <typename F>
inline auto
WithRangeValue(const SampleType &type, F &&f)
{
    if (type.precision == RANGE_FLOAT32) {
	return f((float) 0);
    }
    return f((double) 0);
}

#endif /* VUPRAW_SAMPLETYPES_H */
