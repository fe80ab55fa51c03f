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
#include "toneMap.h"
#include "workers.h"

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

#endif /* VUPRAW_PUTREGION_H */
