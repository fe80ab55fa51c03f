/*
 * tclFixture.h --
 *
 *	A Tcl interpreter for unit tests, with the built "vup::base" bound as
 *	the library binds it, so calls go through the real tables.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_TCLFIXTURE_H
#define VUPRAW_TCLFIXTURE_H

#include <tcl.h>
#include <string>

/* The shared interpreter; created and bound on first use. */
Tcl_Interp *testInterp();

/* Binds tclStubsPtr and tkvupStubsPtr for interp (stubs-compiled). */
bool bindTestStubs(Tcl_Interp *interp);

/* The interpreter result as a string, then cleared. */
std::string takeResult(Tcl_Interp *interp);

#endif
