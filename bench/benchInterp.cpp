/*
 * benchInterp.cpp --
 *
 *	A plain Tcl interpreter for the benchmarks, created with libtcl.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <tcl.h>

Tcl_Interp *
benchInterp()
{
    Tcl_FindExecutable(NULL);
    return Tcl_CreateInterp();
}
