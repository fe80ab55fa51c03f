/*
 * formatOpts.h --
 *
 *	The options of a format list such as {raw -pixeltype short -gamma 2}.
 */

#ifndef VUPRAW_FORMATOPTS_H
#define VUPRAW_FORMATOPTS_H

#include <tcl.h>
#include <stdint.h>

typedef struct FormatOpts {
    int32_t width;	/* columns of a raster without header */
    int32_t height;	/* rows of a raster without header */
    int32_t nchan;	/* samples per pixel */
    int32_t scanOrder;	/* 1 TopDown, 0 BottomUp */
    int32_t byteOrder;	/* 0 Intel, 1 Motorola */
    int32_t pixelType;	/* 0 float, 1 short, 2 byte */
    float minVal;	/* lower end of the mapping range */
    float maxVal;	/* upper end of the mapping range */
    float gamma;	/* gamma of the tone mapping */
    bool nomap;		/* samples are not range-mapped */
    bool verbose;	/* print the image report */
    bool uuencode;	/* string data goes through the string reader */
    bool useHeader;	/* the data begins with the text header */
} FormatOpts;

/* The option names, in index order, ended by NULL. */
extern const char *const rawOptions[];

int ParseFormatOpts(Tcl_Interp *interp, Tcl_Obj *format, FormatOpts *opts);

#endif /* VUPRAW_FORMATOPTS_H */
