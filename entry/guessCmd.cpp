/*
 * guessCmd.cpp --
 *
 *	::vup::raw::guess -file NAME|-data DATA ?-format LIST?: the likely
 *	layouts of the data, best first, as a list of dicts: those a header
 *	states first, then the guesses.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "commands.h"
#include "commandArgs.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"
#include "../guess/layoutGuess.h"
#include "../guess/nameHints.h"
#include "../guess/statedLayout.h"

#include <math.h>
#include <sys/stat.h>
#include <new>
#include <string>
#include <vector>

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
    n->offset = FormatOptionGiven(cmd, "-offset") ? o.offset : -1;
    n->frameIndex = FormatOptionGiven(cmd, "-index") ? o.frameIndex : -1;
    n->scanOrder = FormatOptionGiven(cmd, "-scanorder") ? o.scanOrder : -1;
    n->interleave = FormatOptionGiven(cmd, "-interleave") ? o.interleave
	    : -1;
    n->frameGap = FormatOptionGiven(cmd, "-framegap") ? o.frameGap : -1;
    n->order = FormatOptionGiven(cmd, "-order") ? o.order : -1;
    n->mosaic = FormatOptionGiven(cmd, "-mosaic") ? o.mosaic : -1;
    n->yuv = FormatOptionGiven(cmd, "-yuv") ? o.yuv : YUV_NONE;
    return !(FormatOptionGiven(cmd, "-width") && o.width < 1)
	    && !(FormatOptionGiven(cmd, "-height") && o.height < 1)
	    && !(FormatOptionGiven(cmd, "-nchan") && o.nchan < 1);
}

/* An ENVI header is read up to this many bytes. */
constexpr int ENVI_MOST = 65536;

/*
 * enviBeside --
 *	The layout an ENVI header beside the file states: NAME.hdr for
 *	NAME.EXT or NAME, or NAME.EXT.hdr; false when there is none (or
 *	the data are no file).
 */

bool
enviBeside(const CommandData *cmd, int64_t size, LayoutGuess *out)
{
    if (cmd->file == NULL) {
	return false;
    }

    const std::string path = Tcl_GetString(cmd->file);
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    std::vector<std::string> names = {path + ".hdr"};

    if (dot != std::string::npos && (slash == std::string::npos
	    || dot > slash)) {
	names.insert(names.begin(), path.substr(0, dot) + ".hdr");
    }
    for (const std::string &name : names) {
	/* Only a plain file: opening a FIFO there would wait for a writer. */
	Tcl_Obj *nameObj = Tcl_NewStringObj(name.c_str(), -1);
	Tcl_StatBuf *st = Tcl_AllocStatBuf();

	Tcl_IncrRefCount(nameObj);

	const bool plain = name != path && Tcl_FSStat(nameObj, st) == 0
		&& (Tcl_GetModeFromStat(st) & S_IFMT) == S_IFREG;
	Tcl_Channel chan = plain ? Tcl_FSOpenFileChannel(NULL, nameObj, "r",
		0) : NULL;

	Tcl_DecrRefCount(nameObj);
	ckfree((char *) st);
	if (chan == NULL) {
	    continue;
	}

	std::vector<char> text(ENVI_MOST);

	Tcl_SetChannelOption(NULL, chan, "-translation", "binary");

	const Tcl_Size got = Tcl_Read(chan, text.data(), ENVI_MOST);

	Tcl_Close(NULL, chan);
	if (got > 0 && EnviStated(text.data(), (size_t) got, size, out)) {
	    return true;
	}
    }
    return false;
}

/*
 * statedOf --
 *	The layouts the data state: the format's own header, the headers of
 *	other programs at their start, an ENVI header beside the file.
 */

std::vector<LayoutGuess>
statedOf(Tcl_Interp *interp, const CommandData *cmd, const ByteSample &sample)
{
    std::vector<LayoutGuess> stated;
    LayoutGuess g = {};

    /* -useheader 0 says the data have none of the format's own. */
    if (!(FormatOptionGiven(cmd, "-useheader") && !cmd->opts.useHeader)
	    && RawStated(interp, sample, cmd->opts, &g)) {
	stated.push_back(g);
    }
    for (const LayoutGuess &s : StatedLayoutsOf(sample)) {
	stated.push_back(s);
    }
    if (enviBeside(cmd, sample.size, &g)) {
	stated.push_back(g);
    }
    return stated;
}

/*
 * formatListOf --
 *	The format list that reads a guess: {raw} (and -offset, -interleave)
 *	for the format's own header, else -useheader 0 and every field; the
 *	gap, order, filter and YUV format where it has them.
 */

Tcl_Obj *
formatListOf(const LayoutGuess &g)
{
    Tcl_Obj *list = Tcl_NewListObj(0, NULL);
    auto add = [list](const char *option, Tcl_Obj *value) {
	Tcl_ListObjAppendElement(NULL, list, Tcl_NewStringObj(option, -1));
	Tcl_ListObjAppendElement(NULL, list, value);
    };
    auto word = [](const LayoutWords &table, int code) {
	return Tcl_NewStringObj(layoutWordOf(table, code, ""), -1);
    };

    Tcl_ListObjAppendElement(NULL, list, Tcl_NewStringObj("raw", -1));
    if (!g.useHeader) {
	add("-useheader", Tcl_NewIntObj(0));
	add("-width", Tcl_NewWideIntObj(g.width));
	add("-height", Tcl_NewWideIntObj(g.height));
	add("-nchan", Tcl_NewIntObj(g.channels));
	add("-pixeltype", word(pixelTypeWords, g.pixelType));
	add("-byteorder", word(byteOrderWords, g.byteOrder));
	add("-scanorder", word(scanOrderWords, g.scanOrder));
    }
    if (!g.useHeader || g.offset > g.headerBytes) {
	add("-offset", Tcl_NewWideIntObj(g.offset - g.headerBytes));
    }
    if (g.channels > 1 && g.interleave != INTERLEAVE_PIXEL) {
	add("-interleave", word(interleaveWords, g.interleave));
    }
    if (g.frameGap > 0) {
	add("-framegap", Tcl_NewWideIntObj(g.frameGap));
    }
    if (g.channels > 1 && g.order != ORDER_RGB) {
	add("-order", word(orderWords, g.order));
    }
    if (g.mosaic != MOSAIC_NONE) {
	add("-mosaic", word(mosaicWords, g.mosaic));
    }
    if (g.yuv != YUV_NONE) {
	add("-yuv", word(yuvWords, g.yuv));
    }
    return list;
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
	{"scanorder", Tcl_NewStringObj(layoutWordOf(scanOrderWords,
		g.scanOrder, "TopDown"), -1)},
	{"interleave", Tcl_NewStringObj(layoutWordOf(interleaveWords,
		g.interleave, "pixel"), -1)},
	{"surplus", Tcl_NewWideIntObj(g.surplus)},
	{"stated", Tcl_NewStringObj(g.stated != NULL ? g.stated : "", -1)},
	{"twin", Tcl_NewStringObj(g.twinType >= 0 ? layoutWordOf(
		pixelTypeWords, g.twinType, "") : "", -1)},
	{"bzero", Tcl_NewDoubleObj(g.bzero)},
	{"framegap", Tcl_NewWideIntObj(g.frameGap)},
	{"order", Tcl_NewStringObj(layoutWordOf(orderWords, g.order, "rgb"),
		-1)},
	{"mosaic", Tcl_NewStringObj(layoutWordOf(mosaicWords, g.mosaic,
		"none"), -1)},
	{"yuv", Tcl_NewStringObj(g.yuv != YUV_NONE ? layoutWordOf(yuvWords,
		g.yuv, "") : "", -1)},
	{"format", formatListOf(g)},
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

	    const NameHints hints = NameHintsOf(cmd.file != NULL
		    ? Tcl_GetString(cmd.file) : NULL);

	    if (narrowingOf(&cmd, &narrow)) {
		for (const LayoutGuess &g : GuessLayouts(sample, narrow,
			MOST_GUESSES, statedOf(interp, &cmd, sample), hints)) {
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
