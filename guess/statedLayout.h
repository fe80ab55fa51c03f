/*
 * statedLayout.h --
 *
 *	Layouts that the data state themselves: the format's own header and
 *	the headers of other programs (a numpy preamble, a FITS primary
 *	header, a vips header, a PNM header, an ENVI header beside the file).
 *	Each reader looks only at the bytes it is given, bounded, and
 *	answers false on anything it does not understand.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_STATEDLAYOUT_H
#define VUPRAW_STATEDLAYOUT_H

#include "layoutGuess.h"
#include "../format/formatOpts.h"

#include <tcl.h>

#include <stddef.h>
#include <stdint.h>
#include <vector>

/* The words a stated layout names its source by. */
constexpr const char STATED_RAW[] = "raw";
constexpr const char STATED_NPY[] = "npy";
constexpr const char STATED_FITS[] = "fits";
constexpr const char STATED_ENVI[] = "envi";
constexpr const char STATED_VIPS[] = "vips";
constexpr const char STATED_PNM[] = "pnm";

/*
 * Each reader below: true with *out filled (sides, channels, type, byte
 * order, scan order, interleave, offset, frames, surplus, stated) when
 * the n bytes at p, the first of data of size bytes, begin such a header
 * and it states a layout the format reads; false otherwise, out as it
 * was. EnviStated reads the text of the header file beside the data.
 */

bool NpyStated(const unsigned char *p, size_t n, int64_t size,
	LayoutGuess *out);
bool FitsStated(const unsigned char *p, size_t n, int64_t size,
	LayoutGuess *out);
bool VipsStated(const unsigned char *p, size_t n, int64_t size,
	LayoutGuess *out);
bool PnmStated(const unsigned char *p, size_t n, int64_t size,
	LayoutGuess *out);
bool EnviStated(const char *text, size_t n, int64_t size, LayoutGuess *out);

/*
 * FinishStated --
 *	Completes a stated layout of frames frames (at least 1): checks its
 *	sides (each 1 to 2^31 - 1), channels (1, 3 or 4) and type, and sets
 *	surplus, the bytes after the frames (below 0 when the data end
 *	early), and the source. False for a layout the format cannot read.
 */

bool FinishStated(LayoutGuess *g, int64_t size, const char *source);

/*
 * RawStated --
 *	The layout of the format's own header at the start of the sample,
 *	read as a read with opts would (the offset after the header); true
 *	with *out filled, false when none is there. The interpreter's result
 *	is left empty.
 */

bool RawStated(Tcl_Interp *interp, const ByteSample &sample,
	const FormatOpts &opts, LayoutGuess *out);

/*
 * StatedAgrees --
 *	Whether a stated layout has every field the narrowing gives.
 */

bool StatedAgrees(const LayoutGuess &g, const GuessNarrowing &narrow);

/*
 * StatedLayoutsOf --
 *	The layouts that the first bytes of the sample state (at most one of
 *	each header kind; the format's own header is read by the caller).
 */

std::vector<LayoutGuess> StatedLayoutsOf(const ByteSample &sample);

#endif /* VUPRAW_STATEDLAYOUT_H */
