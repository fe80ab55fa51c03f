/*
 * putRegion.h --
 *
 *	The last step of a read: the region's rows, from the row source,
 *	mapped to 8 bits, into the photo.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_PUTREGION_H
#define VUPRAW_PUTREGION_H

#include "readPlan.h"
#include "rowSource.h"
#include "../tonemap/colourMaps.h"
#include "../tonemap/toneMap.h"
#include "../workers/workers.h"

/*
 * PutRegion --
 *	Expands the photo to hold the region at its destination, then puts
 *	it chunk by chunk as the source delivers the stored rows, in bands
 *	(16-bit and float rows converted by map on the workers; rows the
 *	data never delivered as mapped zero samples, the partial last row of
 *	byte data keeping what arrived); mapped top-down pixel rows of a
 *	plain file by PutFileRegion (filePuts.h), read beside the puts.
 *	With colour (one-channel data), the bytes become pixels of three
 *	bytes through it. TCL_OK, or TCL_ERROR when the expansion, a read or
 *	a put fails or a band buffer cannot be had.
 */

int PutRegion(Tcl_Interp *interp, Tk_PhotoHandle photo, const ReadPlan *plan,
	RowSource *source, const SampleMap *map, Workers *workers,
	const ColourPass *colour = NULL);

#endif /* VUPRAW_PUTREGION_H */
