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

#include <errno.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

const char *const commandOptions[] = {"-data", "-file", "-format",
    "-from", "-histogram", "-statistics", NULL};
enum { ARG_DATA, ARG_FILE, ARG_FORMAT, ARG_FROM, ARG_HISTOGRAM,
    ARG_STATISTICS, ARG_COUNT };

/* The most histogram bins. */
constexpr int MOST_BINS = 1 << 16;

/*
 * inspectValue --
 *	Takes inspect's option index with its value(s) from objv[*i + 1...]
 *	into ask, -from with two or four coordinates. Moves *i to the last
 *	word taken. TCL_ERROR with a message.
 */

int
inspectValue(Tcl_Interp *interp, int index, int objc, Tcl_Obj *const objv[],
	int *i, InspectAsk *ask)
{
    int b;

    if (*i + 1 >= objc) {
	return rawError(interp, VUPRAW_OPTION, "no value given for \"",
		Tcl_GetString(objv[*i]), "\" option", (char *) NULL);
    }
    if (index == ARG_STATISTICS) {
	if (Tcl_GetBooleanFromObj(interp, objv[++*i], &b) != TCL_OK) {
	    return TCL_ERROR;
	}
	ask->statistics = b != 0;
	return TCL_OK;
    }
    if (index == ARG_HISTOGRAM) {
	if (Tcl_GetIntFromObj(NULL, objv[*i + 1], &b) != TCL_OK || b < 1
		|| b > MOST_BINS) {
	    return rawError(interp, VUPRAW_OPTION, "invalid histogram \"",
		    Tcl_GetString(objv[*i + 1]),
		    "\": should be a number of bins from 1 to 65536",
		    (char *) NULL);
	}
	++*i;
	ask->bins = b;
	return TCL_OK;
    }
    ask->fromCount = 0;
    while (ask->fromCount < 4 && *i + 1 < objc && Tcl_GetIntFromObj(NULL,
	    objv[*i + 1], &ask->from[ask->fromCount]) == TCL_OK) {
	++*i;
	ask->fromCount++;
    }
    if (ask->fromCount != 2 && ask->fromCount != 4) {
	return rawError(interp, VUPRAW_OPTION, "the value for \"-from\" must"
		" be two or four integers: X1 Y1 ?X2 Y2?", (char *) NULL);
    }
    for (int k = 0; k < ask->fromCount; k++) {
	if (ask->from[k] < 0) {
	    return rawError(interp, VUPRAW_OPTION, "value(s) for the -from"
		    " option must be non-negative", (char *) NULL);
	}
    }
    return TCL_OK;
}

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

/*
 * fileKind --
 *	Whether the file opened has a size its seek end tells: a plain file
 *	of some bytes or a block device, through Tcl's stat so that a
 *	virtual file system answers too. A plain file of no bytes may be a
 *	pseudo file (/proc) that holds some, and a file that cannot be
 *	stat'ed may be anything: both unsized. A directory is refused with
 *	Tcl's EISDIR error: its seek end is no size (on ext4 the largest
 *	offset) and its reads fail.
 */

int
fileKind(Tcl_Interp *interp, Tcl_Obj *file, bool *unsized)
{
    Tcl_StatBuf *buf = Tcl_AllocStatBuf();
    const bool stated = Tcl_FSStat(file, buf) == 0;
    const unsigned mode = stated ? Tcl_GetModeFromStat(buf) : 0;
    const bool empty = stated && Tcl_GetSizeFromStat(buf) == 0;

    ckfree((char *) buf);
    *unsized = !stated || !((S_ISREG(mode) && !empty) || S_ISBLK(mode));
    if (stated && S_ISDIR(mode)) {
	Tcl_SetErrno(EISDIR);
	Tcl_AppendResult(interp, "error reading \"", Tcl_GetString(file),
		"\": ", Tcl_PosixError(interp), (char *) NULL);
	return TCL_ERROR;
    }
    return TCL_OK;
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
	bool inspect, CommandData *cmd)
{
    Tcl_Obj *values[ARG_COUNT] = {NULL};
    const int known = inspect ? ARG_COUNT : ARG_FROM;

    memset(cmd, 0, sizeof(*cmd));
    if (objc < 3) {
	Tcl_WrongNumArgs(interp, 1, objv, inspect ? "-file NAME|-data DATA"
		" ?-format LIST? ?-statistics BOOL? ?-histogram BINS?"
		" ?-from X1 Y1 ?X2 Y2??"
		: "-file NAME|-data DATA ?-format LIST?");
	return TCL_ERROR;
    }
    for (int i = 1; i < objc; i++) {
	int index;

	if (Tcl_GetIndexFromObjStruct(interp, objv[i], commandOptions,
		sizeof(char *), "option", 0, &index) != TCL_OK) {
	    return TCL_ERROR;
	}
	if (index >= known) {
	    return rawError(interp, VUPRAW_OPTION, "bad option \"",
		    Tcl_GetString(objv[i]), "\": must be -data, -file or"
		    " -format", (char *) NULL);
	}
	if (index >= ARG_FROM) {
	    if (inspectValue(interp, index, objc, objv, &i, &cmd->ask)
		    != TCL_OK) {
		return TCL_ERROR;
	    }
	    continue;
	}
	if (i + 1 >= objc) {
	    return rawError(interp, VUPRAW_OPTION, "no value given for \"",
		    Tcl_GetString(objv[i]), "\" option", (char *) NULL);
	}
	values[index] = objv[++i];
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
	if (fileKind(interp, cmd->file, &cmd->unsized) != TCL_OK) {
	    CloseCommandData(cmd);
	    return TCL_ERROR;
	}
	cmd->handle = ChannelHandle(cmd->chan);
	return TCL_OK;
    }
    return StringDataHandle(interp, cmd->data, cmd->opts.uuencode,
	    &cmd->handle);
}

int
RewindCommandData(Tcl_Interp *interp, CommandData *cmd)
{
    if (cmd->chan == NULL) {
	return StringDataHandle(interp, cmd->data, cmd->opts.uuencode,
		&cmd->handle);
    }
    if (Tcl_Seek(cmd->chan, 0, SEEK_SET) < 0) {
	return rawError(interp, VUPRAW_DATA, "can't read \"",
		Tcl_GetString(cmd->file), "\" twice for its statistics: it"
		" cannot seek", (char *) NULL);
    }
    cmd->handle = ChannelHandle(cmd->chan);
    return TCL_OK;
}

int
CommandReadError(Tcl_Interp *interp, const CommandData *cmd, int code)
{
    Tcl_SetErrno(code);

    const char *message = Tcl_PosixError(interp);

    Tcl_AppendResult(interp, "error reading \"", cmd->file != NULL
	    ? Tcl_GetString(cmd->file) : "string data", "\": ", message,
	    (char *) NULL);
    return TCL_ERROR;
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

	if (LookupFormatOption(NULL, words[p], &index) == TCL_OK
		&& strcmp(FormatOptionName(index), name) == 0) {
	    return true;
	}
    }
    return false;
}
