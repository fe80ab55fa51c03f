/*
 * layoutWords.h --
 *
 *	The one table of the words that name a raster's layout (scan order,
 *	byte order, pixel type, interleave) in options, headers and reports,
 *	and the run-time test of the host's byte order.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_LAYOUTWORDS_H
#define VUPRAW_LAYOUTWORDS_H

#include "rawImage.h"

#include <stddef.h>
#include <string.h>
#include <iterator>
#include <string>

/* A word and the code it stands for. */
typedef struct LayoutWord {
    const char *word;		/* as written in options and headers */
    int code;			/* one of the layout codes (rawImage.h) */
} LayoutWord;

/* The words of one layout field, in the order they are searched. */
typedef struct LayoutWords {
    const LayoutWord *words;	/* the candidates */
    size_t count;		/* how many */
    bool anyCase = false;	/* a value matches a word in any case */
} LayoutWords;

/*
 * The search order matters to the options, where a prefix (the empty one
 * included) picks the first word it begins: "" and "T" mean TopDown. Words
 * added later stand after the older ones, so that every prefix keeps the
 * word it meant ("s" short, "f" float), and aliases after the types: the
 * first word of a code is the one written and reported.
 */

inline constexpr LayoutWord BYTE_ORDER_LIST[] = {
    {"Intel", INTEL}, {"Motorola", MOTOROLA}
};
inline constexpr LayoutWord SCAN_ORDER_LIST[] = {
    {"TopDown", TOP_DOWN}, {"BottomUp", BOTTOM_UP}
};
inline constexpr LayoutWord PIXEL_TYPE_LIST[] = {
    {"float", TYPE_FLOAT}, {"short", TYPE_SHORT}, {"byte", TYPE_BYTE},
    {"int16", TYPE_INT16}, {"int32", TYPE_INT32}, {"uint32", TYPE_UINT32},
    {"float64", TYPE_FLOAT64},
    {"uint8", TYPE_BYTE}, {"uint16", TYPE_SHORT}, {"float32", TYPE_FLOAT},
    {"raw10", TYPE_RAW10}, {"raw12", TYPE_RAW12}, {"raw14", TYPE_RAW14},
    {"packed12", TYPE_PACKED12}
};
inline constexpr LayoutWord INTERLEAVE_LIST[] = {
    {"pixel", INTERLEAVE_PIXEL}, {"line", INTERLEAVE_LINE},
    {"plane", INTERLEAVE_PLANE}
};

inline constexpr LayoutWord ORDER_LIST[] = {
    {"rgb", ORDER_RGB}, {"bgr", ORDER_BGR}, {"rgba", ORDER_RGBA},
    {"bgra", ORDER_BGRA}, {"argb", ORDER_ARGB}, {"abgr", ORDER_ABGR}
};

inline constexpr LayoutWord RANGE_LIST[] = {
    {"channel", RANGE_CHANNEL}, {"all", RANGE_ALL}
};

/* The colour maps; "gray" after them is the other spelling of grey. */
inline constexpr LayoutWord LUT_LIST[] = {
    {"grey", LUT_GREY}, {"invert", LUT_INVERT}, {"viridis", LUT_VIRIDIS},
    {"magma", LUT_MAGMA}, {"inferno", LUT_INFERNO}, {"plasma", LUT_PLASMA},
    {"cividis", LUT_CIVIDIS}, {"coolwarm", LUT_COOLWARM},
    {"twilight", LUT_TWILIGHT}, {"gray", LUT_GREY}
};

/* The curves of -transfer, the first word of its value. */
inline constexpr LayoutWord TRANSFER_LIST[] = {
    {"linear", TRANSFER_LINEAR}, {"log", TRANSFER_LOG},
    {"sqrt", TRANSFER_SQRT}, {"squared", TRANSFER_SQUARED},
    {"asinh", TRANSFER_ASINH}, {"power", TRANSFER_POWER},
    {"histeq", TRANSFER_HISTEQ}
};
/* The colour filters, then the word that asks for none. */
inline constexpr LayoutWord MOSAIC_LIST[] = {
    {"rggb", MOSAIC_RGGB}, {"bggr", MOSAIC_BGGR}, {"grbg", MOSAIC_GRBG},
    {"gbrg", MOSAIC_GBRG}, {"none", MOSAIC_NONE}
};
inline constexpr LayoutWord DEMOSAIC_LIST[] = {
    {"bilinear", DEMOSAIC_BILINEAR}, {"gradient", DEMOSAIC_GRADIENT}
};

/* The YUV frame formats, ffmpeg's names of two after them, the planar
 * 4:2:2 and 4:4:4 ones after those ("yuv4" stays yuv420p), then the
 * 10-bit forms and ffmpeg's little-endian names of them. */
inline constexpr LayoutWord YUV_LIST[] = {
    {"i420", YUV_I420}, {"yv12", YUV_YV12}, {"nv12", YUV_NV12},
    {"nv21", YUV_NV21}, {"yuyv", YUV_YUYV}, {"uyvy", YUV_UYVY},
    {"yvyu", YUV_YVYU}, {"yuv420p", YUV_I420}, {"yuy2", YUV_YUYV},
    {"yuv422p", YUV_YUV422P}, {"yuv444p", YUV_YUV444P},
    {"yuv420p10", YUV_YUV420P10}, {"yuv422p10", YUV_YUV422P10},
    {"yuv444p10", YUV_YUV444P10}, {"p010", YUV_P010},
    {"yuv420p10le", YUV_YUV420P10}, {"yuv422p10le", YUV_YUV422P10},
    {"yuv444p10le", YUV_YUV444P10}, {"p010le", YUV_P010}
};
/* The word after a format in -yuv that asks for its Y (luma) alone. */
inline constexpr LayoutWord YUV_PART_LIST[] = {{"y", 1}};
inline constexpr LayoutWord YUV_MATRIX_LIST[] = {
    {"bt601", YUV_BT601}, {"bt709", YUV_BT709}, {"bt2020", YUV_BT2020}
};
inline constexpr LayoutWord YUV_RANGE_LIST[] = {
    {"limited", YUV_LIMITED}, {"full", YUV_FULL}
};
/* How an overview makes each of its pixels. */
inline constexpr LayoutWord DECIMATE_LIST[] = {
    {"pick", DECIMATE_PICK}, {"mean", DECIMATE_MEAN}
};

inline constexpr LayoutWords byteOrderWords = {
    BYTE_ORDER_LIST, std::size(BYTE_ORDER_LIST)
};
inline constexpr LayoutWords scanOrderWords = {
    SCAN_ORDER_LIST, std::size(SCAN_ORDER_LIST)
};
inline constexpr LayoutWords pixelTypeWords = {
    PIXEL_TYPE_LIST, std::size(PIXEL_TYPE_LIST)
};
inline constexpr LayoutWords interleaveWords = {
    INTERLEAVE_LIST, std::size(INTERLEAVE_LIST)
};
inline constexpr LayoutWords rangeWords = {RANGE_LIST, std::size(RANGE_LIST)};
inline constexpr LayoutWords lutWords = {LUT_LIST, std::size(LUT_LIST)};
inline constexpr LayoutWords transferWords = {
    TRANSFER_LIST, std::size(TRANSFER_LIST)
};
inline constexpr LayoutWords decimateWords = {
    DECIMATE_LIST, std::size(DECIMATE_LIST)
};
/* Channel orders are written RGB and rgb alike: matched in any case. */
inline constexpr LayoutWords orderWords = {
    ORDER_LIST, std::size(ORDER_LIST), true
};
/* Filters are written RGGB and rggb alike: matched in any case. */
inline constexpr LayoutWords mosaicWords = {
    MOSAIC_LIST, std::size(MOSAIC_LIST), true
};
inline constexpr LayoutWords demosaicWords = {
    DEMOSAIC_LIST, std::size(DEMOSAIC_LIST)
};
inline constexpr LayoutWords yuvWords = {YUV_LIST, std::size(YUV_LIST)};
inline constexpr LayoutWords yuvPartWords = {
    YUV_PART_LIST, std::size(YUV_PART_LIST)
};
inline constexpr LayoutWords yuvMatrixWords = {
    YUV_MATRIX_LIST, std::size(YUV_MATRIX_LIST)
};
inline constexpr LayoutWords yuvRangeWords = {
    YUV_RANGE_LIST, std::size(YUV_RANGE_LIST)
};

/*
 * layoutCodeOfWord --
 *	The code of the word that equals word exactly (a header's), or -1.
 */

int layoutCodeOfWord(const LayoutWords &table, const char *word);

/*
 * layoutCodeOfPrefix --
 *	The code of the first word that value begins (an option's value;
 *	the empty value begins every word; in any case where the table says
 *	so), or -1.
 */

int layoutCodeOfPrefix(const LayoutWords &table, const char *value);

/*
 * layoutWordOf --
 *	The word of a code, or unknown when the table has none.
 */

const char *layoutWordOf(const LayoutWords &table, int code,
	const char *unknown);

/*
 * layoutWordList --
 *	The words of a table as a message lists them: "a" comma "b" " or "
 *	"c", with comma ", " in option messages and "," in header messages.
 */

std::string layoutWordList(const LayoutWords &table, const char *comma);

/*
 * hostIsIntel --
 *	True on a little-endian host: the integer 513 is stored as 1, 2.
 */

inline bool
hostIsIntel()
{
    int probe = 513;
    unsigned char bytes[sizeof(int)];

    memcpy(bytes, &probe, sizeof(int));
    return bytes[0] == 1 && bytes[1] == 2;
}

inline int
hostByteOrder()
{
    return hostIsIntel() ? INTEL : MOTOROLA;
}

inline const char *
hostByteOrderName()
{
    return hostIsIntel() ? "Intel" : "Motorola";
}

#endif /* VUPRAW_LAYOUTWORDS_H */
