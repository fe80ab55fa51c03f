/*
 * report.h --
 *
 *	Every line the format prints: the verbose report of an image on the
 *	interpreter's standard output, the statistics lines and the gamma
 *	message on the process's.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_REPORT_H
#define VUPRAW_REPORT_H

#include "formatOpts.h"
#include "rawImage.h"

void printVupInfo(const RawImage *img, const FormatOpts *opts,
	const char *name, const char *title);
void printReadLayout(const RawImage *img, const FormatOpts *opts);
void printStatistics(const double chanMin[4], const double chanMax[4],
	int nChans, bool asFloat);
void printMappedRange(const double rangeMin[4], const double rangeMax[4],
	int nChans, bool asFloat);
void printGammaRefusal(float gamma);

#endif /* VUPRAW_REPORT_H */
