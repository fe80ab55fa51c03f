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

char *
attemptAlloc(unsigned int size)
{
    checkSize(size);
    char *p = (char *) malloc(size > 0 ? size : 1);

    if (p != NULL) {
	memset(p, fillByte, size);
    }
    return p;
}

char *
attemptRealloc(char *ptr, unsigned int size)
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
char *
mustAlloc(unsigned int size)
{
    char *p = attemptAlloc(size);

    if (p == NULL) {
	contractFailure("Tcl_Alloc without memory");
    }
    return p;
}

char *
mustRealloc(char *ptr, unsigned int size)
{
    char *p = attemptRealloc(ptr, size);

    if (p == NULL) {
	contractFailure("Tcl_Realloc without memory");
    }
    return p;
}

void
release(char *ptr)
{
    free(ptr);
}

} // namespace

void
hookTclAlloc()
{
    hooked = *tclStubsPtr;
    hooked.tcl_Alloc = mustAlloc;
    hooked.tcl_Realloc = mustRealloc;
    hooked.tcl_AttemptAlloc = attemptAlloc;
    hooked.tcl_AttemptRealloc = attemptRealloc;
    hooked.tcl_Free = release;
    tclStubsPtr = &hooked;
}

void
setAllocFill(unsigned char fill)
{
    fillByte = fill;
}
