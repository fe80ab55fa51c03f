/*
 * rawStated.cpp --
 *
 *	The layout the format's own seven-line header states, read by the
 *	format's own header reader from the first bytes of the sample.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "statedLayout.h"
#include "../format/header.h"
#include "../format/rawImage.h"
#include "../format/sampleTypes.h"

#include <algorithm>
#include <string.h>

namespace {

/* Seven lines of at most 100 bytes each. */
constexpr int32_t HEADER_MOST = 700;

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * RawStated --
 *
 *	Reads the header as a read would (opts as given, but with the
 *	header), the offset counted from its end as -offset is.
 *
 * Results:
 *	True with *out filled when the sample begins with a header the
 *	format takes; the interpreter's result is left empty either way.
 *
 *----------------------------------------------------------------------
 */

bool
RawStated(Tcl_Interp *interp, const ByteSample &sample,
	const FormatOpts &opts, LayoutGuess *out)
{
    const int32_t n = (int32_t) std::min<int64_t>(HEADER_MOST, sample.size);
    const unsigned char *p = SampleBytesAt(sample, 0, n);
    FormatOpts withHeader = opts;
    DataHandle mem;
    RawImage img;

    if (p == NULL || n < 1 || p[0] != 'M') {
	return false;
    }
    memset(&mem, 0, sizeof(mem));
    mem.source = (void *) p;
    mem.mode = MODE_BYTES;
    mem.length = n;
    withHeader.useHeader = true;

    const bool read = CommonMatch(interp, &mem, &withHeader, &img) == 1;

    Tcl_ResetResult(interp);
    if (!read) {
	return false;
    }

    LayoutGuess g = {};
    const int64_t header = n - mem.length;

    g.width = img.width;
    g.height = img.height;
    g.channels = img.nChans;
    g.pixelType = img.pixelType;
    g.byteOrder = img.byteOrder;
    g.scanOrder = img.scanOrder;
    g.interleave = opts.interleave;
    g.offset = header + opts.offset;
    g.frames = 1;
    g.useHeader = true;
    g.headerBytes = header;
    if (!FinishStated(&g, sample.size, STATED_RAW)) {
	return false;
    }

    /* The header tells of one frame; -index reads the frames after it. */
    const int64_t frame = (int64_t) g.width * g.height * g.channels
	    * SampleBytes(g.pixelType);

    if (g.surplus >= frame) {
	g.frames += g.surplus / frame;
	g.surplus %= frame;
    }
    *out = g;
    return true;
}
