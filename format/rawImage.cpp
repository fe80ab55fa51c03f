/*
 * rawImage.cpp --
 *
 *	Releasing the work buffers of a RawImage.
 */

#include "rawImage.h"

#include <tcl.h>

// Buffers that are NULL are skipped, so a partly set-up image can be passed; freed pointers keep
// their old values.
void
rawClose(RawImage *img, bool rowBufShared)
{
    // With rowBufShared true, rowBuf stays allocated and releasing it is left to others.
    if (!rowBufShared && img->rowBuf != NULL) {
	Tcl_Free((char *) img->rowBuf);
    }
    if (img->floatData != NULL) {
	Tcl_Free((char *) img->floatData);
    }
    if (img->shortData != NULL) {
	Tcl_Free((char *) img->shortData);
    }
    if (img->byteData != NULL) {
	Tcl_Free((char *) img->byteData);
    }
}
