/*
 * storedRows.h --
 *
 *	Stored rows whose channels lie apart (line- or plane-interleaved)
 *	turned into the pixel rows every later step takes: where each
 *	channel's samples of a stored row lie, and the conversion of a run
 *	of rows on the read's workers.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_STOREDROWS_H
#define VUPRAW_STOREDROWS_H

#include "readPlan.h"
#include "../workers/workers.h"

/*
 * Where the stored rows of a run lie: the samples of channel c of row i
 * begin at base + c × chanStride + i × rowStride.
 */
typedef struct StoredRows {
    const unsigned char *base;	/* channel 0 of the run's first row */
    int64_t chanStride;		/* bytes from a channel's row to the next */
    int64_t rowStride;		/* bytes from a row to the next */
} StoredRows;

/*
 * LineRows, PlaneRows --
 *	The run at rows: line-interleaved rows one after another; or
 *	planes, each planeRows rows, one after another (the planes of a
 *	chunk read, or of the whole frame).
 */

StoredRows LineRows(const ReadPlan *plan, const unsigned char *rows);
StoredRows PlaneRows(const ReadPlan *plan, const unsigned char *planes,
	int64_t planeRows);

/*
 * PlaneRowBytes, PlaneBytes --
 *	The bytes of one channel's stored row, and of a whole plane (at most
 *	a quarter of INT64_MAX: a header may claim more than any file holds).
 */

int64_t PlaneRowBytes(const ReadPlan *plan);
int64_t PlaneBytes(const ReadPlan *plan);

/*
 * PlaneAt --
 *	The place of plane c's stored row from the frame's first byte, at
 *	most half of INT64_MAX, so that a start in a file added to it cannot
 *	overflow.
 */

int64_t PlaneAt(const ReadPlan *plan, int c, int64_t row);

/*
 * ToPixelRows --
 *	Rows first..first + count - 1 of the run as pixel rows at out, one
 *	after another, split over the workers (NULL: the calling thread).
 *	No Tcl: safe on the workers themselves.
 */

void ToPixelRows(Workers *workers, const ReadPlan *plan,
	const StoredRows *rows, int64_t first, int64_t count,
	unsigned char *out);

#endif /* VUPRAW_STOREDROWS_H */
