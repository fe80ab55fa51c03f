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
 */

unsigned char *
VupGetObjBytes(Tcl_Obj *obj, int32_t *lengthPtr)
{
    int length = 0;
    unsigned char *bytes = Tcl_GetByteArrayFromObj(obj, &length);

    *lengthPtr = length;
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

    if (listObj == NULL) {
	*countPtr = 0;
	*elemsPtr = noElems;
	return TCL_OK;
    }
    return Tcl_ListObjGetElements(interp, listObj, countPtr, elemsPtr);
}
