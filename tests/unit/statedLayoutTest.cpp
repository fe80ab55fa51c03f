/*
 * statedLayoutTest.cpp --
 *
 *	The readers of other programs' headers (numpy, FITS, vips, PNM,
 *	ENVI) and of a file name's hints: the layouts they state, headers
 *	cut short or holding values no layout has, and mutated headers,
 *	each in a buffer of its exact size so that a read past it shows.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

/* After gtest: the binding's headers define words gtest's use. */
#include "guess/nameHints.h"
#include "guess/statedLayout.h"
#include "format/layoutWords.h"

#include <memory>
#include <string.h>
#include <string>
#include <vector>

namespace {

typedef bool (*Reader)(const unsigned char *, size_t, int64_t, LayoutGuess *);

bool
readEnvi(const unsigned char *p, size_t n, int64_t size, LayoutGuess *out)
{
    return EnviStated((const char *) p, n, size, out);
}

/* Calls the reader on a copy of the bytes in a buffer of their size. */
bool
readExact(Reader reader, const std::string &bytes, int64_t size,
	LayoutGuess *out)
{
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size()
	    + (bytes.empty() ? 1 : 0)]);

    memcpy(copy.get(), bytes.data(), bytes.size());
    return reader(copy.get(), bytes.size(), size, out);
}

/* FITS cards padded to 80 characters and the header to a block. */
std::string
fitsHeader(const std::vector<std::string> &cards)
{
    std::string h;

    for (const std::string &c : cards) {
	h += c + std::string(80 - c.size(), ' ');
    }
    h += "END" + std::string(77, ' ');
    return h + std::string(2880 - h.size() % 2880, ' ');
}

/* A card "KEY = value" as FITS writes it, the value ending in column 30. */
std::string
card(const std::string &key, const std::string &value)
{
    return key + std::string(8 - key.size(), ' ') + "= "
	    + std::string(20 - value.size(), ' ') + value;
}

/* A numpy version-1 preamble of the dict, padded to a multiple of 64. */
std::string
npyHeader(const std::string &dict, int version = 1)
{
    const size_t head = version == 1 ? 10 : 12;
    std::string d = dict;

    while ((head + d.size() + 1) % 64 != 0) {
	d += ' ';
    }
    d += '\n';

    std::string h = "\x93NUMPY";

    h += (char) version;
    h += '\0';
    for (size_t i = 0; i < head - 8; i++) {
	h += (char) ((d.size() >> (8 * i)) & 0xff);
    }
    return h + d;
}

/* A vips header: magic, width, height, bands, bits, band format, coding. */
std::string
vipsHeader(bool big, uint32_t w, uint32_t h, uint32_t bands, uint32_t format,
	uint32_t coding = 0)
{
    /* The magic always most significant byte first: its value tells the
     * order of the rest. */
    std::string out(64, '\0');
    const uint32_t words[] = {big ? 0x08f2a6b6u : 0xb6a6f208u, w, h, bands,
	8, format, coding};

    for (int k = 0; k < 7; k++) {
	for (int i = 0; i < 4; i++) {
	    out[4 * k + i] = (char) (words[k] >> (big || k == 0 ? 24 - 8 * i
		    : 8 * i));
	}
    }
    return out;
}

/* One case: the reader, the bytes, the data's size, and the words of the
 * layout stated (or "" for none): width height channels type order
 * offset frames interleave scan surplus. */
struct StatedCase {
    const char *name;
    Reader reader;
    std::string bytes;
    int64_t size;
    const char *expected;
};

std::string
wordsOf(const LayoutGuess &g)
{
    return std::to_string(g.width) + " " + std::to_string(g.height) + " "
	    + std::to_string(g.channels) + " "
	    + layoutWordOf(pixelTypeWords, g.pixelType, "?") + " "
	    + layoutWordOf(byteOrderWords, g.byteOrder, "?") + " "
	    + std::to_string(g.offset) + " " + std::to_string(g.frames) + " "
	    + layoutWordOf(interleaveWords, g.interleave, "?") + " "
	    + layoutWordOf(scanOrderWords, g.scanOrder, "?") + " "
	    + std::to_string(g.surplus);
}

std::vector<StatedCase>
statedCases()
{
    const std::string host = hostByteOrderName();
    static std::vector<std::string> hosted;

    hosted = {"64 48 1 byte " + host + " 128 1 pixel TopDown 0",
	"5 4 1 byte " + host + " 2880 1 pixel BottomUp 2860",
	"7 5 1 byte " + host + " 11 1 pixel TopDown 0",
	"9 4 1 byte " + host + " 0 1 pixel TopDown 0"};
    return {
	{"npy RGB", NpyStated, npyHeader("{'descr': '<u2', 'fortran_order':"
		" False, 'shape': (48, 64, 3), }"), 128 + 48 * 64 * 6,
		"64 48 3 short Intel 128 1 pixel TopDown 0"},
	{"npy frames v2", NpyStated, npyHeader("{'descr': '>f8', "
		"'fortran_order': False, 'shape': (5, 30, 20), }", 2),
		128 + 5 * 600 * 8 + 9, "20 30 1 float64 Motorola 128 5 pixel "
		"TopDown 9"},
	{"npy bytes", NpyStated, npyHeader("{'descr': '|u1', "
		"'fortran_order': False, 'shape': (48, 64), }"), 128 + 3072,
		hosted[0].c_str()},
	{"npy Fortran order", NpyStated, npyHeader("{'descr': '<u2', "
		"'fortran_order': True, 'shape': (48, 64), }"), 10000, ""},
	{"npy complex", NpyStated, npyHeader("{'descr': '<c8', "
		"'fortran_order': False, 'shape': (48, 64), }"), 10000, ""},
	{"npy sides past 64 bits", NpyStated, npyHeader("{'descr': '<f8', "
		"'fortran_order': False, 'shape': (99999999999, 99999999999, 4"
		"), }"), 10000, ""},
	{"npy one axis", NpyStated, npyHeader("{'descr': '<u2', "
		"'fortran_order': False, 'shape': (64,), }"), 10000, ""},
	{"FITS planes", FitsStated, fitsHeader({card("SIMPLE", "T"),
		card("BITPIX", "-32"), card("NAXIS", "3"), card("NAXIS1", "8"),
		card("NAXIS2", "6"), card("NAXIS3", "3")}), 5760,
		"8 6 3 float Motorola 2880 1 plane BottomUp 2304"},
	{"FITS bytes", FitsStated, fitsHeader({card("SIMPLE", "T"),
		card("BITPIX", "8"), card("NAXIS", "2"), card("NAXIS1", "5"),
		card("NAXIS2", "4"), card("BZERO", "0.0")}), 5760,
		hosted[1].c_str()},
	{"FITS stack, BZERO", FitsStated, fitsHeader({card("SIMPLE", "T"),
		card("BITPIX", "16"), card("NAXIS", "3"), card("NAXIS1", "4"),
		card("NAXIS2", "4"), card("NAXIS3", "7"), card("BZERO",
		"3.2768D4")}), 2880 + 224, "4 4 1 int16 Motorola 2880 7 pixel "
		"BottomUp 0"},
	{"FITS axis NaN", FitsStated, fitsHeader({card("SIMPLE", "T"),
		card("BITPIX", "16"), card("NAXIS", "2"), card("NAXIS1", "nan"),
		card("NAXIS2", "4")}), 5760, ""},
	{"FITS axis 2.5", FitsStated, fitsHeader({card("SIMPLE", "T"),
		card("BITPIX", "16"), card("NAXIS", "2"), card("NAXIS1", "2.5"),
		card("NAXIS2", "4")}), 5760, ""},
	{"FITS NAXIS inf", FitsStated, fitsHeader({card("SIMPLE", "T"),
		card("BITPIX", "16"), card("NAXIS", "inf"), card("NAXIS1", "2"),
		card("NAXIS2", "4")}), 5760, ""},
	{"FITS not simple", FitsStated, fitsHeader({card("SIMPLE", "F"),
		card("BITPIX", "16"), card("NAXIS", "2"), card("NAXIS1", "2"),
		card("NAXIS2", "4")}), 5760, ""},
	{"FITS without END", FitsStated, std::string("SIMPLE  = ")
		+ std::string(2870, ' '), 5760, ""},
	{"vips little", VipsStated, vipsHeader(false, 10, 6, 3, 2), 64 + 360
		+ 20, "10 6 3 short Intel 64 1 pixel TopDown 20"},
	{"vips big", VipsStated, vipsHeader(true, 10, 6, 1, 6), 64 + 240,
		"10 6 1 float Motorola 64 1 pixel TopDown 0"},
	{"vips coded", VipsStated, vipsHeader(false, 10, 6, 3, 0, 2), 1000, ""},
	{"vips signed bytes", VipsStated, vipsHeader(false, 10, 6, 1, 1), 1000,
		""},
	{"vips huge", VipsStated, vipsHeader(false, 0xffffffffu, 6, 1, 0),
		1000, ""},
	{"vips two bands", VipsStated, vipsHeader(false, 10, 6, 2, 0), 1000,
		""},
	{"PPM 16-bit", PnmStated, "P6\n# a comment 1 2 3\n7 5\n65535\n", 31
		+ 210, "7 5 3 short Motorola 31 1 pixel TopDown 0"},
	{"PGM 8-bit", PnmStated, "P5 7 5 255\n", 11 + 35, hosted[2].c_str()},
	{"PNM no blank after the largest value", PnmStated, "P5 7 5 255", 50,
		""},
	{"PNM largest value 0", PnmStated, "P5 7 5 0\n", 50, ""},
	{"PNM largest value too big", PnmStated, "P5 7 5 65536\n", 50, ""},
	{"PNM ASCII", PnmStated, "P2 7 5 255\n", 50, ""},
	{"ENVI bil", readEnvi, "ENVI\r\ndescription = {two\nlines}\r\n"
		"samples = 9\r\nlines = 4\r\nbands = 3\r\nheader offset = 16\r\n"
		"data type = 2\r\ninterleave = BIL\r\nbyte order = 1\r\n", 16 + 216,
		"9 4 3 int16 Motorola 16 1 line TopDown 0"},
	{"ENVI five bands", readEnvi, "ENVI\nsamples = 9\nlines = 4\nbands = 5"
		"\ndata type = 1\ninterleave = bsq\n", 1000, ""},
	{"ENVI no interleave", readEnvi, "ENVI\nsamples = 9\nlines = 4\nbands"
		" = 1\ndata type = 1\n", 1000, ""},
	{"ENVI brace never closed", readEnvi, "ENVI\nsamples = 9\nlines = 4\n"
		"bands = 1\ndata type = 1\ninterleave = bsq\nband names = {a,\n",
		36, hosted[3].c_str()},
    };
}

TEST(StatedLayout, ReadersStateWhatTheHeaderSays)
{
    for (const StatedCase &c : statedCases()) {
	LayoutGuess g = {};
	const bool stated = readExact(c.reader, c.bytes, c.size, &g);

	EXPECT_EQ(stated ? wordsOf(g) : std::string(), c.expected) << c.name;
    }
}

/* A header cut anywhere before its end states nothing: each reader needs
 * all of it (PNM up to its blank, FITS up to END). */
TEST(StatedLayout, HeadersCutShortStateNothing)
{
    for (const StatedCase &c : statedCases()) {
	LayoutGuess g = {};

	if (c.expected[0] == '\0' || c.reader == readEnvi) {
	    continue;
	}

	const size_t whole = c.reader == FitsStated ? c.bytes.size()
		: c.reader == VipsStated ? 64 : c.bytes.size();

	for (size_t n = 0; n < whole; n += c.reader == FitsStated ? 79 : 1) {
	    const size_t end = c.reader == FitsStated
		    ? c.bytes.find("END ") + 80 : whole;

	    if (n < end) {
		EXPECT_FALSE(readExact(c.reader, c.bytes.substr(0, n), c.size,
			&g)) << c.name << " cut to " << n;
	    }
	}
    }
}

/* Mutated headers: any outcome but a read outside the buffer (ASan) or a
 * layout that is none. */
TEST(StatedLayout, MutatedHeadersStateOnlyLayouts)
{
    uint32_t seed = 12345;
    auto next = [&seed]() {
	seed = seed * 1103515245u + 12345u;
	return seed >> 8;
    };

    for (const StatedCase &c : statedCases()) {
	for (int k = 0; k < 400; k++) {
	    std::string bytes = c.bytes;
	    const int flips = 1 + (int) (next() % 4);

	    for (int f = 0; f < flips && !bytes.empty(); f++) {
		bytes[next() % bytes.size()] = (char) (next() & 0xff);
	    }
	    if (next() % 4 == 0) {
		bytes.resize(next() % (bytes.size() + 1));
	    }

	    LayoutGuess g = {};

	    if (readExact(c.reader, bytes, c.size, &g)) {
		EXPECT_GE(g.width, 1) << c.name;
		EXPECT_GE(g.height, 1) << c.name;
		EXPECT_GE(g.frames, 1) << c.name;
		EXPECT_TRUE(g.channels == 1 || g.channels == 3
			|| g.channels == 4) << c.name;
		EXPECT_LE(g.offset, c.size) << c.name;
	    }
	}
    }
}

TEST(NameHints, SizesDepthsAndKinds)
{
    const struct {
	const char *path;
	int64_t width, height;
	int bits, channels;
	bool planeOnly;
    } cases[] = {
	{"/data/frame_640x480.raw", 640, 480, -1, -1, false},
	{"foreman_352x288.yuv", 352, 288, -1, 1, true},
	{"cam-1280x1024-12bit.bin", 1280, 1024, 12, -1, false},
	{"dir_99x99/shot.RGGB", -1, -1, -1, 1, false},
	{"clip.nv12", -1, -1, -1, 1, true},
	{"scene.rgb", -1, -1, -1, 3, false},
	{"v2.0x.bin", -1, -1, -1, -1, false},
	{"run123456x480.raw", -1, -1, -1, -1, false},
	{"a_1x480_8bpp.raw", -1, -1, 8, -1, false},
	{"b_640x4801.raw", 640, 4801, -1, -1, false},
	{"c_640X480.raw", 640, 480, -1, -1, false},
	{"", -1, -1, -1, -1, false},
    };

    for (const auto &c : cases) {
	const NameHints h = NameHintsOf(c.path);

	EXPECT_EQ(h.width, c.width) << c.path;
	EXPECT_EQ(h.height, c.height) << c.path;
	EXPECT_EQ(h.bits, c.bits) << c.path;
	EXPECT_EQ(h.channels, c.channels) << c.path;
	EXPECT_EQ(h.planeOnly, c.planeOnly) << c.path;
    }
    EXPECT_EQ(NameHintsOf(NULL).width, -1);
}

} // namespace
