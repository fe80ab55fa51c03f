/*
 * commandArgs.cpp --
 *
 *	Options, format list and data of the package's commands.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "commandArgs.h"
#include "photoProcs.h"
#include "../format/errors.h"
#include "../format/stringData.h"

#include <string.h>
#include <strings.h>

namespace {

const char *const commandOptions[] = {"-data", "-file", "-format", NULL};
enum { ARG_DATA, ARG_FILE, ARG_FORMAT };

/*
 * checkFormatName --
 *	A format list, as a read takes it, begins with the format's name:
 *	"raw" in any case, as Tk matches it. An empty list means defaults.
 */

int
checkFormatName(Tcl_Interp *interp, Tcl_Obj *format)
{
    int count = 0;
    Tcl_Obj **words = NULL;

    if (SplitList(interp, format, &count, &words) != TCL_OK) {
	return TCL_ERROR;
    }
    if (count > 0 && strncasecmp(Tcl_GetString(words[0]), "raw", 3) != 0) {
	return rawError(interp, VUPRAW_OPTION, "format list \"",
		Tcl_GetString(format), "\" does not begin with raw",
		(char *) NULL);
    }
    return TCL_OK;
}

/*
 * openFile --
 *	Opens the file for reading in binary mode; never in a safe
 *	interpreter, which gives its data with -data.
 */

Tcl_Channel
openFile(Tcl_Interp *interp, Tcl_Obj *file)
{
    if (Tcl_IsSafe(interp)) {
	rawError(interp, VUPRAW_SAFE, "can't read file \"",
		Tcl_GetString(file), "\" in a safe interpreter: give its data"
		" with -data", (char *) NULL);
	return NULL;
    }

    Tcl_Channel chan = Tcl_OpenFileChannel(interp, Tcl_GetString(file), "r",
	    0);

    if (chan != NULL && Tcl_SetChannelOption(interp, chan, "-translation",
	    "binary") != TCL_OK) {
	Tcl_Close(NULL, chan);
	return NULL;
    }
    return chan;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * ParseCommandData --
 *
 *	Parses the command's options into cmd and opens its data.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with a message: a wrong argument count, an
 *	unknown option, neither or both of -file and -data, a format list
 *	refused, a file that cannot be opened, string data without bytes.
 *
 *----------------------------------------------------------------------
 */

int
ParseCommandData(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
	CommandData *cmd)
{
    Tcl_Obj *values[3] = {NULL, NULL, NULL};

    memset(cmd, 0, sizeof(*cmd));
    if (objc % 2 == 0) {
	Tcl_WrongNumArgs(interp, 1, objv,
		"-file NAME|-data DATA ?-format LIST?");
	return TCL_ERROR;
    }
    for (int i = 1; i < objc; i += 2) {
	int index;

	if (Tcl_GetIndexFromObj(interp, objv[i], commandOptions, "option", 0,
		&index) != TCL_OK) {
	    return TCL_ERROR;
	}
	values[index] = objv[i + 1];
    }
    cmd->data = values[ARG_DATA];
    cmd->file = values[ARG_FILE];
    cmd->format = values[ARG_FORMAT];
    if ((cmd->data == NULL) == (cmd->file == NULL)) {
	return rawError(interp, VUPRAW_OPTION,
		"give exactly one of -file NAME and -data DATA", (char *) NULL);
    }
    if (cmd->format != NULL && checkFormatName(interp, cmd->format) != TCL_OK) {
	return TCL_ERROR;
    }
    if (ParseFormatOpts(interp, cmd->format, &cmd->opts) != TCL_OK) {
	return TCL_ERROR;
    }
    if (cmd->file != NULL) {
	cmd->chan = openFile(interp, cmd->file);
	if (cmd->chan == NULL) {
	    return TCL_ERROR;
	}
	cmd->handle = ChannelHandle(cmd->chan);
	return TCL_OK;
    }
    return StringDataHandle(interp, cmd->data, cmd->opts.uuencode,
	    &cmd->handle);
}

void
CloseCommandData(CommandData *cmd)
{
    if (cmd->chan != NULL) {
	Tcl_Close(NULL, cmd->chan);
	cmd->chan = NULL;
    }
}

bool
FormatOptionGiven(const CommandData *cmd, const char *name)
{
    int count = 0;
    Tcl_Obj **words = NULL;

    if (cmd->format == NULL
	    || SplitList(NULL, cmd->format, &count, &words) != TCL_OK) {
	return false;
    }
    for (int p = 1; p < count; p += 2) {
	int index;

	if (Tcl_GetIndexFromObj(NULL, words[p], FormatOptionNames(),
		"format option", 0, &index) == TCL_OK
		&& strcmp(FormatOptionNames()[index], name) == 0) {
	    return true;
	}
    }
    return false;
}
