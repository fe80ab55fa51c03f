/*
 * tclFixture.cpp --
 *
 *	Creates the unit tests' interpreter with libtcl and loads the built
 *	"vup::base" package from the build tree.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "tclFixture.h"

#include <stdio.h>
#include <stdlib.h>

Tcl_Interp *
testInterp()
{
    static Tcl_Interp *interp = [] {
	Tcl_FindExecutable(NULL);
	Tcl_Interp *ip = Tcl_CreateInterp();
	std::string script = std::string("lappend auto_path {")
		+ VUPRAW_PKG_BUILD_DIR + "}";

	if (Tcl_Init(ip) != TCL_OK
		|| Tcl_Eval(ip, script.c_str()) != TCL_OK
		|| !bindTestStubs(ip)) {
	    fprintf(stderr, "test interpreter: %s\n", Tcl_GetStringResult(ip));
	    abort();
	}
	return ip;
    }();
    return interp;
}
