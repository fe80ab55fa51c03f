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

#include <limits.h>
#include <stdio.h>

/* Bytes a photo's pixels (4 a pixel) stay below. */
static const int64_t PHOTO_BYTES_LIMIT = (int64_t) 1 << 31;

/*
 * fixedSides --
 *	The sides of the photo its user gave (-width, -height), which Tk
 *	keeps whatever an expansion asks: -1 for a side that grows. Probed
 *	by growing the photo by one pixel each way (Tk then gives a fixed
 *	side its user's value), then the size put back; the interpreter
 *	result stays. An empty photo is not probed (Tk cannot be given the
 *	size 0 back): its sides count as growing.
 */

static void
fixedSides(Tcl_Interp *interp, Tk_PhotoHandle photo, int width, int height,
	int *fixedWidth, int *fixedHeight)
{
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    int w = width, h = height;
    const bool grown = width > 0 && height > 0 && width < INT_MAX / 4
	    && height < INT_MAX / 4
	    && Tk_PhotoExpand(interp, photo, width + 1, height + 1) == TCL_OK;

    Tk_PhotoGetSize(photo, &w, &h);
    *fixedWidth = grown && w != width + 1 ? w : -1;
    *fixedHeight = grown && h != height + 1 ? h : -1;
    if (grown) {
	Tk_PhotoSetSize(interp, photo, width, height);
    }
    Tcl_RestoreInterpState(interp, state);
}

/*
 *----------------------------------------------------------------------
 *
 * VupCheckPhotoGrowth --
 *
 *	Checks the size the photo takes when expanded to width x height:
 *	Tk grows a photo to the larger of its size and the one asked, but
 *	not a side its user fixed.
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
    int64_t w = width > photoWidth ? width : photoWidth;
    int64_t h = height > photoHeight ? height : photoHeight;

    if (w < 0 || h < 0 || w * h < PHOTO_BYTES_LIMIT / 4) {
	return TCL_OK;
    }

    /* A side its user fixed stays: the region is clipped to it. */
    int fixedWidth, fixedHeight;

    fixedSides(interp, photo, photoWidth, photoHeight, &fixedWidth,
	    &fixedHeight);
    w = fixedWidth >= 0 ? fixedWidth : w;
    h = fixedHeight >= 0 ? fixedHeight : h;
    if (w * h < PHOTO_BYTES_LIMIT / 4) {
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
