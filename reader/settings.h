/*
 * settings.h --
 *
 *	The settings of reads that come from the environment: read once per
 *	interpreter, when the package is loaded into it, and handed down to
 *	every read of that interpreter. Nothing on the read path looks at the
 *	environment (another thread may be changing it).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_SETTINGS_H
#define VUPRAW_SETTINGS_H

#include "../binding/baseCalls.h"

#include <stdint.h>

/* Every number is -1 where its variable is unset or not a whole number. */
typedef struct Settings {
    int64_t threads;		/* VUPRAW_THREADS: threads of every read */
    int64_t threadsMinPixels;	/* VUPRAW_THREADS_MIN_PIXELS: fewest pixels
				 * a read uses helpers for (tests) */
    int64_t heldBelowBytes;	/* VUPRAW_STREAM_MIN_BYTES: rasters of fewer
				 * bytes are held whole (tests) */
    int64_t chunkBytes;		/* VUPRAW_STREAM_CHUNK_BYTES: bytes of a
				 * chunk of rows (tests) */
    bool positional;		/* plain files and string data are read at
				 * offsets by the workers; VUPRAW_POSITIONAL=0
				 * reads them through the handle (tests) */
    bool avx2;			/* float maps may use AVX2; VUPRAW_NO_AVX2,
				 * set to anything, forbids it */
} Settings;

/*
 * LoadSettings --
 *	Reads the settings from the interpreter's ::env (Tcl_GetVar2Ex, under
 *	Tcl's own lock of the environment) and keeps them with the
 *	interpreter. Called once, when the package is loaded into it.
 */

void LoadSettings(Tcl_Interp *interp);

/*
 * KeepSettings --
 *	Keeps a copy of the settings with the interpreter, in place of those
 *	it had: what LoadSettings does with those of the environment, and
 *	what tests do with their own.
 */

void KeepSettings(Tcl_Interp *interp, const Settings *settings);

/*
 * SettingsOf --
 *	The settings kept with the interpreter; the defaults (every variable
 *	unset) where none were loaded.
 */

const Settings *SettingsOf(Tcl_Interp *interp);

/*
 * ParseSettings --
 *	The settings that the values given (NULL: unset) make, in the order
 *	of the record's fields; what LoadSettings keeps.
 */

Settings ParseSettings(const char *threads, const char *threadsMinPixels,
	const char *heldBelowBytes, const char *chunkBytes,
	const char *positional, const char *noAvx2);

#endif /* VUPRAW_SETTINGS_H */
