/*
 * stubsBind.cpp --
 *
 *	Stubs-compiled half of the fixture: binds the tables the library's
 *	code calls through, and small helpers over them.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "tclFixture.h"
#include "binding/baseCalls.h"

bool
bindTestStubs(Tcl_Interp *interp)
{
    return Tcl_InitStubs(interp, "8.6-", 0) != NULL
	    && Tkvup_InitStubs(interp, TKVUP_BASE_VERSION, 0) != NULL;
}

std::string
takeResult(Tcl_Interp *interp)
{
    std::string s = Tcl_GetStringResult(interp);

    Tcl_ResetResult(interp);
    return s;
}
