/*
 * photoLimits.cpp --
 *
 *	What a Tk photo can hold, checked before Tk is asked to grow one.
 *	Tk_PhotoPutBlock finds a pixel's place as (y * width + x) * 4 in an
 *	int, on Tk 8.6 and 9.0 alike, while Tk_PhotoExpand takes photos up
 *	to 4 GiB: a photo of 2 GiB of pixels or more would be written out of
 *	bounds, so it is refused with a message naming its size.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "baseInternal.h"

#include <stdio.h>

/* Bytes a photo's pixels (4 a pixel) stay below. */
static const int64_t PHOTO_BYTES_LIMIT = (int64_t) 1 << 31;

/*
 *----------------------------------------------------------------------
 *
 * VupCheckPhotoGrowth --
 *
 *	Checks the size the photo takes when expanded to width x height:
 *	Tk grows a photo to the larger of its size and the one asked.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with the code {VUPRAW MEMORY} and "a photo of
 *	W x H pixels needs N bytes: Tk's photos hold fewer than 2147483648".
 *
 *----------------------------------------------------------------------
 */

int
VupCheckPhotoGrowth(Tcl_Interp *interp, Tk_PhotoHandle photo, int width,
	int height)
{
    int photoWidth = 0, photoHeight = 0;

    Tk_PhotoGetSize(photo, &photoWidth, &photoHeight);

    /* Each side below 2^31: their product stays in 64 bits. */
    const int64_t w = width > photoWidth ? width : photoWidth;
    const int64_t h = height > photoHeight ? height : photoHeight;

    if (w < 0 || h < 0 || w * h < PHOTO_BYTES_LIMIT / 4) {
	return TCL_OK;
    }
    /* Below 2^64: each side is below 2^31. */
    char msg[160];

    snprintf(msg, sizeof(msg), "a photo of %lld x %lld pixels needs %llu"
	    " bytes: Tk's photos hold fewer than %lld", (long long) w,
	    (long long) h, (unsigned long long) w * (unsigned long long) h * 4,
	    (long long) PHOTO_BYTES_LIMIT);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(msg, -1));
    Tcl_SetErrorCode(interp, "VUPRAW", "MEMORY", (char *) NULL);
    return TCL_ERROR;
}
