/*
 * commands.h --
 *
 *	The Tcl commands of the package, created in ::vup::raw at load.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_COMMANDS_H
#define VUPRAW_COMMANDS_H

#include <tcl.h>

/* ::vup::raw::inspect: what the data hold, from header or options. */
int InspectObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
	Tcl_Obj *const objv[]);

/* ::vup::raw::guess: likely layouts of header-less data. */
int GuessObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
	Tcl_Obj *const objv[]);

#endif /* VUPRAW_COMMANDS_H */
