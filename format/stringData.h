/*
 * stringData.h --
 *
 *	Why string data could not be read: no bytes, or no base64.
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

/*
 * appendNotBase64 --
 *	Appends why string data read with -uuencode on are not base64: the
 *	character at place (a byte index that is also the character index:
 *	base64 text before it is ASCII), and that -uuencode 0 reads bytes.
 */

void appendNotBase64(Tcl_Interp *interp, Tcl_Obj *dataObj, int64_t place);

#endif /* VUPRAW_STRINGDATA_H */
