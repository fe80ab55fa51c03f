/*
 * stringData.h --
 *
 *	Why string data could not be read as bytes.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_STRINGDATA_H
#define VUPRAW_STRINGDATA_H

#include "../binding/baseCalls.h"

/*
 * appendNotBytes --
 *	Appends the reason the base package found no bytes in dataObj: a
 *	character above U+00FF (only Tcl 9 refuses those; Tcl 8.6 keeps each
 *	character's low byte), or more bytes (characters of base64 text,
 *	with uuencode) than a handle counts.
 */

void appendNotBytes(Tcl_Interp *interp, Tcl_Obj *dataObj, bool uuencode);

#endif /* VUPRAW_STRINGDATA_H */
