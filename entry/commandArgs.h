/*
 * commandArgs.h --
 *
 *	What the package's commands (inspect, guess) share: their options
 *	parsed into one record, the format list checked and parsed as a
 *	read parses it, and the data opened as a byte stream.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_COMMANDARGS_H
#define VUPRAW_COMMANDARGS_H

#include "../binding/baseCalls.h"
#include "../format/formatOpts.h"

/* What inspect is asked beyond the layout. */
struct InspectAsk {
    bool statistics;		/* -statistics: read the samples */
    int bins;			/* -histogram BINS, 0: none */
    int from[4];		/* -from X1 Y1 ?X2 Y2?: the region */
    int fromCount;		/* 0 (the whole image), 2 or 4 */
};

/* The data a command looks at and the format list that describes it. */
struct CommandData {
    Tcl_Obj *file;		/* -file NAME, or NULL */
    Tcl_Obj *data;		/* -data DATA, or NULL */
    Tcl_Obj *format;		/* -format LIST, or NULL */
    FormatOpts opts;		/* the format list parsed */
    Tcl_Channel chan;		/* the file opened, or NULL */
    DataHandle handle;		/* the stream over file or data */
    bool unsized;		/* a file whose seek end is not its size
				 * (a pipe, a device, a socket): read only
				 * a bounded prefix of it */
    InspectAsk ask;		/* inspect's own options */
};

/*
 * ParseCommandData --
 *	Reads "-file NAME | -data DATA ?-format LIST?" from objv[1...] (and
 *	with inspect true also -statistics, -histogram and -from), checks and
 *	parses the format list and opens the data (a file only outside a
 *	safe interpreter; a directory is refused with Tcl's EISDIR error).
 *	TCL_ERROR with a message; on TCL_OK the caller ends with
 *	CloseCommandData.
 */

int ParseCommandData(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
	bool inspect, CommandData *cmd);

/*
 * RewindCommandData --
 *	The stream over the data again from their first byte: the file
 *	seeked back, string data opened anew. TCL_ERROR with a message when
 *	the file cannot seek (a pipe).
 */

int RewindCommandData(Tcl_Interp *interp, CommandData *cmd);

/*
 * CommandReadError --
 *	"error reading "NAME": " and Tcl's message of the errno code, with
 *	its POSIX error code. Returns TCL_ERROR.
 */

int CommandReadError(Tcl_Interp *interp, const CommandData *cmd, int code);

/* Closes the file opened, if any. */
void CloseCommandData(CommandData *cmd);

/*
 * FormatOptionGiven --
 *	Whether the command's format list gives the option of that full
 *	name (as FormatOptionName spells it).
 */

bool FormatOptionGiven(const CommandData *cmd, const char *name);

#endif /* VUPRAW_COMMANDARGS_H */
