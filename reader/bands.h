/*
 * bands.h --
 *
 *	The bands a region is put in, the same for the puts of the
 *	interpreter's thread alone (putRegion.cpp) and those beside the
 *	workers (filePuts.cpp): the record of a region's puts, and the one
 *	maker of a band's 8-bit rows from the stored rows that arrived,
 *	which holds the rules for where the data end (rows that did not
 *	arrive are zero samples, the partial last row of byte data keeps
 *	what arrived) and for bottom-up rows (turned over into the region's
 *	order).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_BANDS_H
#define VUPRAW_BANDS_H

#include "readPlan.h"
#include "rowSource.h"
#include "../tonemap/colourMaps.h"
#include "../tonemap/toneMap.h"
#include "../workers/workers.h"

/* The puts of one read's region. */
struct RegionPut {
    Tcl_Interp *interp;
    Tk_PhotoHandle photo;
    const ReadPlan *plan;
    const SampleMap *map;	/* samples other than bytes to bytes */
    Workers *workers;
    Tk_PhotoImageBlock block;	/* the region's block; pixels per put */
    int64_t outPitch;		/* bytes of a row of the region's pixels */
    int64_t band;		/* rows per band */
    int64_t putRows;		/* rows per put: 1 for pixels of four bytes,
				 * which Tk rescans after each put */
    unsigned char *bandBytes;	/* a band of made rows */
    unsigned char *zero;	/* the output of a missing row, once made */
    const ColourPass *colour;	/* one-channel bytes to colours, or NULL:
				 * the bytes are the pixels */
    int64_t greyAt;		/* where in a made row its bytes go before
				 * the colour pass: 2 × width with one */
};

/*
 * BandRows --
 *	The rows per band of a region of rows rows of rowBytes 8-bit bytes.
 */

int64_t BandRows(int64_t rowBytes, int64_t rows);

/*
 * MakeBandRows --
 *	The region's rows of rows stored rows from t into out (outPitch
 *	bytes apart, in the region's order: t is the band's top row, the
 *	stored rows below it t + 1.. top-down, t - 1.. bottom-up), from the
 *	run of the stored rows from s: arrived rows mapped on the workers
 *	(NULL: the calling thread; bytes copied), the row after them kept as
 *	far as it arrived for byte data, every other row the zero row. False
 *	when the zero row cannot be had. No Tcl: safe on the workers once
 *	ZeroRowOf made the zero row.
 */

bool MakeBandRows(RegionPut *p, Workers *workers, const RowRun *run,
	int64_t s, int64_t t, int64_t rows, unsigned char *out);

/*
 * PutRegionRows --
 *	Puts rows rows of 8-bit pixels, pitch bytes apart, at the region's
 *	row y (counted from its top), in puts of putRows rows. TCL_ERROR
 *	when a put fails.
 */

int PutRegionRows(RegionPut *p, int64_t y, int64_t rows,
	const unsigned char *bytes, int64_t pitch);

/*
 * ZeroRowOf --
 *	The 8-bit output of a stored row that the data never delivered,
 *	made on first use. NULL when its memory cannot be had.
 */

const unsigned char *ZeroRowOf(RegionPut *p);

#endif /* VUPRAW_BANDS_H */
