/*
 * formatOpts.h --
 *
 *	The options of a format list such as {raw -pixeltype short -gamma 2}.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_FORMATOPTS_H
#define VUPRAW_FORMATOPTS_H

#include <tcl.h>
#include <stdint.h>

typedef struct FormatOpts {
    int32_t width;	/* columns of a raster without header */
    int32_t height;	/* rows of a raster without header */
    int32_t nchan;	/* samples per pixel */
    int32_t scanOrder;	/* TOP_DOWN or BOTTOM_UP (layoutWords.h) */
    int32_t byteOrder;	/* INTEL or MOTOROLA */
    int32_t pixelType;	/* one of the TYPE_ codes */
    float minVal;	/* lower end of the mapping range */
    float maxVal;	/* upper end of the mapping range */
    float gamma;	/* gamma of the tone mapping */
    bool nomap;		/* samples are not range-mapped */
    bool verbose;	/* print the image report */
    bool uuencode;	/* string data goes through the string reader */
    bool useHeader;	/* the data begins with the text header */
    int64_t offset;	/* bytes skipped before the first frame */
    int64_t frameIndex;	/* the frame read, counted from 0 */
    int32_t interleave;	/* INTERLEAVE_PIXEL, _LINE or _PLANE */
    int32_t rangeOf;	/* RANGE_CHANNEL or RANGE_ALL: the own range per
			 * channel or one over all channels */
    double clip;	/* percent of samples left below and above the own
			 * range, 0 <= clip < 50 */
    int32_t lut;	/* LUT_GREY or a colour map of one-channel data */
    bool nanGiven;	/* -nancolor was given: NaN samples of one-channel
			 * data are shown in nanColour */
    unsigned char nanColour[3];	/* its red, green and blue bytes */
    int32_t transfer;	/* TRANSFER_LINEAR or the curve after the range */
    double transferParam;	/* its parameter (NAN for curves without) */
    int32_t order;	/* ORDER_RGB ...: where the photo's red, green,
			 * blue (and alpha) lie among a pixel's samples */
    int64_t frameGap;	/* bytes between a frame's end and the next's
			 * start */
    bool zscale;	/* the own range is the zscale limits of samples */
    double zscaleArgs[6];	/* samples, contrast, max reject, min pixels,
				 * krej, iterations (astropy's defaults) */
    int32_t mosaic;	/* MOSAIC_NONE, or the colour filter of one-channel
			 * data demosaiced into RGB */
    int32_t demosaic;	/* DEMOSAIC_BILINEAR or DEMOSAIC_GRADIENT */
    int32_t yuv;	/* YUV_NONE, or the YUV frame format of the data */
    bool yuvLuma;	/* only the frame's Y is read, as grey */
    int32_t yuvMatrix;	/* YUV_BT601, _BT709 or _BT2020 */
    int32_t yuvRange;	/* YUV_LIMITED or YUV_FULL */
    int32_t decimate;	/* the overview's step N: every N-th row and column
			 * of the region is read; 1 reads all */
    int32_t decimateWay;	/* DECIMATE_PICK, or DECIMATE_MEAN: each
				 * overview pixel the mean of its block */
    bool eachGiven;	/* -eachrange was given: channel c is mapped from
			 * eachMin[c] to eachMax[c] */
    float eachMin[4];	/* the lower ends, per channel */
    float eachMax[4];	/* the upper ends, per channel */
} FormatOpts;

/*
 * MapRangeGiven --
 *	Whether the options give the range samples are mapped from (-min or
 *	-max not zero, or -eachrange), so that no own range is formed.
 */

inline bool
MapRangeGiven(const FormatOpts *opts)
{
    return opts->eachGiven || opts->minVal != 0.0f || opts->maxVal != 0.0f;
}

/*
 * ParseFormatOpts --
 *	Fills opts from the format list (NULL: every default). Each of Tk's
 *	procedures calls it once and hands the record down. TCL_ERROR with
 *	the message of the first bad item appended to the result.
 */

int ParseFormatOpts(Tcl_Interp *interp, Tcl_Obj *format, FormatOpts *opts);

/* The options of a format list that gives none. */
FormatOpts DefaultFormatOpts();

/* The option a format-list word names (kept abbreviations included). */
int LookupFormatOption(Tcl_Interp *interp, Tcl_Obj *word, int *option);

/* The full name of an option by its number. */
const char *FormatOptionName(int option);

#endif /* VUPRAW_FORMATOPTS_H */
