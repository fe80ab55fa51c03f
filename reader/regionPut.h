/*
 * regionPut.h --
 *
 *	The record of one region's puts, shared by the puts of rows fetched
 *	from a row source (putRegion.cpp) and those of a plain file whose
 *	rows the workers read and map while the caller puts (filePuts.cpp).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_REGIONPUT_H
#define VUPRAW_REGIONPUT_H

#include "readPlan.h"
#include "rowSource.h"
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
};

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

/*
 * FilePutsFit --
 *	Whether the region is put by PutFileRegion: rows (pixel, line or
 *	plane, top-down or bottom-up) of a plain file that the source does
 *	not hold already, mapped, or bytes where the read has helpers.
 */

bool FilePutsFit(const RegionPut *p, const RowSource *source);

/*
 * PutFileRegion --
 *	Puts the region of a plain file (FilePutsFit): the workers read
 *	its rows at their offsets a few at a time, make line and plane rows
 *	pixel rows, swap and map (bytes: copy) them into a ring of bands
 *	(inside the source's chunk buffer where it has room; bottom-up rows
 *	turned over in each band), while the calling thread puts the bands
 *	in the stored order, reading and mapping itself while the next band
 *	is not done. The data end at the first stored rows that do not
 *	arrive; rows from there are zero samples (but for what arrived of a
 *	row of byte pixels the data end in). Leaves the channel after the
 *	last bytes read. TCL_OK, or TCL_ERROR when a read, a put or the
 *	ring's memory fails.
 */

int PutFileRegion(RegionPut *p, RowSource *source);

#endif /* VUPRAW_REGIONPUT_H */
