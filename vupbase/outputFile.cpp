/*
 * outputFile.cpp --
 *
 *	The "vup::base" file writer. A regular file is written to a new
 *	temporary file beside it, renamed over it only once every byte is
 *	written and the file is closed: a write that fails leaves the old
 *	file as it was, and a new one not at all. Through symbolic links the
 *	file they lead to is replaced and the links stay. Other targets
 *	(devices, FIFOs, files of several hard links, whose other names would
 *	keep the old bytes) are written in place. Everything goes through
 *	Tcl's filesystem, so the same code serves every platform Tcl runs on.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

/* Before tcl.h: Tcl 8.6 for Windows names its stat buffer struct __stat64,
 * a name this header makes (a macro for _stat64). */
#include <sys/stat.h>

#include "baseInternal.h"

#include <atomic>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#ifndef W_OK
#   define W_OK 2		/* access(): may be written */
#endif

#ifndef S_IFLNK
#   define S_IFLNK 0120000	/* what Tcl reports for a link where the
				 * system's headers do not name it */
#endif

namespace {

enum {
    LINK_HOPS = 40,		/* links followed at most, as systems do */
    NAME_TRIES = 100,		/* temporary names tried before giving up */
    TAIL_CHARS = 64		/* of the target's name in the temporary's */
};

/* Who owns a file, as Tcl's stat tells (0 and 0 where the system has
 * no owners). */
struct Owner {
    long uid;			/* the owner */
    long gid;			/* the group */
};

/*
 * besidePath --
 *	The path of the file called name in the directory of path, as a new
 *	reference; an absolute name stands alone.
 */

Tcl_Obj *
besidePath(Tcl_Obj *path, Tcl_Obj *name)
{
    Tcl_Size n = 0;
    Tcl_Obj *parts = Tcl_FSSplitPath(path, &n);

    Tcl_IncrRefCount(parts);
    Tcl_ListObjReplace(NULL, parts, n > 0 ? n - 1 : 0, 1, 1, &name);

    Tcl_Obj *joined = Tcl_FSJoinPath(parts, -1);

    Tcl_IncrRefCount(joined);
    Tcl_DecrRefCount(parts);
    return joined;
}

/*
 * replaceablePath --
 *	The regular file that a write to fileName replaces: fileName itself
 *	or where its symbolic links lead, as a new reference, with *mode its
 *	permission bits (-1 for a file that does not exist yet) and *owner
 *	its owner and group. NULL when the target is to be written in place,
 *	or cannot be looked at or written (the open then says why).
 */

Tcl_Obj *
replaceablePath(const char *fileName, int *mode, Owner *owner)
{
    if (*fileName == '\0') {
	return NULL;
    }

    Tcl_Obj *path = Tcl_NewStringObj(fileName, -1);

    Tcl_IncrRefCount(path);
    for (int hop = 0; hop <= LINK_HOPS; hop++) {
	Tcl_StatBuf sb;

	if (Tcl_FSLstat(path, &sb) != 0) {
	    if (Tcl_GetErrno() == ENOENT) {
		*mode = -1;
		return path;
	    }
	    break;
	}

	const unsigned type = (unsigned) sb.st_mode & S_IFMT;

	/* A file its writer may not write is not replaced either: the
	 * open in place refuses it as before. */
	if (type == S_IFREG && sb.st_nlink == 1) {
	    if (Tcl_FSAccess(path, W_OK) != 0) {
		break;
	    }
	    *mode = (int) (sb.st_mode & 07777);
	    *owner = Owner{(long) sb.st_uid, (long) sb.st_gid};
	    return path;
	}

	Tcl_Obj *to = type == S_IFLNK ? Tcl_FSLink(path, NULL, 0) : NULL;

	if (to == NULL) {
	    break;
	}

	Tcl_Obj *next = besidePath(path, to);

	Tcl_DecrRefCount(to);
	Tcl_DecrRefCount(path);
	path = next;
    }
    Tcl_DecrRefCount(path);
    return NULL;
}

/*
 * setMode --
 *	Gives the file the permission bits mode where Tcl's filesystem knows
 *	them (-permissions; Windows has none). TCL_ERROR with the message.
 */

int
setMode(Tcl_Interp *interp, Tcl_Obj *path, int mode)
{
    Tcl_Obj *names = NULL;
    const char *const *strings = Tcl_FSFileAttrStrings(path, &names);
    Tcl_Size count = 0;
    Tcl_Obj **elems = NULL;
    int status = TCL_OK;

    if (names != NULL) {
	Tcl_IncrRefCount(names);
	Tcl_ListObjGetElements(NULL, names, &count, &elems);
    }
    for (int i = 0; strings != NULL ? strings[i] != NULL : i < count; i++) {
	const char *name = strings != NULL ? strings[i]
		: Tcl_GetString(elems[i]);

	if (strcmp(name, "-permissions") == 0) {
	    Tcl_Obj *value = Tcl_NewIntObj(mode);

	    Tcl_IncrRefCount(value);
	    status = Tcl_FSFileAttrsSet(interp, i, path, value);
	    Tcl_DecrRefCount(value);
	    break;
	}
    }
    if (names != NULL) {
	Tcl_DecrRefCount(names);
    }
    return status;
}

/*
 * keptMode --
 *	The permission bits the replacement of a file of mode and owner was
 *	gets, now at temp: the same, but set-user-ID (and set-group-ID) only
 *	while the owner (the group) stays, as install and editors do, so
 *	that root replacing another user's program does not make it run as
 *	root.
 */

int
keptMode(Tcl_Obj *temp, int mode, const Owner &was)
{
    Tcl_StatBuf sb;

    if (Tcl_FSStat(temp, &sb) != 0) {
	return mode & ~06000;
    }
    if ((long) sb.st_uid != was.uid) {
	mode &= ~06000;
    }
    if ((long) sb.st_gid != was.gid) {
	mode &= ~02000;
    }
    return mode;
}

/*
 * openTemporary --
 *	Creates a new file beside target, exclusively, named after it
 *	(".NAME.XXXXXXXXXXXX.tmp"), and opens it for writing with the
 *	permissions (less the umask). Returns the channel, its path in *temp
 *	(a new reference), or NULL with Tcl's errno set.
 */

Tcl_Channel
openTemporary(Tcl_Obj *target, int permissions, Tcl_Obj **temp)
{
    static std::atomic<unsigned> serial(0);
    Tcl_Size n = 0;
    Tcl_Obj *parts = Tcl_FSSplitPath(target, &n);

    Tcl_IncrRefCount(parts);

    Tcl_Obj *last = NULL;

    Tcl_ListObjIndex(NULL, parts, n - 1, &last);

    const Tcl_Size chars = Tcl_GetCharLength(last);
    Tcl_Obj *tail = Tcl_GetRange(last, 0,
	    (chars < TAIL_CHARS ? chars : (Tcl_Size) TAIL_CHARS) - 1);
    Tcl_Time now;

    Tcl_IncrRefCount(tail);
    Tcl_GetTime(&now);

    /* Names differ between processes (time, address), threads and calls
     * (the serial); the exclusive creation settles any collision. */
    unsigned long long x = (unsigned long long) now.sec * 1000003u
	    ^ (unsigned long long) now.usec << 20
	    ^ (unsigned long long) (uintptr_t) &now
	    ^ (unsigned long long) serial++ * 0x9E3779B97F4A7C15ull;
    Tcl_Channel chan = NULL;

    for (int i = 0; i < NAME_TRIES && chan == NULL; i++) {
	char digits[32];

	snprintf(digits, sizeof(digits), ".%012llx.tmp", x & 0xFFFFFFFFFFFFull);

	Tcl_Obj *name = Tcl_NewStringObj(".", 1);

	Tcl_AppendObjToObj(name, tail);
	Tcl_AppendToObj(name, digits, -1);
	Tcl_IncrRefCount(name);
	*temp = besidePath(target, name);
	Tcl_DecrRefCount(name);
	chan = Tcl_FSOpenFileChannel(NULL, *temp, "WRONLY CREAT EXCL",
		permissions);
	if (chan == NULL) {
	    int err = Tcl_GetErrno();

	    Tcl_DecrRefCount(*temp);
	    *temp = NULL;
	    Tcl_SetErrno(err);
	    if (err != EEXIST) {
		break;
	    }
	    x = x * 6364136223846793005ull + 1442695040888963407ull;
	}
    }
    Tcl_DecrRefCount(tail);
    Tcl_DecrRefCount(parts);
    return chan;
}

/*
 * discard --
 *	Closes the temporary file (its errors are not the write's) and
 *	removes it; clears the record.
 */

void
discard(OutputFile *file)
{
    int err = Tcl_GetErrno();

    Tcl_Close(NULL, file->chan);
    Tcl_FSDeleteFile(file->temp);
    Tcl_DecrRefCount(file->temp);
    Tcl_DecrRefCount(file->target);
    memset(file, 0, sizeof(*file));
    Tcl_SetErrno(err);
}

/*
 * writeError --
 *	"error writing "NAME": " and Tcl's text for errno, when no one left a
 *	message. Returns TCL_ERROR.
 */

int
writeError(Tcl_Interp *interp, Tcl_Obj *name, int err)
{
    if (interp != NULL && *Tcl_GetStringResult(interp) == '\0') {
	Tcl_SetErrno(err);
	Tcl_AppendResult(interp, "error writing \"", Tcl_GetString(name),
		"\": ", Tcl_PosixError(interp), (char *) NULL);
    }
    return TCL_ERROR;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * VupOpenOutputFile --
 *
 *	Opens fileName for a write that replaces it: a regular file (new, or
 *	reached through symbolic links) through a temporary file beside it,
 *	created with the old file's permission bits (without set-user-ID and
 *	set-group-ID where the owner or group changes; a new file: the
 *	permissions given, less the umask); anything else in place, created
 *	or truncated, as VupOpenOutputChannel does.
 *
 * Results:
 *	TCL_OK with the record filled, or TCL_ERROR with the message "couldn't
 *	open "fileName": ..." (the name the caller gave, also when the
 *	temporary file is what could not be made) and Tcl's POSIX code.
 *
 *----------------------------------------------------------------------
 */

int
VupOpenOutputFile(Tcl_Interp *interp, const char *fileName, int permissions,
	OutputFile *file)
{
    int mode = -1;
    Owner owner = {0, 0};

    memset(file, 0, sizeof(*file));
    file->target = replaceablePath(fileName, &mode, &owner);
    if (file->target == NULL) {
	file->chan = VupOpenOutputChannel(interp, fileName, permissions);
	return file->chan != NULL ? TCL_OK : TCL_ERROR;
    }
    /* Made without set-ID bits, which setMode gives where they stay. */
    file->chan = openTemporary(file->target, mode >= 0 ? mode & 0777
	    : permissions, &file->temp);
    if (file->chan == NULL) {
	int err = Tcl_GetErrno();

	Tcl_DecrRefCount(file->target);
	file->target = NULL;
	Tcl_SetErrno(err);
	Tcl_AppendResult(interp, "couldn't open \"", fileName, "\": ",
		Tcl_PosixError(interp), (char *) NULL);
	return TCL_ERROR;
    }
    if ((mode >= 0 && setMode(interp, file->temp, keptMode(file->temp, mode,
	    owner)) != TCL_OK)
	    || VupConfigureOutput(interp, file->chan) != TCL_OK) {
	discard(file);
	return TCL_ERROR;
    }
    return TCL_OK;
}

/*
 *----------------------------------------------------------------------
 *
 * VupCloseOutputFile --
 *
 *	Ends a write. keep: close, and rename the temporary file over the
 *	target. Not keep, or a close or rename that fails: the temporary
 *	file is closed and removed, the target stays untouched. A file
 *	written in place is only closed, as Tcl_Close does.
 *
 * Results:
 *	TCL_OK once the file holds the write; TCL_ERROR when the close or the
 *	rename failed ("error writing "TARGET": ..." with Tcl's text for the
 *	system's error, unless a message stands), or when not keep with the
 *	temporary file discarded.
 *
 * Side effects:
 *	Clears the record.
 *
 *----------------------------------------------------------------------
 */

int
VupCloseOutputFile(Tcl_Interp *interp, OutputFile *file, int keep)
{
    if (file->temp == NULL) {
	Tcl_Channel chan = file->chan;

	memset(file, 0, sizeof(*file));
	return Tcl_Close(interp, chan);
    }
    if (!keep) {
	discard(file);
	return TCL_ERROR;
    }

    Tcl_Channel chan = file->chan;

    file->chan = NULL;
    if (Tcl_Close(NULL, chan) != TCL_OK) {
	writeError(interp, file->target, Tcl_GetErrno());
	Tcl_FSDeleteFile(file->temp);
	Tcl_DecrRefCount(file->temp);
	Tcl_DecrRefCount(file->target);
	memset(file, 0, sizeof(*file));
	return TCL_ERROR;
    }

    int status = TCL_OK;

    if (Tcl_FSRenameFile(file->temp, file->target) != 0) {
	status = writeError(interp, file->target, Tcl_GetErrno());
	Tcl_FSDeleteFile(file->temp);
    }
    Tcl_DecrRefCount(file->temp);
    Tcl_DecrRefCount(file->target);
    memset(file, 0, sizeof(*file));
    return status;
}
