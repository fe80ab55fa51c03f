/*
 * benchInterp.cpp --
 *
 *	A plain Tcl interpreter for the benchmarks, created with libtcl.
 */

#include <tcl.h>

Tcl_Interp *
benchInterp()
{
    Tcl_FindExecutable(NULL);
    return Tcl_CreateInterp();
}
