/*
 * allocHooks.cpp --
 *
 *	Tcl_Alloc and its kin for the library's code, over malloc. Every
 *	allocation and the grown part of every reallocation is filled with
 *	the current fill byte.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* Tcl_StatBuf is the system's struct stat, complete only with this. */
#include <sys/stat.h>

#include "allocHooks.h"
#include "testOps.h"

#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

TclStubs hooked;
unsigned char fillByte = 0;

/*
 * No scenario needs more at once: the photo is kept small and the data
 * is a few kilobytes, so anything larger is memory the data does not
 * justify (a header's claim taken on trust).
 */
constexpr size_t LARGEST = 64 << 20;

void
checkSize(size_t size)
{
    if (size > LARGEST) {
	char what[96];

	snprintf(what, sizeof(what), "an allocation of %zu bytes", size);
	contractFailure(what);
    }
}

void *
attemptAlloc(size_t size)
{
    checkSize(size);
    void *p = malloc(size > 0 ? size : 1);

    if (p != NULL) {
	memset(p, fillByte, size);
    }
    return p;
}

void *
attemptRealloc(void *ptr, size_t size)
{
    checkSize(size);
    size_t old = ptr != NULL ? malloc_usable_size(ptr) : 0;
    char *p = (char *) realloc(ptr, size > 0 ? size : 1);

    if (p != NULL && size > old) {
	memset(p + old, fillByte, size - old);
    }
    return p;
}

/* The panicking forms: the library must not need them for large sizes. */
void *
mustAlloc(size_t size)
{
    void *p = attemptAlloc(size);

    if (p == NULL) {
	contractFailure("Tcl_Alloc without memory");
    }
    return p;
}

void *
mustRealloc(void *ptr, size_t size)
{
    void *p = attemptRealloc(ptr, size);

    if (p == NULL) {
	contractFailure("Tcl_Realloc without memory");
    }
    return p;
}

/*
 * The stubs table's own types: Tcl 8.6 passes sizes as unsigned int and
 * pointers as char *, Tcl 9 as size_t and void *. Each slot takes the
 * instance its type asks for.
 */

template <typename Ptr, typename Size>
Ptr
allocSlot(Size size)
{
    return (Ptr) attemptAlloc((size_t) size);
}

template <typename Ptr, typename Size>
Ptr
mustAllocSlot(Size size)
{
    return (Ptr) mustAlloc((size_t) size);
}

template <typename Ptr, typename Size>
Ptr
reallocSlot(Ptr ptr, Size size)
{
    return (Ptr) attemptRealloc(ptr, (size_t) size);
}

template <typename Ptr, typename Size>
Ptr
mustReallocSlot(Ptr ptr, Size size)
{
    return (Ptr) mustRealloc(ptr, (size_t) size);
}

template <typename Ptr>
void
releaseSlot(Ptr ptr)
{
    free(ptr);
}

/* A stat buffer the hooked Tcl_Free may release. */
Tcl_StatBuf *
statBufSlot()
{
    return (Tcl_StatBuf *) mustAlloc(sizeof(Tcl_StatBuf));
}

} // namespace

void
hookTclAlloc()
{
    hooked = *tclStubsPtr;
    hooked.tcl_Alloc = mustAllocSlot;
    hooked.tcl_Realloc = mustReallocSlot;
    hooked.tcl_AttemptAlloc = allocSlot;
    hooked.tcl_AttemptRealloc = reallocSlot;
    hooked.tcl_Free = releaseSlot;
    hooked.tcl_AllocStatBuf = statBufSlot;
    tclStubsPtr = &hooked;
}

void
setAllocFill(unsigned char fill)
{
    fillByte = fill;
}
