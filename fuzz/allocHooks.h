/*
 * allocHooks.h --
 *
 *	The library's Tcl allocations, served by the system's malloc so that
 *	ASan knows each buffer's exact bounds (Tcl's own allocator keeps
 *	small blocks in pools of its own), and filled with a chosen byte so
 *	that output built from bytes nobody wrote shows as a difference
 *	between two runs.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_FUZZ_ALLOCHOOKS_H
#define VUPRAW_FUZZ_ALLOCHOOKS_H

#include <tcl.h>

/* Replaces tclStubsPtr (bound already) with a copy using the hooks. */
void hookTclAlloc();

/* The byte fresh memory is filled with from now on. */
void setAllocFill(unsigned char fill);

#endif
