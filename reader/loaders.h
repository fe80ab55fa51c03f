/*
 * loaders.h --
 *
 *	Loading the raster of a read: stored rows into a buffer that grows as
 *	they arrive, byte swapping to host order, and per-channel statistics.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_LOADERS_H
#define VUPRAW_LOADERS_H

#include "raster.h"
#include "../workers/workers.h"
#include "../binding/baseCalls.h"

/* The per-channel range of a read: gathered, then fixed for mapping. */
typedef struct ChannelRange {
    float min[4];		/* lowest sample of each channel */
    float max[4];		/* highest sample of each channel */
} ChannelRange;

/* Statistics start from these, so an image without rows keeps them. */
constexpr float START_MIN = 1e30f;
constexpr float START_MAX = -1e30f;

/* What one load asks for. */
typedef struct LoadRequest {
    int pixelType;		/* TYPE_FLOAT, TYPE_SHORT or TYPE_BYTE */
    int64_t width;		/* W */
    int64_t height;		/* H */
    int nChans;			/* N */
    bool swap;			/* reverse the bytes of each sample */
    bool stats;			/* gather the range */
    Workers *workers;		/* threads for the swap and statistics, or
				 * NULL */
} LoadRequest;

/*
 * LoadRaster --
 *	Loads up to H stored rows of the request's pixel type into the
 *	raster; with stats on, range holds each channel's extremes (1e30 and
 *	-1e30 when no row arrived). Data that end early stop the loading
 *	silently. TCL_OK, or TCL_ERROR with a message when memory cannot be
 *	had.
 */

int LoadRaster(Tcl_Interp *interp, DataHandle *handle,
	const LoadRequest *req, Raster *raster, ChannelRange *range);

#endif /* VUPRAW_LOADERS_H */
