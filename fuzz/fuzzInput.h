/*
 * fuzzInput.h --
 *
 *	What the fuzz scenarios share: the input taken from its front, and
 *	a format list made of it from the option names and edge values the
 *	format knows.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_FUZZ_FUZZINPUT_H
#define VUPRAW_FUZZ_FUZZINPUT_H

#include <tcl.h>
#include <stddef.h>
#include <stdint.h>
#include <string>

/* Takes bytes from the front of the input; zeros once it runs out. */
struct Input {
    const uint8_t *p;
    size_t n;

    uint8_t byte() {
	if (n == 0) {
	    return 0;
	}
	n--;
	return *p++;
    }
    uint16_t u16() {
	uint16_t hi = byte();
	return (uint16_t) (hi << 8 | byte());
    }
    std::string text(size_t len) {
	len = len < n ? len : n;
	std::string s((const char *) p, len);
	p += len;
	n -= len;
	return s;
    }
};

/*
 * formatObj --
 *	The format list: the word raw and option/value pairs (or a text
 *	that may not even be a list). Returned with a reference held.
 */

Tcl_Obj *formatObj(Input &in);

/*
 * commandScenario --
 *	An input for the package's commands (guess, inspect) rather than a
 *	read: it begins with COMMAND_TAG. Runs it (fuzzCommands.cpp).
 */

constexpr char COMMAND_TAG[] = "\xFF" "cmd";
constexpr size_t COMMAND_TAG_BYTES = 4;

void commandScenario(Tcl_Interp *interp, Input in);

#endif
