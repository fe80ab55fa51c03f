/*
 * baseCalls.cpp --
 *
 *	Binding of the base package "vup::base": its table of operations is
 *	the package's client data.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "baseCalls.h"

const TkvupStubs *tkvupStubsPtr = NULL;

/*
 *----------------------------------------------------------------------
 *
 * Tkvup_InitStubs --
 *
 *	Requires "vup::base" and keeps its table in tkvupStubsPtr.
 *
 * Results:
 *	The version Tcl found, or NULL when the package is missing (Tcl's
 *	message stands) or was provided without a table (no message).
 *
 *----------------------------------------------------------------------
 */

const char *
Tkvup_InitStubs(Tcl_Interp *interp, const char *version, int exact)
{
    void *clientData = NULL;
    const char *actual = Tcl_PkgRequireEx(interp, TKVUP_BASE_NAME, version,
	    exact, &clientData);

    if (actual == NULL || clientData == NULL) {
	return NULL;
    }
    tkvupStubsPtr = (const TkvupStubs *) clientData;
    return actual;
}
