/*
 * memChannel.cpp --
 *
 *	The channel type of memChannel.h: input and seeking over a byte
 *	range, nothing else.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "memChannel.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace {

struct MemFile {
    const unsigned char *data;
    Tcl_WideInt full;		/* bytes at data */
    Tcl_WideInt length;		/* bytes the file holds now */
    Tcl_WideInt pos;
    int changeAt;		/* the SEEK_SET that changes the file, or 0 */
    int seeks;			/* SEEK_SETs so far */
    Tcl_WideInt keep;		/* bytes the changed file keeps */
    unsigned char flip;		/* XOR on each byte once changed */
    bool changed;
};

/* Closes the whole channel (flags 0); it has no sides to close alone. */
int
memClose2(ClientData clientData, Tcl_Interp *, int flags)
{
    if (flags != 0) {
	return EINVAL;
    }
    delete (MemFile *) clientData;
    return 0;
}

int
memInput(ClientData clientData, char *buf, int toRead, int *)
{
    MemFile *m = (MemFile *) clientData;
    Tcl_WideInt n = m->length - m->pos;

    n = n < toRead ? n : toRead;
    n = n > 0 ? n : 0;
    memcpy(buf, m->data + m->pos, (size_t) n);
    for (Tcl_WideInt i = 0; m->changed && i < n; i++) {
	buf[i] = (char) (buf[i] ^ m->flip);
    }
    m->pos += n;
    return (int) n;
}

int
memOutput(ClientData, const char *, int, int *errorCodePtr)
{
    *errorCodePtr = EINVAL;
    return -1;
}

Tcl_WideInt
memWideSeek(ClientData clientData, Tcl_WideInt offset, int mode,
	int *errorCodePtr)
{
    MemFile *m = (MemFile *) clientData;
    Tcl_WideInt base = mode == SEEK_SET ? 0 : mode == SEEK_CUR ? m->pos
	    : m->length;

    if (base + offset < 0) {
	*errorCodePtr = EINVAL;
	return -1;
    }
    if (mode == SEEK_SET && ++m->seeks == m->changeAt) {
	m->changed = m->flip != 0;
	m->length = m->keep < m->full ? m->keep : m->full;
    }
    m->pos = base + offset;
    return m->pos;
}

void
memWatch(ClientData, int)
{
}

int
memGetHandle(ClientData, int, ClientData *)
{
    return TCL_ERROR;
}

/* Tcl 8.6 seeks only a channel that also has the old seek procedure;
 * Tcl 9 has no field for it. */
#if TCL_MAJOR_VERSION < 9
int
memSeek(ClientData clientData, long offset, int mode, int *errorCodePtr)
{
    return (int) memWideSeek(clientData, offset, mode, errorCodePtr);
}
#   define MEM_SEEK memSeek
#else
#   define MEM_SEEK NULL
#endif

const Tcl_ChannelType memType = {
    "fuzzmem", TCL_CHANNEL_VERSION_5, TCL_CLOSE2PROC, memInput, memOutput,
    MEM_SEEK, NULL, NULL, memWatch, memGetHandle, memClose2, NULL, NULL,
    NULL, memWideSeek, NULL, NULL
};

} // namespace

Tcl_Channel
openMemChannel(const unsigned char *data, size_t length)
{
    static unsigned serial = 0;
    char name[32];
    MemFile *m = new MemFile{data, (Tcl_WideInt) length,
	    (Tcl_WideInt) length, 0, 0, 0, 0, 0, false};

    snprintf(name, sizeof(name), "fuzzmem%u", ++serial);
    Tcl_Channel chan = Tcl_CreateChannel(&memType, name, m, TCL_READABLE);

    Tcl_SetChannelOption(NULL, chan, "-translation", "binary");
    return chan;
}

void
changeMemChannel(Tcl_Channel chan, int seek, size_t keep, unsigned char flip)
{
    MemFile *m = (MemFile *) Tcl_GetChannelInstanceData(chan);

    m->changeAt = seek;
    m->seeks = 0;
    m->keep = (Tcl_WideInt) keep;
    m->flip = flip;
    if (seek == 0) {
	m->changed = flip != 0;
	m->length = m->keep < m->full ? m->keep : m->full;
    }
}
