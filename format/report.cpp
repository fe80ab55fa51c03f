/*
 * report.cpp --
 *
 *	Every line the format prints. The verbose report goes through Tcl's
 *	standard output channel; the statistics lines and the gamma message
 *	go to the process's standard output through stdio. The two are
 *	buffered apart, as callers have always seen them.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "report.h"
#include "layoutWords.h"
#include "yuvLayout.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

/*
 *----------------------------------------------------------------------
 *
 * printVupInfo --
 *
 *	Writes the title and name, then nine indented lines of layout and
 *	mapping settings (and the transfer's, the colour map's and NaN's
 *	where given), and flushes. Nothing is written when there is no
 *	standard output channel; write errors are ignored.
 *
 *----------------------------------------------------------------------
 */

void
printVupInfo(const RawImage *img, const FormatOpts *opts, const char *name,
	const char *title)
{
    Tcl_Channel out = Tcl_GetStdChannel(TCL_STDOUT);
    char line[256];

    if (out == NULL) {
	return;
    }

    /* The name may be of any length: the title line is written in pieces. */
    Tcl_Write(out, title, -1);
    Tcl_Write(out, " ", 1);
    Tcl_Write(out, name, -1);
    Tcl_Write(out, "\n", 1);

    const char *type = layoutWordOf(pixelTypeWords, img->pixelType,
	    "Unknown");

    snprintf(line, sizeof(line), "\tSize in pixel    : %d x %d\n",
	    img->width, img->height);
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tNo. of channels  : %d\n", img->nChans);
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tPixel type       : %s\n", type);
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tVertical encoding: %s\n",
	    layoutWordOf(scanOrderWords, img->scanOrder, "BottomUp"));
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tGamma correction : %f\n",
	    (double) opts->gamma);
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tMinimum map value: %f\n",
	    (double) opts->minVal);
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tMaximum map value: %f\n",
	    (double) opts->maxVal);
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tHost byte order  : %s\n",
	    hostByteOrderName());
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tFile byte order  : %s\n",
	    layoutWordOf(byteOrderWords, img->byteOrder, "Motorola"));
    Tcl_Write(out, line, -1);
    /* A colour map and the colour of NaN, where given: lines of their own
     * after the nine of every read. */
    if (opts->transfer != TRANSFER_LINEAR) {
	snprintf(line, sizeof(line), "\tTransfer         : %s",
		layoutWordOf(transferWords, opts->transfer, "linear"));
	Tcl_Write(out, line, -1);
	if (!isnan(opts->transferParam)) {
	    snprintf(line, sizeof(line), " %g", opts->transferParam);
	    Tcl_Write(out, line, -1);
	}
	Tcl_Write(out, "\n", 1);
    }
    if (opts->lut != LUT_GREY) {
	snprintf(line, sizeof(line), "\tColour map       : %s\n",
		layoutWordOf(lutWords, opts->lut, "grey"));
	Tcl_Write(out, line, -1);
    }
    if (opts->nanGiven) {
	snprintf(line, sizeof(line), "\tNaN colour       : #%02x%02x%02x\n",
		opts->nanColour[0], opts->nanColour[1], opts->nanColour[2]);
	Tcl_Write(out, line, -1);
    }
    Tcl_Flush(out);
}

/*
 * printReadLayout --
 *	After a read's report, the layout a read may take beyond the header's
 *	fields, each line only where it is not the default: the channel order
 *	of data of more than one channel, the gap between frames, a colour
 *	filter and its demosaic, a YUV frame's format, matrix and range.
 *	Flushed.
 */

void
printReadLayout(const RawImage *img, const FormatOpts *opts)
{
    Tcl_Channel out = Tcl_GetStdChannel(TCL_STDOUT);
    char line[128];

    if (out == NULL) {
	return;
    }
    if (img->nChans > 1 && opts->order != ORDER_RGB) {
	snprintf(line, sizeof(line), "\tChannel order    : %s\n",
		layoutWordOf(orderWords, opts->order, "rgb"));
	Tcl_Write(out, line, -1);
    }
    if (opts->frameGap > 0) {
	snprintf(line, sizeof(line), "\tFrame gap        : %lld bytes\n",
		(long long) opts->frameGap);
	Tcl_Write(out, line, -1);
    }
    if (opts->mosaic != MOSAIC_NONE) {
	snprintf(line, sizeof(line), "\tMosaic           : %s, %s\n",
		layoutWordOf(mosaicWords, opts->mosaic, "none"),
		layoutWordOf(demosaicWords, opts->demosaic, "bilinear"));
	Tcl_Write(out, line, -1);
    }
    if (opts->yuv != YUV_NONE) {
	snprintf(line, sizeof(line), "\tYUV frame        : %s, %s, %s\n",
		YuvValueOf(opts->yuv, opts->yuvLuma).c_str(),
		layoutWordOf(yuvMatrixWords, opts->yuvMatrix, "bt601"),
		layoutWordOf(yuvRangeWords, opts->yuvRange, "limited"));
	Tcl_Write(out, line, -1);
    }
    Tcl_Flush(out);
}

/*
 *----------------------------------------------------------------------
 *
 * printStatistics --
 *
 *	The two lines "\tMinimum pixel values :" and "\tMaximum pixel
 *	values :" with one value per channel (%f for float samples, whole
 *	numbers for the others but %f for a value no whole number holds:
 *	the bound of a channel without samples), flushed.
 *
 *----------------------------------------------------------------------
 */

template <typename T>
static void
printValues(const char *label, const T *values, int nChans, bool asFloat)
{
    printf("%s", label);
    for (int c = 0; c < nChans; c++) {
	/* A whole number only where one stands: a channel no sample reached
	 * keeps a bound beyond every integer (1e+30, inf), printed as %f. */
	const double v = (double) values[c];
	const bool whole = !asFloat && v >= -9223372036854775808.0
		&& v < 9223372036854775808.0;

	if (whole) {
	    printf(" %lld", (long long) v);
	} else {
	    printf(" %f", v);
	}
    }
    putchar('\n');
}

/* Two lines of per-channel values under their labels, flushed. */
template <typename T>
static void
printMinMax(const char *minLabel, const char *maxLabel, const T *chanMin,
	const T *chanMax, int nChans, bool asFloat)
{
    printValues(minLabel, chanMin, nChans, asFloat);
    printValues(maxLabel, chanMax, nChans, asFloat);
    fflush(stdout);
}

static const char MIN_LABEL[] = "\tMinimum pixel values :";
static const char MAX_LABEL[] = "\tMaximum pixel values :";

void
printStatistics(const double chanMin[4], const double chanMax[4], int nChans,
	bool asFloat)
{
    printMinMax(MIN_LABEL, MAX_LABEL, chanMin, chanMax, nChans, asFloat);
}

/*
 * printMappedRange --
 *	The range the samples are mapped from where -range all or -clip
 *	shaped it: "\tMapped from minimum  :" and "\tMapped from maximum  :"
 *	with one value per channel, as the statistics lines print them.
 */

void
printMappedRange(const double rangeMin[4], const double rangeMax[4],
	int nChans, bool asFloat)
{
    printMinMax("\tMapped from minimum  :", "\tMapped from maximum  :",
	    rangeMin, rangeMax, nChans, asFloat);
}

/*
 * printGammaRefusal --
 *	"Invalid gamma value %f", unflushed.
 */

void
printGammaRefusal(float gamma)
{
    printf("Invalid gamma value %f\n", (double) gamma);
}
