/*
 * report.cpp --
 *
 *	printVupInfo: ten lines describing an image, on the interpreter's
 *	standard output channel.
 */

#include "report.h"
#include "byteOrder.h"

#include <stdio.h>
#include <string.h>

/*
 *----------------------------------------------------------------------
 *
 * printVupInfo --
 *
 *	Writes the title and name, then nine indented lines of layout and
 *	mapping settings, and flushes. Nothing is written when there is no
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

    const char *type = img->pixelType == 0 ? "float"
	    : img->pixelType == 1 ? "short"
	    : img->pixelType == 2 ? "byte" : "Unknown";

    snprintf(line, sizeof(line), "\tSize in pixel    : %d x %d\n",
	    img->width, img->height);
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tNo. of channels  : %d\n", img->nChans);
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tPixel type       : %s\n", type);
    Tcl_Write(out, line, -1);
    snprintf(line, sizeof(line), "\tVertical encoding: %s\n",
	    img->scanOrder == 1 ? "TopDown" : "BottomUp");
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
	    img->byteOrder == 0 ? "Intel" : "Motorola");
    Tcl_Write(out, line, -1);
    Tcl_Flush(out);
}
