/*
 * errors.h --
 *
 *	The errors the format raises: each message is appended to the
 *	interpreter result as one piece (nothing is cleared first) and the
 *	error code {VUPRAW KIND} set beside it, so scripts can tell the kinds
 *	apart with try ... trap.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_ERRORS_H
#define VUPRAW_ERRORS_H

#include <tcl.h>
#include <stdint.h>

/* The second word of each code. */
#define VUPRAW_OPTION "OPTION"		/* a format option's value */
#define VUPRAW_HEADER "HEADER"		/* a header line */
#define VUPRAW_CHANNELS "CHANNELS"	/* a channel count outside 1, 3, 4 */
#define VUPRAW_MEMORY "MEMORY"		/* memory that cannot be had */
#define VUPRAW_SIZE "SIZE"		/* a size a photo or row cannot hold */
#define VUPRAW_WRITE "WRITE"		/* a write that failed without errno */
#define VUPRAW_DATA "DATA"		/* string data that hold no bytes */
#define VUPRAW_FRAME "FRAME"		/* a frame past the end of the data */
#define VUPRAW_SAFE "SAFE"		/* a file named in a safe interpreter */

/*
 * rawError --
 *	Appends the pieces (ended by NULL) as one message, sets the code
 *	{VUPRAW kind} and returns TCL_ERROR.
 */

int rawError(Tcl_Interp *interp, const char *kind, ...);

/*
 * rawErrorObj --
 *	The same for a message built as an object (it may hold NULs); the
 *	object is released here.
 */

int rawErrorObj(Tcl_Interp *interp, const char *kind, Tcl_Obj *msg);

/*
 * channelCountError --
 *	"invalid channel count "N": should be 1, 3 or 4".
 */

int channelCountError(Tcl_Interp *interp, int64_t count);

/*
 * rowMemoryError --
 *	"not enough memory for a row of the raw image".
 */

int rowMemoryError(Tcl_Interp *interp);

#endif /* VUPRAW_ERRORS_H */
