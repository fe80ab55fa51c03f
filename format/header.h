/*
 * header.h --
 *
 *	The seven-line header of raw data: read and checked when Tk asks
 *	whether data is raw data, written in front of every written image.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_HEADER_H
#define VUPRAW_HEADER_H

#include "formatOpts.h"
#include "rawImage.h"
#include "../binding/baseCalls.h"

int CommonMatch(Tcl_Interp *interp, DataHandle *handle,
	const FormatOpts *opts, RawImage *img);
/*
 * MatchHeader --
 *	CommonMatch that tells a read of the header that failed (*readError
 *	its errno code, no message appended) from a header refused.
 */

int MatchHeader(Tcl_Interp *interp, DataHandle *handle,
	const FormatOpts *opts, RawImage *img, int *readError);
bool WriteHeader(DataHandle *handle, const RawImage *img);

#endif /* VUPRAW_HEADER_H */
