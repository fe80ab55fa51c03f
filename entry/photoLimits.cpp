/*
 * photoLimits.cpp --
 *
 *	The size of photo Tk can hold.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "photoLimits.h"
#include "../format/errors.h"

#include <algorithm>

bool
PhotoBytesFit(int64_t width, int64_t height)
{
    /* Each side below 2^32, so that the product stays in 64 bits. */
    return width >= 0 && height >= 0 && width < PHOTO_BYTES_LIMIT
	    && height < PHOTO_BYTES_LIMIT
	    && width * height < PHOTO_BYTES_LIMIT / 4;
}

/*
 *----------------------------------------------------------------------
 *
 * CheckPhotoGrowth --
 *
 *	Checks the size the photo takes once the region is put: Tk grows a
 *	photo to the larger of its size and the region's far corner.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with {VUPRAW MEMORY}: "a photo of W x H pixels
 *	needs N bytes: Tk's photos hold fewer than 2147483648".
 *
 *----------------------------------------------------------------------
 */

int
CheckPhotoGrowth(Tcl_Interp *interp, Tk_PhotoHandle photo, int destX,
	int destY, int width, int height)
{
    int photoWidth = 0, photoHeight = 0;

    Tk_PhotoGetSize(photo, &photoWidth, &photoHeight);

    const int64_t w = std::max<int64_t>(photoWidth, (int64_t) destX + width);
    const int64_t h = std::max<int64_t>(photoHeight,
	    (int64_t) destY + height);

    if (PhotoBytesFit(w, h)) {
	return TCL_OK;
    }

    /* Either side is below 2^32: the pixels fit in 64 bits unsigned. */
    const uint64_t pixels = (uint64_t) w * (uint64_t) h;
    Tcl_Obj *bytes = pixels <= (uint64_t) INT64_MAX / 4
	    ? Tcl_NewWideIntObj((Tcl_WideInt) (pixels * 4))
	    : Tcl_NewStringObj("more than 9223372036854775807", -1);

    Tcl_IncrRefCount(bytes);

    Tcl_Obj *msg = Tcl_ObjPrintf("a photo of %lld x %lld pixels needs %s"
	    " bytes: Tk's photos hold fewer than %lld", (long long) w,
	    (long long) h, Tcl_GetString(bytes),
	    (long long) PHOTO_BYTES_LIMIT);

    Tcl_DecrRefCount(bytes);
    return rawErrorObj(interp, VUPRAW_MEMORY, msg);
}
