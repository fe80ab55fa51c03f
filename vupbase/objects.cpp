/*
 * objects.cpp --
 *
 *	The "vup::base" operations over Tcl objects: their bytes, and the
 *	words of a list.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "baseInternal.h"

/*
 * VupGetObjBytes --
 *	The object's bytes as a byte array; the count goes to *lengthPtr.
 *	NULL (count 0) when the value has no bytes (Tcl 9: a character above
 *	U+00FF) or more than a handle's 32-bit count can say.
 */

unsigned char *
VupGetObjBytes(Tcl_Obj *obj, int32_t *lengthPtr)
{
    Tcl_Size length = 0;
    unsigned char *bytes = Tcl_GetByteArrayFromObj(obj, &length);

    if (bytes == NULL || length > INT32_MAX) {
	*lengthPtr = 0;
	return NULL;
    }
    *lengthPtr = (int32_t) length;
    return bytes;
}

/*
 * VupSplitList --
 *	The elements of a list; a null object is the empty list.
 */

int
VupSplitList(Tcl_Interp *interp, Tcl_Obj *listObj, int *countPtr,
	Tcl_Obj ***elemsPtr)
{
    static Tcl_Obj *noElems[1] = {NULL};
    Tcl_Size count = 0;

    if (listObj == NULL) {
	*countPtr = 0;
	*elemsPtr = noElems;
	return TCL_OK;
    }
    if (Tcl_ListObjGetElements(interp, listObj, &count, elemsPtr) != TCL_OK
	    || count > INT_MAX) {
	return TCL_ERROR;
    }
    *countPtr = (int) count;
    return TCL_OK;
}
