/*
 * fuzzInterp.cpp --
 *
 *	The harness's interpreter, created with libtcl itself (this file is
 *	compiled without stubs); everything else reaches Tcl through the
 *	stubs table, as the library does.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <tcl.h>

Tcl_Interp *
createFuzzInterp()
{
    Tcl_FindExecutable(NULL);
    return Tcl_CreateInterp();
}
