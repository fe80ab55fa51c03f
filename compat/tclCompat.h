/*
 * tclCompat.h --
 *
 *	What Tcl 9 declares and Tcl 8.6 lacks, so that one source builds for
 *	either: Tcl_Size with its limit and printf modifier, the "no index"
 *	and I/O failure values, and the largest single allocation each Tcl's
 *	allocator takes.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUP_TCLCOMPAT_H
#define VUP_TCLCOMPAT_H

#include <limits.h>
#include <stdint.h>
#include <tcl.h>

#ifndef TCL_SIZE_MAX
/* Tcl 8.6: every length and count is an int. */
typedef int Tcl_Size;
#   define TCL_SIZE_MAX INT_MAX
#   define TCL_SIZE_MODIFIER ""
#   define Tcl_GetSizeIntFromObj Tcl_GetIntFromObj
#   define Tcl_NewSizeIntObj Tcl_NewIntObj
#endif

#ifndef TCL_INDEX_NONE
#   define TCL_INDEX_NONE (-1)
#endif
#ifndef TCL_IO_FAILURE
#   define TCL_IO_FAILURE (-1)
#endif

/*
 * VUP_ALLOC_MAX --
 *	The most bytes one Tcl allocation (ckalloc, attemptckalloc,
 *	attemptckrealloc) can take: Tcl 8.6 passes the size as an unsigned
 *	int, so a larger one would be cut to its low 32 bits; Tcl 9 passes a
 *	size_t.
 */

#if TCL_MAJOR_VERSION < 9
#   define VUP_ALLOC_MAX ((int64_t) UINT_MAX)
#else
#   define VUP_ALLOC_MAX ((int64_t) TCL_SIZE_MAX)
#endif

#endif /* VUP_TCLCOMPAT_H */
