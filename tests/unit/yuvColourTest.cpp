/*
 * yuvColourTest.cpp --
 *
 *	The colour stage of YUV frames: every coefficient made anew from the
 *	published matrices, every table entry against the written arithmetic
 *	in 64 bits, rows of every sample kind against it pixel by pixel at
 *	the extremes, and the frame sizes of every format as ffmpeg's
 *	-f rawvideo writes them.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

#include "format/rawImage.h"
#include "format/yuvLayout.h"
#include "reader/yuvColour.h"

#include <math.h>
#include <stdint.h>
#include <vector>

namespace {

const int KINDS[] = {YUV_SAMPLE_BYTE, YUV_SAMPLE_LOW10, YUV_SAMPLE_HIGH10};

TEST(YuvColour, CoefficientsAreThoseOfThePublishedMatrices)
{
    const double K[3][2] = {{0.299, 0.114}, {0.2126, 0.0722},
	    {0.2627, 0.0593}};

    for (int m = 0; m < 3; m++) {
	const double kr = K[m][0], kb = K[m][1], kg = 1 - kr - kb;
	const double c[5] = {1, 2 * (1 - kr), -2 * kb * (1 - kb) / kg,
		-2 * kr * (1 - kr) / kg, 2 * (1 - kb)};

	for (int range : {YUV_LIMITED, YUV_FULL}) {
	    for (int kind : KINDS) {
		const YuvCoefficients got = YuvCoefficientsOf(m, range, kind);
		const int32_t g[5] = {got.cy, got.cvr, got.cug, got.cvg,
			got.cub};
		/* BT.601 limited: OpenCV's three decimals, at either depth. */
		const double opencv[5] = {1.164, 1.596, -0.391, -0.813, 2.018};

		for (int i = 0; i < 5; i++) {
		    double want;

		    if (range == YUV_LIMITED && m == YUV_BT601) {
			want = opencv[i] * 1048576;
		    } else if (range == YUV_LIMITED) {
			want = c[i] * (i == 0 ? 255.0 / 219 : 255.0 / 224)
				* 1048576;
		    } else if (kind == YUV_SAMPLE_BYTE) {
			want = c[i] * 1048576;
		    } else {
			want = c[i] * 255.0 / 1023 * 4194304;
		    }
		    EXPECT_EQ(g[i], (int32_t) floor(want + 0.5))
			    << "matrix " << m << " range " << range << " kind "
			    << kind << " coefficient " << i;
		}
	    }
	}
    }
}

/* clamp(v >> s) to 0..255, in 64 bits. */
int
clamped(int64_t v, int s)
{
    v >>= s;
    return v < 0 ? 0 : v > 255 ? 255 : (int) v;
}

TEST(YuvColour, RowsOfEveryKindFollowTheArithmeticAtTheExtremes)
{
    /* Pixel pairs of every Y, U, V from the values that matter: range
     * ends, the centre, the top, and for the low-bit form above it. */
    for (int kind : KINDS) {
	const bool wide = kind != YUV_SAMPLE_BYTE;
	const std::vector<unsigned> values = wide ? std::vector<unsigned>{0,
		63, 64, 511, 512, 513, 940, 960, 1023} : std::vector<unsigned>{0,
		15, 16, 127, 128, 129, 235, 240, 255};
	std::vector<unsigned> stored = values;

	if (kind == YUV_SAMPLE_LOW10) {
	    stored.insert(stored.end(), {1024, 4095, 65535});
	}
	const int s = wide ? 22 : 20;
	const int64_t y0base = wide ? 64 : 16, c0 = wide ? 512 : 128;

	for (int m = 0; m < 3; m++) {
	    for (int range : {YUV_LIMITED, YUV_FULL}) {
		YuvTables t;
		const YuvCoefficients c = YuvCoefficientsOf(m, range, kind);
		const int64_t y0 = range == YUV_FULL ? 0 : y0base;

		FillYuvTables(m, range, kind, &t);
		for (unsigned sy : stored) {
		    std::vector<unsigned char> Y, U, V;
		    const auto put = [&](std::vector<unsigned char> &b,
			    unsigned v) {
			const unsigned w = kind == YUV_SAMPLE_HIGH10
				? (v << 6 | 0x2a) : v;

			b.push_back((unsigned char) (w & 0xff));
			if (wide) {
			    b.push_back((unsigned char) (w >> 8));
			}
		    };

		    if (kind == YUV_SAMPLE_HIGH10 && sy > 1023) {
			continue;
		    }
		    for (unsigned su : stored) {
			for (unsigned sv : stored) {
			    if (kind == YUV_SAMPLE_HIGH10
				    && (su > 1023 || sv > 1023)) {
				continue;
			    }
			    put(Y, sy);
			    put(Y, sy);
			    put(U, su);
			    put(V, sv);
			}
		    }
		    const int64_t n = (int64_t) Y.size() / (wide ? 2 : 1);
		    std::vector<unsigned char> rgb(3 * n), grey(n);
		    YuvRow row;

		    row.row[0] = Y.data();
		    row.row[1] = U.data();
		    row.row[2] = V.data();
		    row.step[0] = row.step[1] = row.step[2] = wide ? 2 : 1;
		    row.xShift[0] = 0;
		    row.xShift[1] = row.xShift[2] = 1;
		    YuvRowToRgb(&t, &row, 0, n, rgb.data());
		    YuvRowToGrey(&t, &row, 0, n, grey.data());

		    const int64_t yv = sy > 1023 ? 1023 : sy;
		    const int64_t yy = (yv > y0 ? yv - y0 : 0) * c.cy
			    + ((int64_t) 1 << (s - 1));
		    int64_t x = 0;

		    for (unsigned su : stored) {
			for (unsigned sv : stored) {
			    if (kind == YUV_SAMPLE_HIGH10
				    && (su > 1023 || sv > 1023)) {
				continue;
			    }
			    const int64_t u = (su > 1023 ? 1023 : su) - c0;
			    const int64_t v = (sv > 1023 ? 1023 : sv) - c0;
			    const int want[3] = {clamped(yy + c.cvr * v, s),
				    clamped(yy + c.cug * u + c.cvg * v, s),
				    clamped(yy + c.cub * u, s)};

			    for (int k = 0; k < 2; k++, x++) {
				for (int ch = 0; ch < 3; ch++) {
				    ASSERT_EQ(rgb[3 * x + ch], want[ch])
					    << "kind " << kind << " matrix "
					    << m << " range " << range << " Y "
					    << sy << " U " << su << " V " << sv;
				}
				ASSERT_EQ(grey[x], clamped(yy, s));
			    }
			}
		    }
		}
	    }
	}
    }
}

TEST(YuvLayout, FrameBytesAreFfmpegs)
{
    /* The bytes of ffmpeg 5.1's -f rawvideo frames of each format at
     * 5 x 3, 1 x 1 and 1920 x 1080. */
    const struct {
	int yuv;
	int64_t b53, b11, b1080;
    } cases[] = {
	{YUV_I420, 27, 3, 3110400}, {YUV_YV12, 27, 3, 3110400},
	{YUV_NV12, 27, 3, 3110400}, {YUV_NV21, 27, 3, 3110400},
	{YUV_YUYV, 36, 4, 4147200}, {YUV_UYVY, 36, 4, 4147200},
	{YUV_YVYU, 36, 4, 4147200}, {YUV_YUV422P, 33, 3, 4147200},
	{YUV_YUV444P, 45, 3, 6220800}, {YUV_YUV420P10, 54, 6, 6220800},
	{YUV_YUV422P10, 66, 6, 8294400}, {YUV_YUV444P10, 90, 6, 12441600},
	{YUV_P010, 54, 6, 6220800},
    };

    for (const auto &c : cases) {
	EXPECT_EQ(YuvFrameOf(c.yuv, 5, 3).bytes, c.b53) << c.yuv;
	EXPECT_EQ(YuvFrameOf(c.yuv, 1, 1).bytes, c.b11) << c.yuv;
	EXPECT_EQ(YuvFrameOf(c.yuv, 1920, 1080).bytes, c.b1080) << c.yuv;
    }
}

} // namespace
