/*
 * guessCmd.cpp --
 *
 *	::vup::raw::guess -file NAME|-data DATA ?-format LIST?: the likely
 *	layouts of header-less data, best first, as a list of dicts.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "commands.h"
#include "commandArgs.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"
#include "../guess/layoutGuess.h"

#include <math.h>
#include <new>

namespace {

/* Layouts proposed at most. */
constexpr size_t MOST_GUESSES = 10;

/*
 * narrowingOf --
 *	The layout fields the format list gives: the guess proposes only
 *	layouts that have them. False when a size given is below 1 (these
 *	values convert as atoi does): no layout has it.
 */

bool
narrowingOf(const CommandData *cmd, GuessNarrowing *n)
{
    const FormatOpts &o = cmd->opts;

    n->width = FormatOptionGiven(cmd, "-width") ? o.width : -1;
    n->height = FormatOptionGiven(cmd, "-height") ? o.height : -1;
    n->channels = FormatOptionGiven(cmd, "-nchan") ? o.nchan : -1;
    n->pixelType = FormatOptionGiven(cmd, "-pixeltype") ? o.pixelType : -1;
    n->byteOrder = FormatOptionGiven(cmd, "-byteorder") ? o.byteOrder : -1;
    return !(FormatOptionGiven(cmd, "-width") && o.width < 1)
	    && !(FormatOptionGiven(cmd, "-height") && o.height < 1)
	    && !(FormatOptionGiven(cmd, "-nchan") && o.nchan < 1);
}

/* One guess as a dict. */
Tcl_Obj *
guessDict(const LayoutGuess &g)
{
    Tcl_Obj *dict = Tcl_NewDictObj();
    const struct {
	const char *key;
	Tcl_Obj *value;
    } entries[] = {
	{"width", Tcl_NewWideIntObj(g.width)},
	{"height", Tcl_NewWideIntObj(g.height)},
	{"channels", Tcl_NewIntObj(g.channels)},
	{"pixeltype", Tcl_NewStringObj(layoutWordOf(pixelTypeWords,
		g.pixelType, "byte"), -1)},
	{"byteorder", Tcl_NewStringObj(layoutWordOf(byteOrderWords,
		g.byteOrder, "Intel"), -1)},
	{"offset", Tcl_NewWideIntObj(g.offset)},
	{"frames", Tcl_NewWideIntObj(g.frames)},
	{"score", Tcl_NewDoubleObj(round(g.score * 1e4) / 1e4)},
    };

    for (const auto &e : entries) {
	Tcl_DictObjPut(NULL, dict, Tcl_NewStringObj(e.key, -1), e.value);
    }
    return dict;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * GuessObjCmd --
 *
 *	Samples the data (never all of a large file, at most 4 MiB of data
 *	of unknown size) and ranks the layouts its size allows by how alike
 *	neighbouring samples are under each.
 *
 * Results:
 *	TCL_OK with the list of guesses (empty when none fits), or
 *	TCL_ERROR: bad arguments, a file that cannot be read (a directory, a
 *	read that fails), data without bytes or of unknown size past 4 MiB,
 *	no memory.
 *
 *----------------------------------------------------------------------
 */

int
GuessObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    CommandData cmd;

    if (ParseCommandData(interp, objc, objv, false, &cmd) != TCL_OK) {
	return TCL_ERROR;
    }

    int status = TCL_OK;

    try {
	ByteSample sample;
	int error = 0;

	switch (LoadByteSample(&cmd.handle, cmd.unsized, &sample, &error)) {
	case SAMPLE_SEEK_FAILED:
	    status = rawError(interp, VUPRAW_DATA, "cannot read the raw data"
		    " to guess its layout", (char *) NULL);
	    break;
	case SAMPLE_READ_FAILED:
	    status = CommandReadError(interp, &cmd, error);
	    break;
	case SAMPLE_TOO_LONG:
	    status = rawErrorObj(interp, VUPRAW_DATA, Tcl_ObjPrintf("the raw"
		    " data have no known size and hold more than %d bytes:"
		    " their layout cannot be guessed from their size",
		    (int) SAMPLE_WHOLE_BYTES));
	    break;
	case SAMPLE_OK:
	    if (sample.size == 0) {
		status = rawError(interp, VUPRAW_DATA, "the raw data hold no"
			" bytes: no layout to guess", (char *) NULL);
		break;
	    }

	    Tcl_Obj *list = Tcl_NewListObj(0, NULL);
	    GuessNarrowing narrow;

	    if (narrowingOf(&cmd, &narrow)) {
		for (const LayoutGuess &g : GuessLayouts(sample, narrow,
			MOST_GUESSES)) {
		    Tcl_ListObjAppendElement(NULL, list, guessDict(g));
		}
	    }
	    Tcl_SetObjResult(interp, list);
	    break;
	}
    } catch (const std::bad_alloc &) {
	status = rawError(interp, VUPRAW_MEMORY,
		"not enough memory to guess the layout", (char *) NULL);
    }
    CloseCommandData(&cmd);
    return status;
}
