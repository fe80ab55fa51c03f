/*
 * putRegion.h --
 *
 *	The last step of a read: the region's rows, mapped to 8 bits, into
 *	the photo.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_PUTREGION_H
#define VUPRAW_PUTREGION_H

#include "loaders.h"
#include "readPlan.h"
#include "../tonemap/toneMap.h"
#include "../workers/workers.h"

/*
 * PutRegion --
 *	Expands the photo to hold the region at its destination, then puts
 *	it: the raster itself as one block on the whole-image path, else in
 *	bands of rows (16-bit and float rows converted by map on the workers
 *	while the caller puts; rows the data never delivered as mapped zero
 *	samples, the partial last row of byte data keeping what arrived).
 *	TCL_OK, or TCL_ERROR when the expansion or a put fails or a band
 *	buffer cannot be had.
 */

int PutRegion(Tcl_Interp *interp, Tk_PhotoHandle photo, const ReadPlan *plan,
	const Raster *raster, const SampleMap *map, Workers *workers);

/*
 * bandRows --
 *	The rows per band of a region of rows rows of rowBytes 8-bit bytes.
 */

int64_t bandRows(int64_t rowBytes, int64_t rows);

/* The buffers of a read's puts, kept from one PutRows call to the next. */
struct PutBuffers {
    unsigned char *band = NULL;	/* a band of 8-bit rows */
    int64_t bandBytes = 0;	/* its size */
    unsigned char *zero = NULL;	/* the output of a missing row, once made */

    PutBuffers() = default;
    PutBuffers(const PutBuffers &) = delete;
    PutBuffers &operator=(const PutBuffers &) = delete;
    ~PutBuffers() {
	if (band != NULL) ckfree((char *) band);
	if (zero != NULL) ckfree((char *) zero);
    }
};

/*
 * PutRows --
 *	PutRegion's bands for the region's rows y to the end (the photo
 *	expanded already), taking and growing their buffers in buffers. A
 *	read that takes its rows in chunks calls it once per chunk, with a
 *	plan of the chunk's rows and the chunk as raster. TCL_OK, or
 *	TCL_ERROR when a put fails or a buffer cannot be had.
 */

int PutRows(Tcl_Interp *interp, Tk_PhotoHandle photo, const ReadPlan *plan,
	const Raster *raster, const SampleMap *map, Workers *workers,
	int64_t y, PutBuffers *buffers);

#endif /* VUPRAW_PUTREGION_H */
