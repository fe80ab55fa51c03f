/*
 * photoLimits.h --
 *
 *	What a Tk photo can hold, checked before Tk is asked to grow one:
 *	Tk_PhotoPutBlock finds a pixel's place as (y * width + x) * 4 in an
 *	int on Tk 8.6 and 9.0, so a photo of 2 GiB of pixels or more is
 *	written out of bounds. Such a size is refused with a clear error.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_PHOTOLIMITS_H
#define VUPRAW_PHOTOLIMITS_H

#include <tk.h>
#include <stdint.h>

/* Bytes a photo's pixels (4 a pixel) must stay below. */
constexpr int64_t PHOTO_BYTES_LIMIT = (int64_t) 1 << 31;

/*
 * PhotoBytesFit --
 *	Whether a photo of width x height pixels stays below the limit.
 */

bool PhotoBytesFit(int64_t width, int64_t height);

/*
 * CheckPhotoGrowth --
 *	TCL_OK when the photo, grown to hold a width x height region at
 *	destX, destY, stays below the limit; else TCL_ERROR with the code
 *	{VUPRAW MEMORY} and a message naming the size.
 */

int CheckPhotoGrowth(Tcl_Interp *interp, Tk_PhotoHandle photo, int destX,
	int destY, int width, int height);

#endif /* VUPRAW_PHOTOLIMITS_H */
