/*
 * stringData.cpp --
 *
 *	The message for string data that could not be read as bytes.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "stringData.h"
#include "errors.h"

#include <stdio.h>
#include <string.h>

/*
 *----------------------------------------------------------------------
 *
 * appendNotBytes --
 *
 *	Names the first character above U+00FF in the data, with its index
 *	as Tcl counts characters; without one, the data are too long: so
 *	many characters of base64 text (uuencode, and not beginning with
 *	"M", as the string reader takes them), else so many bytes.
 *
 * Side effects:
 *	Appends the message to the interpreter result. A byte array is not
 *	turned into text for this.
 *
 *----------------------------------------------------------------------
 */

void
appendNotBytes(Tcl_Interp *interp, Tcl_Obj *dataObj, bool uuencode)
{
    char text[96];
    Tcl_Size length = 0;
    long long count = 0;	/* bytes, or characters: the same number */
    int first = -1;		/* the first byte or character */

    if (dataObj->typePtr == NULL
	    || strcmp(dataObj->typePtr->name, "bytearray") != 0) {
	const char *p = Tcl_GetStringFromObj(dataObj, &length);
	const char *end = p + length;
	long long index = 0;

	for (; p < end; index++) {
	    Tcl_UniChar ch = 0;

	    p += Tcl_UtfToUniChar(p, &ch);
	    if ((long long) ch > 0xFF) {
		snprintf(text, sizeof(text), "%lld of the string data is U+%04llX",
			index, (long long) ch);
		rawError(interp, VUPRAW_DATA,
			"raw data must be bytes, but character ", text,
			(char *) NULL);
		return;
	    }
	}
	count = index;
	first = length > 0 ? (unsigned char) *Tcl_GetString(dataObj) : -1;
    } else {
	const unsigned char *bytes = Tcl_GetByteArrayFromObj(dataObj, &length);

	count = length;
	first = length > 0 ? bytes[0] : -1;
    }

    /* Base64 text (data not read as they stand) counts characters. */
    const bool base64 = uuencode && first != 'M';

    snprintf(text, sizeof(text), "%lld", count);
    rawError(interp, VUPRAW_SIZE, "raw string data of ", text,
	    base64 ? " characters" : " bytes",
	    " is too long: at most 2147483647", (char *) NULL);
}
