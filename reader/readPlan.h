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

/*
 * Where the stored samples of a frame lie, in bytes: sample c of pixel x
 * of stored row s of frame f at f × frameStep + s × rowStep + x × pixelStep
 * + channelAt[c] from the first frame's first byte. Pixel, line and plane
 * interleave are only different numbers here; every read takes its bytes
 * by them (reader/storedBlocks.h).
 */
typedef struct SampleStrides {
    int64_t channelAt[4];	/* from a pixel's first sample to its
				 * channel c (an order of the channels is a
				 * permutation of these) */
    int64_t pixelStep;		/* from a pixel to the next in its row */
    int64_t rowStep;		/* from a stored row to the next */
    int64_t frameStep;		/* from a frame to the next: its bytes
				 * and the gap after it */
    int64_t lastPixelEnd;	/* from a row's first sample to the end of
				 * its last pixel's last sample, of one
				 * channel: (W - 1) × pixelStep + sample */
} SampleStrides;

/* What one read reads and where it goes: layout, region and flags. */
typedef struct ReadPlan {
    RawImage img;		/* the data's description; of an overview,
				 * its size is the overview's */
    int64_t decimate;		/* the overview's step N: its pixel (x, y)
				 * is the frame's (N x, N y); 1 none */
    int64_t meanBlock;		/* an averaging overview's N: its pixel
				 * (x, y) the mean of the frame's N x N
				 * block at (N x, N y); the plan (region
				 * too) is then the frame's, which the read
				 * averages (blockMeans.h); 1 none */
    int64_t fullWidth, fullHeight;	/* the frame's size */
    int sampleBytes;		/* bytes of a stored sample */
    int64_t rowBytes;		/* bytes of a pixel row (and of a stored
				 * row's samples) */
    SampleStrides strides;	/* where each stored sample lies */
    int64_t frameBytes;		/* stored bytes of a frame, without the gap
				 * after it */
    bool pixelRows;		/* stored rows are pixel rows as they stand
				 * (each pixel's samples in order, one after
				 * another): no gather */
    bool oneSpan;		/* a run of stored rows is one run of bytes:
				 * a channel read forward serves it */
    int64_t srcX, srcY;		/* the region's corner in the image */
    int64_t width, height;	/* the region, clipped; 0: nothing to read */
    int64_t destX, destY;	/* where the region goes in the photo */
    int64_t firstStored;	/* the first stored row the region needs */
    int64_t regionAt;		/* the region's first sample (of its top
				 * row) from the frame's first byte */
    int64_t regionRowStep;	/* from a row of the region to the one below
				 * it: negative for bottom-up data */
    int64_t skip;		/* bytes from the header's end (or the data's
				 * start) to the frame's first byte */
    int64_t frames;		/* frames the data hold from the offset, -1
				 * where their size is not known */
    int64_t bytesFromFrame;	/* bytes from the frame's start to the end of
				 * the data (0 past it), -1 where not known */
    bool topDown;		/* the first stored row is the top row */
    bool swap;			/* samples are in the other byte order */
    bool asStored;		/* unmapped top-down bytes read whole, the
				 * photo's bytes as stored (no gamma check) */
    bool stats;			/* gather the channels' extremes */
    bool countsFirst;		/* histeq counts every row before the map:
				 * as with stats, data that cannot be read
				 * again are held */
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
