/*
 * readPlan.h --
 *
 *	The first step of a read: what the data is, which part of it goes
 *	where in the photo, and how its samples are to be treated.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_READPLAN_H
#define VUPRAW_READPLAN_H

#include "../binding/baseCalls.h"
#include "../format/formatOpts.h"
#include "../format/rawImage.h"

/* What one read reads and where it goes: layout, region and flags. */
typedef struct ReadPlan {
    RawImage img;		/* the data's description */
    int sampleBytes;		/* bytes of a stored sample */
    int64_t rowBytes;		/* bytes of a stored row */
    int64_t srcX, srcY;		/* the region's corner in the image */
    int64_t width, height;	/* the region, clipped; 0: nothing to read */
    int64_t destX, destY;	/* where the region goes in the photo */
    int64_t firstStored;	/* the first stored row the region needs */
    bool topDown;		/* the first stored row is the top row */
    bool swap;			/* samples are in the other byte order */
    bool whole;			/* unmapped top-down bytes read whole (no
				 * gamma check) */
    bool stats;			/* gather the channels' extremes */
    bool reportStats;		/* print them once all rows arrived */
    bool gammaAccepted;		/* the options' gamma passed the check */
} ReadPlan;

/*
 * PlanRead --
 *	Reads the header (or takes the layout from the options), prints the
 *	verbose report, checks the channel count, clips the region (srcX,
 *	srcY, width, height) to the image and checks it fits a photo at
 *	(destX, destY), and checks the gamma. TCL_OK, also when there
 *	is nothing to read (plan->height 0); TCL_ERROR with a message.
 */

int PlanRead(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const FormatOpts *opts, int destX, int destY, int width, int height,
	int srcX, int srcY, ReadPlan *plan);

#endif /* VUPRAW_READPLAN_H */
