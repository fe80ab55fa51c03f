/*
 * tkvupBase.h --
 *
 *	The byte-stream handle and the table of operations that the base
 *	package "vup::base" hands out as its package client data. The table
 *	is laid out by slot: each operation keeps its position for good, and
 *	slots this library does not use stay null.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef TKVUP_BASE_H
#define TKVUP_BASE_H

#include <stdint.h>
#include <tcl.h>
#include <tk.h>
#include "../compat/tclCompat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Mode and control codes of a DataHandle. */
enum {
    MODE_END = 260,	    /* PutCode: complete the text of a string writer */
    MODE_CHANNEL = 261,	    /* source is a Tcl_Channel */
    MODE_BYTES = 262,	    /* source is the next byte, length bytes left */
    MODE_STRING_READ = 263, /* base64 text decoded on the fly */
    MODE_STRING_WRITE = 264 /* bytes encoded as base64 into a Tcl_DString */
};

/*
 * One byte stream: a local of the caller, set up afresh for each match,
 * read or write. For a channel the caller sets source and mode; for bytes
 * also length. String readers and writers are set up by the base package.
 */
typedef struct DataHandle {
    void *priv;		    /* base package: the string writer's DString */
    void *source;	    /* the channel, or the next byte */
    uint32_t bits;	    /* base package: pending base64 bits and count */
    int32_t mode;	    /* one of the MODE_ codes */
    int32_t length;	    /* bytes (or characters) left in source */
} DataHandle;

/*
 * A file being written by OpenOutputFile, ended by CloseOutputFile. Where
 * the target may be replaced the bytes go to a new temporary file beside
 * it, renamed over the target when the write is kept.
 */
typedef struct OutputFile {
    Tcl_Channel chan;	    /* where the bytes go */
    Tcl_Obj *target;	    /* the file replaced (symbolic links followed);
			     * NULL when written in place */
    Tcl_Obj *temp;	    /* the temporary file; NULL when in place */
} OutputFile;

typedef Tcl_Channel (TkvupOpenOutputChannelProc)(Tcl_Interp *interp,
	const char *fileName, int permissions);
typedef int (TkvupOpenOutputFileProc)(Tcl_Interp *interp,
	const char *fileName, int permissions, OutputFile *file);
typedef int (TkvupCloseOutputFileProc)(Tcl_Interp *interp, OutputFile *file,
	int keep);
typedef int (TkvupInitStringReaderProc)(Tcl_Obj *dataObj, int rawChar,
	DataHandle *handle);
typedef int (TkvupInitStringWriterProc)(Tcl_DString *dString,
	DataHandle *handle);
typedef int (TkvupReadBytesProc)(DataHandle *handle, void *dest, int count);
typedef int (TkvupPutCodeProc)(int code, DataHandle *handle);
typedef int64_t (TkvupBytesLeftProc)(DataHandle *handle);
typedef int (TkvupReadLinesProc)(DataHandle *handle, char *dest, int max,
	int count);
typedef int64_t (TkvupSeekProc)(DataHandle *handle, int64_t offset,
	int whence);
typedef int (TkvupWriteBytesProc)(DataHandle *handle, const void *src,
	int count);
typedef int (TkvupPutPhotoBlockProc)(Tcl_Interp *interp,
	Tk_PhotoHandle photo, Tk_PhotoImageBlock *block, int x, int y,
	int width, int height, int compRule);
typedef int (TkvupExpandPhotoProc)(Tcl_Interp *interp, Tk_PhotoHandle photo,
	int width, int height);
typedef unsigned char *(TkvupGetObjBytesProc)(Tcl_Obj *obj, int32_t *lengthPtr);
typedef int (TkvupSplitListProc)(Tcl_Interp *interp, Tcl_Obj *listObj,
	int *countPtr, Tcl_Obj ***elemsPtr);

/*
 * The table of operations. The comment before each field is its slot.
 */
typedef struct TkvupStubs {
    TkvupOpenOutputChannelProc *OpenOutputChannel;	/* 0 */
    TkvupInitStringReaderProc *InitStringReader;	/* 1 */
    TkvupInitStringWriterProc *InitStringWriter;	/* 2 */
    void *reserved3;
    TkvupReadBytesProc *ReadBytes;			/* 4 */
    TkvupPutCodeProc *PutCode;				/* 5 */
    TkvupWriteBytesProc *WriteBytes;			/* 6 */
    /* 7, optional (may be null): bytes a reading handle still holds when
     * known without reading them, else -1. */
    TkvupBytesLeftProc *BytesLeft;			/* 7 */
    /* 8, optional (may be null): bytes up to and including the count-th
     * newline, at most max, the handle left just after them as if they
     * had been read one at a time; returns the bytes delivered. */
    TkvupReadLinesProc *ReadLines;			/* 8 */
    /* 9, optional (may be null): moves a reading handle to offset from
     * the start (SEEK_SET) or from its place (SEEK_CUR; offset 0 only
     * tells the place, keeping what is buffered); returns the new place,
     * or -1 when the handle cannot seek (only channels can). */
    TkvupSeekProc *Seek;				/* 9 */
    TkvupPutPhotoBlockProc *PutPhotoBlock;		/* 10 */
    TkvupExpandPhotoProc *ExpandPhoto;			/* 11 */
    /* 12, 13, optional (may be null): a file write that replaces its
     * target only once it is complete (see OutputFile). Open: TCL_OK, or
     * TCL_ERROR with the message. Close with keep 1: TCL_OK once the file
     * holds what was written; keep 0, or a close or rename that fails:
     * TCL_ERROR, the target as it was. */
    TkvupOpenOutputFileProc *OpenOutputFile;		/* 12 */
    TkvupCloseOutputFileProc *CloseOutputFile;		/* 13 */
    void *reserved14_30[17];
    TkvupGetObjBytesProc *GetObjBytes;			/* 31 */
    TkvupSplitListProc *SplitList;			/* 32 */
} TkvupStubs;

#define TKVUP_BASE_NAME "vup::base"
#define TKVUP_BASE_VERSION VUP_VERSION	/* the build's, from CMake */

#ifdef __cplusplus
}
#endif

#endif /* TKVUP_BASE_H */
