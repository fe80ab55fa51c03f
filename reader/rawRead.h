/*
 * rawRead.h --
 *
 *	The read side of the "raw" format: the driver Tk's read procedures
 *	hand their data to.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_RAWREAD_H
#define VUPRAW_RAWREAD_H

#include "../binding/baseCalls.h"
#include "../format/formatOpts.h"
#include "../format/rawImage.h"
#include "settings.h"

/* What a read found and how it mapped the samples (Tk 9's metadata). */
typedef struct ReadOutcome {
    RawImage img;		/* the layout that was read */
    bool header;		/* the data began with a header */
    bool mapped;		/* samples were rescaled from their range
				 * (16-bit and float data without -nomap) */
    int ranged;			/* channels in min and max: nChans for all
				 * but byte data, 0 for bytes (shown as
				 * stored) */
    double min[4];		/* the range each channel was mapped from */
    double max[4];
    bool rangeKnown;		/* min and max were given, or seen in the
				 * samples of every channel (false: some
				 * channel's statistics saw no sample: no
				 * whole row arrived, or all were NaN) */
    float gamma;		/* the gamma applied (1.0 for a refused one) */
    int64_t offset;		/* the options' -offset, -index, -interleave */
    int64_t index;
    int interleave;
    int order;			/* the options' -order (rgb for one channel)
				 * and -framegap */
    int64_t frameGap;
    int mosaic;			/* the options' -mosaic and -demosaic */
    int demosaic;
    int64_t frames;		/* frames the data hold from the offset, or
				 * -1 where their size is not known */
    int complete;		/* 1: the data hold all of the frame read,
				 * 0: not, -1: their size is not known */
    bool ownRange;		/* the range was the read's own, shaped by
				 * rangeOf and clip */
    int rangeOf;		/* the options' -range and -clip */
    double clip;
    bool zscale;		/* the own range was the zscale limits */
    int lut;			/* the colour map of one-channel data */
    int transfer;		/* the curve after the range, and its */
    double transferParam;	/* parameter (NAN for curves without) */
    int yuv;			/* the YUV frame format, or YUV_NONE */
    bool yuvLuma;		/* only its Y was read, as grey */
    int yuvMatrix, yuvRange;	/* its matrix and range */
} ReadOutcome;

/*
 * CommonRead --
 *	Reads the region (srcX, srcY, width, height) of the data at the
 *	handle into the photo at (destX, destY), with the interpreter's
 *	settings. When outcome is not NULL and the read succeeds with
 *	something read, it is filled.
 */

int CommonRead(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const FormatOpts *opts, const Settings *settings,
	Tk_PhotoHandle imageHandle, int destX, int destY, int width,
	int height, int srcX, int srcY, ReadOutcome *outcome);

#endif /* VUPRAW_RAWREAD_H */
