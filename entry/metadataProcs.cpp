/*
 * metadataProcs.cpp --
 *
 *	Tk 9's metadata interface: the "raw" format's six procedures in the
 *	form of Tk's version 3 records. Each is the ordinary one; a read
 *	through image create or configure also leaves, under the key "raw"
 *	of the image's -metadata, the layout that was read and the mapping
 *	that was used. Nothing of this exists in a Tk 8.6 build.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "photoProcs.h"

#if TK_MAJOR_VERSION >= 9

#include "../format/layoutWords.h"
#include "../format/sampleTypes.h"
#include "../format/yuvLayout.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

/*
 * floatObj --
 *	A float as a Tcl double written with the fewest digits that give the
 *	same float back: 2.2 rather than 2.200000047683716.
 */

Tcl_Obj *
floatObj(float value)
{
    char text[32];

    for (int digits = 6; digits <= 9; digits++) {
	snprintf(text, sizeof(text), "%.*g", digits, (double) value);
	if (strtof(text, NULL) == value) {
	    break;
	}
    }
    return Tcl_NewDoubleObj(value == value ? strtod(text, NULL)
	    : (double) value);
}

/*
 * rangeObj --
 *	A range end of data of pixelType: as floatObj for the types ranged
 *	in float32, the double itself for IEEE types ranged in double, and a
 *	whole number for the integer types ranged in double where it is one.
 */

Tcl_Obj *
rangeObj(double value, int pixelType)
{
    const SampleType &type = SampleTypeOf(pixelType);

    if (type.precision == RANGE_FLOAT32) {
	return floatObj((float) value);
    }
    if (type.kind != KIND_IEEE && value == floor(value)
	    && fabs(value) < 9.2e18) {
	return Tcl_NewWideIntObj((Tcl_WideInt) value);
    }
    return Tcl_NewDoubleObj(value);
}

void
put(Tcl_Obj *dict, const char *key, Tcl_Obj *value)
{
    Tcl_DictObjPut(NULL, dict, Tcl_NewStringObj(key, -1), value);
}

/*
 * describeRead --
 *	Puts the read's description under the key "raw" of metadataOut
 *	(NULL for $p read and $p put: Tk keeps no metadata of those).
 */

void
describeRead(const ReadOutcome *o, Tcl_Obj *metadataOut)
{
    if (metadataOut == NULL) {
	return;
    }

    Tcl_Obj *d = Tcl_NewDictObj();

    put(d, "width", Tcl_NewIntObj(o->img.width));
    put(d, "height", Tcl_NewIntObj(o->img.height));
    put(d, "channels", Tcl_NewIntObj(o->img.nChans));
    put(d, "pixeltype", Tcl_NewStringObj(layoutWordOf(pixelTypeWords,
	    o->img.pixelType, "byte"), -1));
    put(d, "byteorder", Tcl_NewStringObj(layoutWordOf(byteOrderWords,
	    o->img.byteOrder, "Motorola"), -1));
    put(d, "scanorder", Tcl_NewStringObj(layoutWordOf(scanOrderWords,
	    o->img.scanOrder, "BottomUp"), -1));
    put(d, "header", Tcl_NewBooleanObj(o->header));
    put(d, "mapped", Tcl_NewBooleanObj(o->mapped));
    /* No range to tell where the statistics saw no sample. */
    if (o->ranged > 0 && o->rangeKnown) {
	Tcl_Obj *lo = Tcl_NewListObj(0, NULL);
	Tcl_Obj *hi = Tcl_NewListObj(0, NULL);

	for (int c = 0; c < o->ranged; c++) {
	    Tcl_ListObjAppendElement(NULL, lo, rangeObj(o->min[c],
		    o->img.pixelType));
	    Tcl_ListObjAppendElement(NULL, hi, rangeObj(o->max[c],
		    o->img.pixelType));
	}
	put(d, "min", lo);
	put(d, "max", hi);
    }
    if (o->ranged > 0) {
	put(d, "gamma", floatObj(o->gamma));
    }
    put(d, "offset", Tcl_NewWideIntObj((Tcl_WideInt) o->offset));
    put(d, "index", Tcl_NewWideIntObj((Tcl_WideInt) o->index));
    put(d, "interleave", Tcl_NewStringObj(layoutWordOf(interleaveWords,
	    o->interleave, "pixel"), -1));
    put(d, "order", Tcl_NewStringObj(layoutWordOf(orderWords, o->order,
	    "rgb"), -1));
    put(d, "framegap", Tcl_NewWideIntObj((Tcl_WideInt) o->frameGap));
    /* A colour filter, only where one was read. */
    if (o->mosaic != MOSAIC_NONE) {
	put(d, "mosaic", Tcl_NewStringObj(layoutWordOf(mosaicWords,
		o->mosaic, "none"), -1));
	put(d, "demosaic", Tcl_NewStringObj(layoutWordOf(demosaicWords,
		o->demosaic, "bilinear"), -1));
    }
    if (o->frames >= 0) {
	put(d, "frames", Tcl_NewWideIntObj((Tcl_WideInt) o->frames));
    }
    if (o->complete >= 0) {
	put(d, "complete", Tcl_NewBooleanObj(o->complete));
    }
    /* How the own range was taken, where min and max are it. */
    if (o->ranged > 0 && o->mapped && o->ownRange) {
	put(d, "range", Tcl_NewStringObj(layoutWordOf(rangeWords, o->rangeOf,
		"channel"), -1));
	put(d, "clip", Tcl_NewDoubleObj(o->clip));
	if (o->zscale) {
	    put(d, "zscale", Tcl_NewBooleanObj(1));
	}
    }
    /* The curve after the range, where it is not linear: its word and
     * parameter, as -transfer takes them. */
    if (o->mapped && o->transfer != TRANSFER_LINEAR) {
	Tcl_Obj *t = Tcl_NewListObj(0, NULL);

	Tcl_ListObjAppendElement(NULL, t, Tcl_NewStringObj(layoutWordOf(
		transferWords, o->transfer, "linear"), -1));
	if (!isnan(o->transferParam)) {
	    Tcl_ListObjAppendElement(NULL, t,
		    Tcl_NewDoubleObj(o->transferParam));
	}
	put(d, "transfer", t);
    }
    /* The colour map of one-channel data, where it is not grey. */
    if (o->lut != LUT_GREY) {
	put(d, "lut", Tcl_NewStringObj(layoutWordOf(lutWords, o->lut, "grey"),
		-1));
    }
    /* A YUV frame's format, matrix and range, as the options name them. */
    if (o->yuv != YUV_NONE) {
	put(d, "yuv", Tcl_NewStringObj(YuvValueOf(o->yuv, o->yuvLuma).c_str(),
		-1));
	put(d, "yuvmatrix", Tcl_NewStringObj(layoutWordOf(yuvMatrixWords,
		o->yuvMatrix, "bt601"), -1));
	put(d, "yuvrange", Tcl_NewStringObj(layoutWordOf(yuvRangeWords,
		o->yuvRange, "limited"), -1));
    }
    put(metadataOut, "raw", d);
}

/*
 * The version 3 procedures: the ordinary ones, metadata aside. The
 * matches never touch metadataOut (Tk drops a dict a refusing match
 * changed), nor does anything on a failed read.
 */

int
chnMatch3(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
	Tcl_Obj *format, Tcl_Obj *, int *widthPtr, int *heightPtr, Tcl_Obj *)
{
    return ChnMatch(chan, fileName, format, widthPtr, heightPtr, interp);
}

int
objMatch3(Tcl_Interp *interp, Tcl_Obj *dataObj, Tcl_Obj *format, Tcl_Obj *,
	int *widthPtr, int *heightPtr, Tcl_Obj *)
{
    return ObjMatch(dataObj, format, widthPtr, heightPtr, interp);
}

int
chnRead3(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
	Tcl_Obj *format, Tcl_Obj *, Tk_PhotoHandle imageHandle, int destX,
	int destY, int width, int height, int srcX, int srcY,
	Tcl_Obj *metadataOut)
{
    ReadOutcome outcome;

    outcome.img.width = 0;
    if (ReadChannel(interp, chan, fileName, format, imageHandle, destX, destY,
	    width, height, srcX, srcY, &outcome) != TCL_OK) {
	return TCL_ERROR;
    }
    if (outcome.img.width > 0) {
	describeRead(&outcome, metadataOut);
    }
    return TCL_OK;
}

int
objRead3(Tcl_Interp *interp, Tcl_Obj *dataObj, Tcl_Obj *format, Tcl_Obj *,
	Tk_PhotoHandle imageHandle, int destX, int destY, int width,
	int height, int srcX, int srcY, Tcl_Obj *metadataOut)
{
    ReadOutcome outcome;

    outcome.img.width = 0;
    if (ReadObj(interp, dataObj, format, imageHandle, destX, destY, width,
	    height, srcX, srcY, &outcome) != TCL_OK) {
	return TCL_ERROR;
    }
    if (outcome.img.width > 0) {
	describeRead(&outcome, metadataOut);
    }
    return TCL_OK;
}

int
chnWrite3(Tcl_Interp *interp, const char *fileName, Tcl_Obj *format,
	Tcl_Obj *, Tk_PhotoImageBlock *blockPtr)
{
    return ChnWrite(interp, fileName, format, blockPtr);
}

int
stringWrite3(Tcl_Interp *interp, Tcl_Obj *format, Tcl_Obj *,
	Tk_PhotoImageBlock *blockPtr)
{
    return StringWrite(interp, format, blockPtr);
}

} // namespace

const Tk_PhotoImageFormatVersion3 rawFormatVersion3 = {
    "raw",			/* name */
    chnMatch3,			/* fileMatchProc */
    objMatch3,			/* stringMatchProc */
    chnRead3,			/* fileReadProc */
    objRead3,			/* stringReadProc */
    chnWrite3,			/* fileWriteProc */
    stringWrite3,		/* stringWriteProc */
    NULL			/* nextPtr: Tk's to use */
};

#endif /* TK_MAJOR_VERSION >= 9 */
