/*
 * gather.h --
 *
 *	Stored rows made the pixel rows every later step takes (each pixel's
 *	samples in channel order, one after another, W pixels a row), by
 *	one gather over the strides of where they lie; and the statistics
 *	pass over stored rows where they lie.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_GATHER_H
#define VUPRAW_GATHER_H

#include "readPlan.h"
#include "../tonemap/toneMap.h"
#include "../workers/workers.h"

/*
 * Where a block of stored rows lies in memory: sample c of pixel x of its
 * row i at channel[c] + i × rowStep + x × pixelStep.
 */
typedef struct StoredView {
    const unsigned char *channel[4];	/* each channel's first sample */
    int64_t pixelStep;		/* bytes from a pixel to the next */
    int64_t rowStep;		/* bytes from a row to the next */
} StoredView;

/*
 * ViewIsPixelRows --
 *	Whether the view's rows are pixel rows as they stand, one after
 *	another from channel[0]: a gather would copy them unchanged.
 */

bool ViewIsPixelRows(const ReadPlan *plan, const StoredView *view);

/*
 * ViewIsAligned --
 *	Whether each channel's first sample and each row lie at addresses
 *	of the sample's alignment, as the maps read them where they lie.
 */

bool ViewIsAligned(const ReadPlan *plan, const StoredView *view);

/*
 * GatherRows --
 *	Rows first..first + count - 1 of the view as pixel rows at out, one
 *	after another, split over the workers (NULL: the calling thread).
 *	Samples move as whole units in the byte order they were stored in.
 *	No Tcl: safe on the workers themselves.
 */

void GatherRows(Workers *workers, const ReadPlan *plan,
	const StoredView *view, int64_t first, int64_t count,
	unsigned char *out);

/*
 * PassStoredRows --
 *	Swaps (with swap) the samples of rows rows of the view in place and
 *	folds each channel's into range, in the order of the pixel rows they
 *	make; rows that are not pixel rows nor runs of one channel's samples
 *	are gathered into scratch (rows × rowBytes) first. Calling thread.
 */

void PassStoredRows(const ReadPlan *plan, const StoredView *view,
	int64_t rows, bool swap, ChannelRange *range, unsigned char *scratch);

#endif /* VUPRAW_GATHER_H */
