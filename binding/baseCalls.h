/*
 * baseCalls.h --
 *
 *	The bottom of vup::raw: the base package's table as this library
 *	binds it, and one inline forwarder per operation used, so every call
 *	into vup::base goes through the table. Everything above includes this.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_BASECALLS_H
#define VUPRAW_BASECALLS_H

#include "../vupbase/tkvupBase.h"

#include <errno.h>
#include <stdint.h>
#include <string.h>

/* Bound by Tkvup_InitStubs; null until then. Not exported. */
extern const TkvupStubs *tkvupStubsPtr;

const char *Tkvup_InitStubs(Tcl_Interp *interp, const char *version,
	int exact);

/* A reading handle over a channel. */
inline DataHandle
ChannelHandle(Tcl_Channel chan)
{
    DataHandle handle;

    memset(&handle, 0, sizeof(handle));
    handle.source = chan;
    handle.mode = MODE_CHANNEL;
    return handle;
}

inline Tcl_Channel
OpenOutputChannel(Tcl_Interp *interp, const char *fileName, int permissions)
{
    return tkvupStubsPtr->OpenOutputChannel(interp, fileName, permissions);
}

/* A write that replaces fileName once complete; where the base package
 * does not offer it, the file is opened in place. */
inline int
OpenOutputFile(Tcl_Interp *interp, const char *fileName, int permissions,
	OutputFile *file)
{
    if (tkvupStubsPtr->OpenOutputFile != NULL) {
	return tkvupStubsPtr->OpenOutputFile(interp, fileName, permissions,
		file);
    }
    memset(file, 0, sizeof(*file));
    file->chan = OpenOutputChannel(interp, fileName, permissions);
    return file->chan != NULL ? TCL_OK : TCL_ERROR;
}

/* Ends it: kept (keep 1) or discarded; in place only closed. */
inline int
CloseOutputFile(Tcl_Interp *interp, OutputFile *file, int keep)
{
    if (tkvupStubsPtr->CloseOutputFile != NULL) {
	return tkvupStubsPtr->CloseOutputFile(interp, file, keep);
    }
    return Tcl_Close(interp, file->chan);
}

inline int
InitStringReader(Tcl_Obj *dataObj, int rawChar, DataHandle *handle)
{
    return tkvupStubsPtr->InitStringReader(dataObj, rawChar, handle);
}

inline int
InitStringWriter(Tcl_DString *dString, DataHandle *handle)
{
    return tkvupStubsPtr->InitStringWriter(dString, handle);
}

inline int
ReadBytes(DataHandle *handle, void *dest, int count)
{
    return tkvupStubsPtr->ReadBytes(handle, dest, count);
}

inline int
PutCode(int code, DataHandle *handle)
{
    return tkvupStubsPtr->PutCode(code, handle);
}

/* -1 (unknown) also when the base package does not offer the operation. */
inline int64_t
BytesLeft(DataHandle *handle)
{
    return tkvupStubsPtr->BytesLeft != NULL ? tkvupStubsPtr->BytesLeft(handle)
	    : -1;
}

/* Bytes up to and including the count-th newline, at most max: one byte
 * at a time when the base package does not offer the operation. */
inline int
ReadLines(DataHandle *handle, char *dest, int max, int count)
{
    int n = 0;

    if (tkvupStubsPtr->ReadLines != NULL) {
	return tkvupStubsPtr->ReadLines(handle, dest, max, count);
    }
    while (n < max && count > 0 && ReadBytes(handle, dest + n, 1) == 1) {
	count -= dest[n++] == '\n';
    }
    return n;
}

/* The handle's new place after moving to offset from the start (SEEK_SET)
 * or its place (SEEK_CUR; offset 0 tells the place), or -1 when it cannot
 * seek: also when the base package does not offer the operation. */
inline int64_t
SeekHandle(DataHandle *handle, int64_t offset, int whence)
{
    return tkvupStubsPtr->Seek != NULL
	    ? tkvupStubsPtr->Seek(handle, offset, whence) : -1;
}

/*
 * ReadFailure --
 *	After a read of the handle that delivered fewer bytes than asked: 0
 *	when the data ended there, else the errno code of the failure (Tcl's,
 *	Tcl_GetErrno). String data cannot fail.
 */

inline int
ReadFailure(DataHandle *handle)
{
    if (handle->mode != MODE_CHANNEL || Tcl_Eof((Tcl_Channel) handle->source)) {
	return 0;
    }

    int error = Tcl_GetErrno();

    return error != 0 ? error : EIO;
}

/*
 * PlainFile --
 *	Whether the handle is a channel of a plain file that positional reads
 *	may serve: its type is "file" and nothing is stacked on it. Then
 *	*file is the system's file (Tcl_GetChannelHandle) and *place the
 *	channel's place, its buffered input counted (Tcl_Tell).
 */

inline bool
PlainFile(DataHandle *handle, intptr_t *file, int64_t *place)
{
    if (handle->mode != MODE_CHANNEL) {
	return false;
    }

    Tcl_Channel chan = (Tcl_Channel) handle->source;
    const Tcl_ChannelType *type = Tcl_GetChannelType(chan);
    ClientData os = NULL;

    if (type == NULL || type->typeName == NULL
	    || strcmp(type->typeName, "file") != 0
	    || Tcl_GetStackedChannel(chan) != NULL
	    || Tcl_GetTopChannel(chan) != chan
	    || Tcl_GetChannelHandle(chan, TCL_READABLE, &os) != TCL_OK) {
	return false;
    }
    *file = (intptr_t) os;
    *place = (int64_t) Tcl_Tell(chan);
    return *place >= 0;
}

inline int
WriteBytes(DataHandle *handle, const void *src, int count)
{
    return tkvupStubsPtr->WriteBytes(handle, src, count);
}

inline int
PutPhotoBlock(Tcl_Interp *interp, Tk_PhotoHandle photo,
	Tk_PhotoImageBlock *block, int x, int y, int width, int height,
	int compRule)
{
    return tkvupStubsPtr->PutPhotoBlock(interp, photo, block, x, y, width,
	    height, compRule);
}

inline int
ExpandPhoto(Tcl_Interp *interp, Tk_PhotoHandle photo, int width, int height)
{
    return tkvupStubsPtr->ExpandPhoto(interp, photo, width, height);
}

inline unsigned char *
GetObjBytes(Tcl_Obj *obj, int32_t *lengthPtr)
{
    return tkvupStubsPtr->GetObjBytes(obj, lengthPtr);
}

inline int
SplitList(Tcl_Interp *interp, Tcl_Obj *listObj, int *countPtr,
	Tcl_Obj ***elemsPtr)
{
    return tkvupStubsPtr->SplitList(interp, listObj, countPtr, elemsPtr);
}

#endif /* VUPRAW_BASECALLS_H */
