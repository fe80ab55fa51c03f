/*
 * commonRead.cpp --
 *
 *	The read driver: plan the region, load the raster, fix the mapping
 *	range, and put the region into the photo.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rawRead.h"
#include "loaders.h"
#include "putRegion.h"
#include "readPlan.h"
#include "toneMap.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"
#include "../format/report.h"

namespace {

/* Frees a sample map when the read ends. */
struct SampleMapGuard {
    SampleMap *map = NULL;	/* the read's map, or NULL */
    ~SampleMapGuard() { if (map != NULL) FreeSampleMap(map); }
};

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * CommonRead --
 *
 *	Reads the region (srcX, srcY, width, height) of the raw data at the
 *	handle into the photo at (destX, destY), as the options say.
 *
 * Results:
 *	TCL_OK also when the data end early or the region lies outside the
 *	image; TCL_ERROR with a message for a channel count other than 1, 3
 *	or 4, a region too large for a photo, memory that cannot be had, or
 *	a failed expansion or put.
 *
 * Side effects:
 *	Consumes the data from the handle; may print the report and the
 *	statistics lines; expands the photo and puts the region's pixels.
 *
 *----------------------------------------------------------------------
 */

int
CommonRead(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const FormatOpts *opts, Tk_PhotoHandle imageHandle, int destX,
	int destY, int width, int height, int srcX, int srcY)
{
    ReadPlan plan;

    if (PlanRead(interp, handle, name, opts, destX, destY, width, height,
	    srcX, srcY, &plan) != TCL_OK) {
	return TCL_ERROR;
    }
    if (plan.height == 0) {
	return TCL_OK;
    }

    const RawImage *img = &plan.img;
    const LoadRequest req = {img->pixelType, img->width, img->height,
	    img->nChans, plan.swap, plan.stats};
    Raster raster;
    ChannelRange range;

    if (LoadRaster(interp, handle, &req, &raster, &range) != TCL_OK) {
	return TCL_ERROR;
    }
    if (plan.reportStats && plan.stats && raster.rows == img->height) {
	printStatistics(range.min, range.max, img->nChans,
		img->pixelType == TYPE_FLOAT);
    }

    SetMapRange(opts, img->nChans, range.min, range.max);

    SampleMapGuard mapGuard;

    if (img->pixelType != TYPE_BYTE) {
	mapGuard.map = PrepareSampleMap(img->pixelType, img->nChans, range.min,
		range.max, opts->gamma, plan.gammaTable);
	if (mapGuard.map == NULL) {
	    return rawError(interp, VUPRAW_MEMORY,
		    "not enough memory to map the raw image", (char *) NULL);
	}
    }
    return PutRegion(interp, imageHandle, &plan, &raster, mapGuard.map);
}
