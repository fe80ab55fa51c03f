/*
 * pictureTable.cpp --
 *
 *	See pictureTable.h.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* gtest first: X11 headers under tk.h define None. */
#include <gtest/gtest.h>

#include "pictureTable.h"
#include "tclFixture.h"
#include "entry/photoProcs.h"
#include "reader/settings.h"

#include <stdio.h>
#include <string.h>

namespace {

// Grows the photo to the larger of its old and asked size on each axis, so it never shrinks. Added
// pixels are black and count as not put.
int
pictureExpand(Tcl_Interp *, Tk_PhotoHandle handle, int width, int height)
{
    Picture *p = (Picture *) handle;
    int64_t w = width > p->width ? width : p->width;
    int64_t h = height > p->height ? height : p->height;
    std::vector<unsigned char> rgb((size_t) (3 * w * h), 0);
    std::vector<bool> put((size_t) (w * h), false);

    // The row stride changes from p->width to w, so pixels move one by one: grown from 2 to 4
    // wide, pixel (1,1) goes from index 3 to 5.
    for (int64_t y = 0; y < p->height; y++) {
	for (int64_t x = 0; x < p->width; x++) {
	    memcpy(&rgb[(size_t) (3 * (y * w + x))],
		    &p->rgb[(size_t) (3 * (y * p->width + x))], 3);
	    put[(size_t) (y * w + x)] = p->put[(size_t) (y * p->width + x)];
	}
    }
    p->rgb.swap(rgb);
    p->put.swap(put);
    p->width = w;
    p->height = h;
    return TCL_OK;
}

// Copies the block into the photo without growing it, so pictureExpand must have made room first.
int
picturePut(Tcl_Interp *interp, Tk_PhotoHandle handle,
	Tk_PhotoImageBlock *b, int x, int y, int width, int height, int)
{
    Picture *p = (Picture *) handle;

    // Tested before puts is raised, so failAt 0 fails the first put and -1 matches none. A failed
    // put isn't counted, so later ones fail too.
    if (p->puts == p->failAt) {
	Tcl_SetObjResult(interp, Tcl_NewStringObj("the put failed", -1));
	return TCL_ERROR;
    }

    // ADD_FAILURE doesn't stop the test, so the return is what keeps the writes inside the
    // vectors.
    if (x < 0 || y < 0 || x + width > p->width || y + height > p->height) {
	ADD_FAILURE() << "a put outside the photo";
	return TCL_ERROR;
    }
    for (int r = 0; r < height; r++) {
	for (int c = 0; c < width; c++) {
	    const unsigned char *px = b->pixelPtr + (int64_t) r * b->pitch
		    + (int64_t) c * b->pixelSize;
	    size_t at = (size_t) ((y + r) * p->width + x + c);

	    for (int k = 0; k < 3; k++) {
		p->rgb[3 * at + k] = px[b->offset[k]];
	    }
	    p->put[at] = true;
	}
    }
    p->puts++;
    return TCL_OK;
}

} // namespace

// Copies the whole table, so the operations not replaced here still work. The global points into
// this object until the destructor puts the old pointer back, so nested tables must end in reverse
// order.
PictureTable::PictureTable()
{
    testInterp();
    saved = tkvupStubsPtr;
    table = *saved;
    table.PutPhotoBlock = picturePut;
    table.ExpandPhoto = pictureExpand;
    tkvupStubsPtr = &table;
}

PictureTable::~PictureTable()
{
    tkvupStubsPtr = saved;
}

// The photo starts at 0 x 0 and its address is passed as the Tk handle, so a PictureTable must be
// alive during the call.
Picture
readChannel(Tcl_Channel chan, const std::string &format, Region r,
	const char *chunk, bool positional, int *code, std::string *message)
{
    Tcl_Interp *interp = testInterp();
    bool held = strcmp(chunk, "held") == 0;
    Settings settings = ParseSettings(NULL, NULL, held ? "999999999999" : "0",
	    held ? NULL : chunk, positional ? NULL : "0", NULL);
    Tcl_Obj *fmt = Tcl_NewStringObj(format.c_str(), -1);
    Picture pic;

    KeepSettings(interp, &settings);
    Tcl_IncrRefCount(fmt);

    int status = ChnRead(interp, chan, "test", fmt, (Tk_PhotoHandle) &pic,
	    0, 0, r.width, r.height, r.x, r.y);

    if (code != NULL) {
	*code = status;
	// The error code variable can outlast an earlier failure, so it is read only when this read
	// failed.
	if (message != NULL) {
	    *message = std::string(Tcl_GetVar(interp, "::errorCode",
		    TCL_GLOBAL_ONLY) != NULL && status != TCL_OK
		    ? Tcl_GetVar(interp, "::errorCode", TCL_GLOBAL_ONLY) : "")
		    + " | " + takeResult(interp);
	}
    } else {
	EXPECT_EQ(status, TCL_OK) << takeResult(interp);
    }
    Tcl_ResetResult(interp);
    Tcl_DecrRefCount(fmt);
    // Settings stay with the shared interpreter; without this the next read would inherit them.
    settings = ParseSettings(NULL, NULL, NULL, NULL, NULL, NULL);
    KeepSettings(interp, &settings);
    return pic;
}

std::string
header(int w, int h, int nchan, const char *type, const char *scan)
{
    char text[200];

    snprintf(text, sizeof(text), "Magic=RAW\nWidth=%d\nHeight=%d\n"
	    "NumChan=%d\nByteOrder=Intel\nScanOrder=%s\nPixelType=%s\n",
	    w, h, nchan, scan, type);
    return text;
}

// The first sample is 60000 and the middle one 100, so from two samples on the range is exact.
// Others step by 7919 modulo 59900: sample 1 of a long ramp is 8019, bytes 0x53 0x1F. Values
// repeat only past 59900 samples.
std::string
greyRamp(int count)
{
    std::string bytes;

    for (int i = 0; i < count; i++) {
	int v = i == 0 ? 60000 : i == count / 2 ? 100
		: 100 + (int) ((int64_t) i * 7919 % 59900);

	bytes.push_back((char) (v & 0xFF));
	bytes.push_back((char) (v >> 8));
    }
    return bytes;
}
