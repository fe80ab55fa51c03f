/*
 * baseInternal.h --
 *
 *	Internals of the "vup::base" package shared between its files.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPBASE_INTERNAL_H
#define VUPBASE_INTERNAL_H

#include "tkvupBase.h"

/* The object's bytes, and a list's words (a null object: no words). */
unsigned char *VupGetObjBytes(Tcl_Obj *obj, int32_t *lengthPtr);
int VupSplitList(Tcl_Interp *interp, Tcl_Obj *listObj, int *countPtr,
	Tcl_Obj ***elemsPtr);

/* Output files: opened in place (the table's OpenOutputChannel), their
 * channel options, and opened and closed for a write that replaces them
 * (outputFile.cpp). */
Tcl_Channel VupOpenOutputChannel(Tcl_Interp *interp, const char *fileName,
	int permissions);
int VupConfigureOutput(Tcl_Interp *interp, Tcl_Channel chan);
int VupOpenOutputFile(Tcl_Interp *interp, const char *fileName,
	int permissions, OutputFile *file);
int VupCloseOutputFile(Tcl_Interp *interp, OutputFile *file, int keep);

/* TCL_OK when Tk can hold the photo grown to width x height, else
 * TCL_ERROR with a message (photoLimits.cpp). */
int VupCheckPhotoGrowth(Tcl_Interp *interp, Tk_PhotoHandle photo, int width,
	int height);

/* MODE_BYTES: up to count bytes from memory; returns the number copied. */
int VupReadMemory(DataHandle *handle, unsigned char *dest, int count);

/* Up to count bytes of a channel; fewer at its end or on an error. */
int VupReadChannel(Tcl_Channel chan, char *dest, int count);

/* ReadLines of the table: lines from any reading handle. */
int VupReadLines(DataHandle *handle, char *dest, int max, int count);

/* Lines from memory or base64 text. */
int VupReadStringLines(DataHandle *handle, char *dest, int max, int count);

/* BytesLeft and Seek of the table: any reading handle (channels.cpp). */
int64_t VupBytesLeft(DataHandle *handle);
int64_t VupSeek(DataHandle *handle, int64_t offset, int whence);

/* Bytes a memory or base64 handle can still deliver (base64: at most). */
int64_t VupStringBytesLeft(const DataHandle *handle);

/* String reader: raw bytes when the data begins with rawChar, else base64. */
int VupInitStringReader(Tcl_Obj *dataObj, int rawChar, DataHandle *handle);
int VupDecodeBase64(DataHandle *handle, unsigned char *dest, int count);
int64_t VupBase64Flaw(const DataHandle *handle);

/* String writer: bytes become base64 text appended to a Tcl_DString. */
int VupInitStringWriter(Tcl_DString *dString, DataHandle *handle);
int VupEncodeBase64(DataHandle *handle, const unsigned char *src, int count);
void VupEndBase64(DataHandle *handle);

#endif /* VUPBASE_INTERNAL_H */
