/*
 * nameHints.cpp --
 *
 *	Reading the sizes, bit depths and kinds written into a file name.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "nameHints.h"
#include "../format/rawImage.h"

#include <ctype.h>
#include <string.h>
#include <string>

namespace {

/* Extensions that name a kind of data: channels and type (-1 any),
 * whether only its first plane is read as one channel, and the order,
 * filter and YUV format they name (-1, YUV_NONE: none). */
const struct {
    const char *ext;
    int channels;
    int pixelType;
    bool planeOnly;
    int order, mosaic, yuv;
} NAME_KINDS[] = {
    {"rggb", 1, -1, false, -1, MOSAIC_RGGB, YUV_NONE},
    {"bggr", 1, -1, false, -1, MOSAIC_BGGR, YUV_NONE},
    {"grbg", 1, -1, false, -1, MOSAIC_GRBG, YUV_NONE},
    {"gbrg", 1, -1, false, -1, MOSAIC_GBRG, YUV_NONE},
    {"gray", 1, -1, false, -1, -1, YUV_NONE},
    {"grey", 1, -1, false, -1, -1, YUV_NONE},
    {"y", 1, TYPE_BYTE, false, -1, -1, YUV_NONE},
    {"rgb", 3, -1, false, ORDER_RGB, -1, YUV_NONE},
    {"rgba", 4, -1, false, ORDER_RGBA, -1, YUV_NONE},
    {"bgr", 3, -1, false, ORDER_BGR, -1, YUV_NONE},
    {"bgra", 4, -1, false, ORDER_BGRA, -1, YUV_NONE},
    {"argb", 4, -1, false, ORDER_ARGB, -1, YUV_NONE},
    {"abgr", 4, -1, false, ORDER_ABGR, -1, YUV_NONE},
    {"raw10", 1, TYPE_RAW10, false, -1, -1, YUV_NONE},
    {"raw12", 1, TYPE_RAW12, false, -1, -1, YUV_NONE},
    {"raw14", 1, TYPE_RAW14, false, -1, -1, YUV_NONE},
    {"yuv", 1, TYPE_BYTE, true, -1, -1, YUV_I420},
    {"i420", 1, TYPE_BYTE, true, -1, -1, YUV_I420},
    {"nv12", 1, TYPE_BYTE, true, -1, -1, YUV_NV12},
    {"nv21", 1, TYPE_BYTE, true, -1, -1, YUV_NV21},
    {"yv12", 1, TYPE_BYTE, true, -1, -1, YUV_YV12},
};

/* The number of up to most digits at s[*at], *at moved past; -1 if none
 * or more. */
int64_t
digitsAt(const std::string &s, size_t *at, size_t most)
{
    size_t i = *at;
    int64_t v = 0;

    while (i < s.size() && isdigit((unsigned char) s[i]) && i - *at <= most) {
	v = v * 10 + (s[i++] - '0');
    }

    const size_t n = i - *at;

    *at = i;
    return n == 0 || n > most ? -1 : v;
}

} // namespace

NameHints
NameHintsOf(const char *path)
{
    NameHints h;

    if (path == NULL) {
	return h;
    }

    const char *slash = strrchr(path, '/');
    std::string name = slash != NULL ? slash + 1 : path;

    for (char &c : name) {
	c = (char) tolower((unsigned char) c);
    }

    const size_t dot = name.rfind('.');

    if (dot != std::string::npos) {
	const std::string ext = name.substr(dot + 1);

	for (const auto &k : NAME_KINDS) {
	    if (ext == k.ext) {
		h.channels = k.channels;
		h.pixelType = k.pixelType;
		h.planeOnly = k.planeOnly;
		h.order = k.order;
		h.mosaic = k.mosaic;
		h.yuv = k.yuv;
	    }
	}
    }

    /* A size: digits, an x, digits, not inside a longer run of digits. */
    for (size_t i = 0; i < name.size() && h.width < 0; i++) {
	if (!isdigit((unsigned char) name[i])
		|| (i > 0 && isdigit((unsigned char) name[i - 1]))) {
	    continue;
	}

	size_t at = i;
	const int64_t w = digitsAt(name, &at, 5);

	if (w < 0 || at + 1 >= name.size() || name[at] != 'x') {
	    continue;
	}
	at++;

	const int64_t hgt = digitsAt(name, &at, 5);

	if (hgt >= 2 && w >= 2 && w <= 65535 && hgt <= 65535
		&& (at >= name.size() || !isdigit((unsigned char) name[at]))) {
	    h.width = w;
	    h.height = hgt;
	}
    }

    /* A bit depth: 1 to 64 digits before "bit" or "bpp". */
    for (size_t i = 0; i < name.size() && h.bits < 0; i++) {
	if (!isdigit((unsigned char) name[i])
		|| (i > 0 && isdigit((unsigned char) name[i - 1]))) {
	    continue;
	}

	size_t at = i;
	const int64_t b = digitsAt(name, &at, 2);

	if (b >= 1 && b <= 64 && (name.compare(at, 3, "bit") == 0
		|| name.compare(at, 3, "bpp") == 0)) {
	    h.bits = (int) b;
	}
    }
    return h;
}
