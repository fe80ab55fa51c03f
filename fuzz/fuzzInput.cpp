/*
 * fuzzInput.cpp --
 *
 *	Format lists made of fuzz input.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "fuzzInput.h"

namespace {

const char *const optionNames[] = {
    "-verbose", "-width", "-height", "-nchan", "-byteorder", "-scanorder",
    "-pixeltype", "-min", "-max", "-gamma", "-useheader", "-nomap",
    "-uuencode", "-w", "-he", "-m", "-bogus", "-pix", "-offset", "-index",
    "-interleave", "-o", "-ind", "-inte", "-in", "-range", "-clip", "-r",
    "-c", "-order", "-framegap", "-or", "-f", "-mosaic", "-demosaic",
    "-mo", "-de", "-yuv", "-yuvmatrix", "-yuvrange", "-yu"
};

/* Values that sit on the edges of what the options and the reader take. */
const char *const values[] = {
    "0", "1", "2", "3", "4", "5", "-1", "1000", "128", "255", "256",
    "65535", "65536", "46340", "46341", "92682", "2147483647",
    "2147483648", "-2147483648", "4294967297", "99999999999999999999",
    "nan", "inf", "-inf", "1e39", "-1e39", "1e-45", "0.01", "100",
    "100.001", "2.2", "0.5", "-0", "-0.0", "1e30", "Intel", "Motorola",
    "TopDown", "BottomUp", "float", "short", "byte", "", "f", "s", "b",
    "I", "M", "T", "B", "true", "false", "on", "off", "o", "of", "yes",
    "abc", "12abc", " 7", "0x10", "3e9", "{", "\\", "int16", "int32",
    "uint32", "float64", "uint8", "uint16", "float32", "i", "u", "pixel",
    "line", "plane", "l", "p", "9223372036854775807", "9223372036854775808",
    "4611686018427387904", "512", "7", "channel", "all", "a", "c",
    "49.9", "50", "0.001", "49.99999999999999", "bgr", "BGRA", "argb",
    "abgr", "rgba", "i420", "nv21", "yuyv", "uyvy", "yuv420p", "bt709",
    "bt2020", "full", "limited", "yuv420p10", "yuv422p10le", "p010",
    "nv12 y", "yuyv y", "i420 u",
    "raw10", "raw12", "raw14", "packed12", "r", "pa"
};
constexpr int N_NAMES = sizeof(optionNames) / sizeof(optionNames[0]);
constexpr int N_VALUES = sizeof(values) / sizeof(values[0]);

} // namespace

/*
 * formatObj --
 *	The format list: the word raw and option/value pairs (or a text
 *	that may not even be a list). Returned with a reference held.
 */

Tcl_Obj *
formatObj(Input &in)
{
    uint8_t head = in.byte();
    Tcl_Obj *list;

    if (head & 0x80) {
	std::string text = "raw " + in.text(head & 0x3F);
	list = Tcl_NewStringObj(text.data(), (int) text.size());
    } else {
	list = Tcl_NewListObj(0, NULL);
	Tcl_ListObjAppendElement(NULL, list, Tcl_NewStringObj("raw", -1));
	for (int i = 0, count = head & 0x0F; i < count; i++) {
	    uint8_t name = in.byte();
	    uint8_t value = in.byte();

	    Tcl_ListObjAppendElement(NULL, list,
		    Tcl_NewStringObj(optionNames[name % N_NAMES], -1));
	    if (value == 0xFF) {
		break;			/* an option without a value */
	    }
	    std::string v = value < 0x80 ? values[value % N_VALUES]
		    : in.text(value & 0x0F);
	    Tcl_ListObjAppendElement(NULL, list,
		    Tcl_NewStringObj(v.data(), (int) v.size()));
	}
    }
    Tcl_IncrRefCount(list);
    return list;
}

