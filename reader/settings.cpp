/*
 * settings.cpp --
 *
 *	The settings of reads, from the environment, kept with each
 *	interpreter as associated data.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "settings.h"

namespace {

/* The name the settings are kept under. */
const char SETTINGS_KEY[] = "vupraw::settings";

/*
 * wholeNumber --
 *	The value of text made of decimal digits only (at most 18 of them),
 *	or -1 when it is NULL or anything else.
 */

int64_t
wholeNumber(const char *text)
{
    int64_t value = 0;
    int digits = 0;

    if (text == NULL || *text == '\0') {
	return -1;
    }
    for (; *text != '\0'; text++, digits++) {
	if (*text < '0' || *text > '9' || digits == 18) {
	    return -1;
	}
	value = value * 10 + (*text - '0');
    }
    return value;
}

/* The value of ::env(name), or NULL when it is unset. */
const char *
environment(Tcl_Interp *interp, const char *name)
{
    Tcl_Obj *value = Tcl_GetVar2Ex(interp, "env", name, TCL_GLOBAL_ONLY);

    return value != NULL ? Tcl_GetString(value) : NULL;
}

void
freeSettings(ClientData clientData, Tcl_Interp *)
{
    ckfree((char *) clientData);
}

} // namespace

Settings
ParseSettings(const char *threads, const char *threadsMinPixels,
	const char *heldBelowBytes, const char *chunkBytes,
	const char *positional, const char *noAvx2)
{
    Settings s;

    s.threads = wholeNumber(threads);
    s.threadsMinPixels = wholeNumber(threadsMinPixels);
    s.heldBelowBytes = wholeNumber(heldBelowBytes);
    s.chunkBytes = wholeNumber(chunkBytes);
    s.positional = positional == NULL || strcmp(positional, "0") != 0;
    s.avx2 = noAvx2 == NULL;
    return s;
}

void
KeepSettings(Tcl_Interp *interp, const Settings *settings)
{
    Settings *s = (Settings *) Tcl_GetAssocData(interp, SETTINGS_KEY, NULL);

    if (s == NULL) {
	s = (Settings *) ckalloc(sizeof(Settings));
	Tcl_SetAssocData(interp, SETTINGS_KEY, freeSettings, s);
    }
    *s = *settings;
}

void
LoadSettings(Tcl_Interp *interp)
{
    const Settings s = ParseSettings(environment(interp, "VUPRAW_THREADS"),
	    environment(interp, "VUPRAW_THREADS_MIN_PIXELS"),
	    environment(interp, "VUPRAW_STREAM_MIN_BYTES"),
	    environment(interp, "VUPRAW_STREAM_CHUNK_BYTES"),
	    environment(interp, "VUPRAW_POSITIONAL"),
	    environment(interp, "VUPRAW_NO_AVX2"));

    KeepSettings(interp, &s);
}

const Settings *
SettingsOf(Tcl_Interp *interp)
{
    static const Settings defaults = ParseSettings(NULL, NULL, NULL, NULL,
	    NULL, NULL);
    const Settings *s = interp == NULL ? NULL
	    : (const Settings *) Tcl_GetAssocData(interp, SETTINGS_KEY, NULL);

    return s != NULL ? s : &defaults;
}
