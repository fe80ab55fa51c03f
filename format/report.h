/*
 * report.h --
 *
 *	The verbose report of an image on the interpreter's standard output.
 */

#ifndef VUPRAW_REPORT_H
#define VUPRAW_REPORT_H

#include "formatOpts.h"
#include "rawImage.h"

void printVupInfo(const RawImage *img, const FormatOpts *opts,
	const char *name, const char *title);

#endif /* VUPRAW_REPORT_H */
