/*
 * fuzzCommands.cpp --
 *
 *	The fuzz scenario of the package's commands: ::vup::raw::guess or
 *	::vup::raw::inspect (with -statistics, -histogram and -from) over
 *	string data (bytes or base64 text), the same bytes in a file, or a
 *	directory, with a fuzzed format list. Each runs twice, with fresh
 *	memory filled with 0x00 and with 0xFF: a result that differs showed
 *	bytes nobody wrote. A command must answer TCL_OK or TCL_ERROR with a
 *	message, and guess a list of dicts.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "allocHooks.h"
#include "fuzzInput.h"
#include "testOps.h"
#include "entry/commands.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <vector>

namespace {

/* Where a scenario's file is written: one per process. */
std::string
scratchFile()
{
    static std::string path;

    if (path.empty()) {
	const char *dir = getenv("TMPDIR");

	path = std::string(dir != NULL && *dir != '\0' ? dir : "/tmp")
		+ "/vupraw-fuzz-" + std::to_string((long) getpid()) + ".raw";
    }
    return path;
}

/* The words of one command, held. */
struct Words {
    std::vector<Tcl_Obj *> objv;

    void add(Tcl_Obj *obj) {
	Tcl_IncrRefCount(obj);
	objv.push_back(obj);
    }
    void add(const char *text) {
	add(Tcl_NewStringObj(text, -1));
    }
    ~Words() {
	for (Tcl_Obj *obj : objv) {
	    Tcl_DecrRefCount(obj);
	}
    }
};

/*
 * checkGuesses --
 *	A guess that succeeded answers a list of dicts of its nineteen keys.
 */

void
checkGuesses(Tcl_Interp *interp)
{
    Tcl_Obj *result = Tcl_GetObjResult(interp);
    Tcl_Size count = 0;
    Tcl_Obj **guesses = NULL;

    if (Tcl_ListObjGetElements(NULL, result, &count, &guesses) != TCL_OK) {
	contractFailure("guess answered no list");
    }
    for (Tcl_Size i = 0; i < count; i++) {
	Tcl_Size size = 0;

	if (Tcl_DictObjSize(NULL, guesses[i], &size) != TCL_OK || size != 19) {
	    contractFailure("a guess is no dict of nineteen keys");
	}
    }
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * commandScenario --
 *
 *	Decodes the command from the input after COMMAND_TAG: one byte of
 *	choices (command, source, inspect's options), the format list, two
 *	or four -from values, the histogram's bins; the rest is the data.
 *
 *----------------------------------------------------------------------
 */

void
commandScenario(Tcl_Interp *interp, Input in)
{
    const uint8_t choice = in.byte();
    const bool inspect = (choice & 1) != 0;
    const int source = (choice >> 1) & 3;	/* bytes, text, file, dir */
    Tcl_Obj *format = formatObj(in);
    int from[4];

    for (int &v : from) {
	v = in.u16() % 300;
    }

    const int bins = 1 + in.byte() % 64;
    const std::string data((const char *) in.p, in.n);
    Words w;

    w.add(inspect ? "::vup::raw::inspect" : "::vup::raw::guess");
    if (source >= 2) {
	const std::string path = source == 2 ? scratchFile()
		: scratchFile().substr(0, scratchFile().rfind('/'));

	if (source == 2) {
	    FILE *f = fopen(path.c_str(), "wb");

	    if (f == NULL) {
		contractFailure("cannot write the scenario's file");
	    }
	    fwrite(data.data(), 1, data.size(), f);
	    fclose(f);
	}
	w.add("-file");
	w.add(path.c_str());
    } else {
	w.add("-data");
	w.add(source == 0 ? Tcl_NewByteArrayObj(
		(const unsigned char *) data.data(), (Tcl_Size) data.size())
		: Tcl_NewStringObj(data.data(), (Tcl_Size) data.size()));
    }
    w.add("-format");
    w.add(format);
    Tcl_DecrRefCount(format);
    if (inspect) {
	if (choice & 0x08) {
	    w.add("-statistics");
	    w.add("1");
	}
	if (choice & 0x10) {
	    w.add("-histogram");
	    w.add(Tcl_NewIntObj(bins));
	}
	if (choice & 0x20) {
	    w.add("-from");
	    for (int k = 0; k < ((choice & 0x40) ? 4 : 2); k++) {
		w.add(Tcl_NewIntObj(from[k]));
	    }
	}
    }

    std::string seen[2];

    for (int run = 0; run < 2; run++) {
	setAllocFill(run == 0 ? 0x00 : 0xFF);
	setReadPiece(0);
	setSizeKnown(true);
	Tcl_ResetResult(interp);

	const int status = (inspect ? InspectObjCmd : GuessObjCmd)(NULL,
		interp, (int) w.objv.size(), w.objv.data());

	if (status != TCL_OK && status != TCL_ERROR) {
	    contractFailure("a command returned neither TCL_OK nor TCL_ERROR");
	}
	if (status == TCL_ERROR && *Tcl_GetStringResult(interp) == '\0') {
	    contractFailure("a command failed without a message");
	}
	if (status == TCL_OK && !inspect) {
	    checkGuesses(interp);
	}
	seen[run] = std::to_string(status) + " " + Tcl_GetStringResult(interp);
    }
    Tcl_ResetResult(interp);
    if (seen[0] != seen[1]) {
	contractFailure("a command's answer depends on memory it never wrote");
    }
}
