/*
 * bands.h --
 *
 *	The bands a region is put in: rows of 8-bit pixels made from the
 *	stored rows that arrived, the same for the puts of the interpreter's
 *	thread alone (putRegion.cpp) and those beside the workers
 *	(filePuts.cpp).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_BANDS_H
#define VUPRAW_BANDS_H

#include <stdint.h>

/*
 * BandRows --
 *	The rows per band of a region of rows rows of rowBytes 8-bit bytes.
 */

int64_t BandRows(int64_t rowBytes, int64_t rows);

#endif /* VUPRAW_BANDS_H */
