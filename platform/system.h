/*
 * system.h --
 *
 *	The few services of the operating system that neither standard C++
 *	nor Tcl offers: how many processors this process may use and what
 *	they can do, reads of a file at an offset that leave no shared
 *	position behind, and advice on pages. One branch for POSIX systems (Linux, macOS) and one for
 *	Windows; nothing here calls Tcl, so worker threads may use all of it.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_SYSTEM_H
#define VUPRAW_SYSTEM_H

#include <stdint.h>

/*
 * A file of the system as a Tcl file channel holds it: the descriptor on
 * POSIX systems, the HANDLE on Windows, as Tcl_GetChannelHandle gives it.
 */
typedef intptr_t SystemFile;

/* Processors this process may run on; at least 1. */
int SystemProcessors();

/* Whether the processor runs AVX2 instructions (and the system keeps
 * their registers); false on processors of other families. */
bool SystemHasAvx2();

/*
 * Reads up to bytes bytes at offset of file into buffer, retrying after
 * interruptions and short reads until bytes arrived or the file ended.
 * Returns the bytes read (fewer only at the end of the file), or -1 with
 * *error set to the errno code of the failure (Windows errors mapped to
 * their errno code). The file's own position is undefined afterwards on
 * Windows: the caller sets it (Tcl_Seek) when it matters.
 */
int64_t SystemReadAt(SystemFile file, void *buffer, int64_t bytes,
	int64_t offset, int *error);

/* Says that bytes at offset of file will be read soon, once; may do nothing. */
void SystemAdviseWillRead(SystemFile file, int64_t offset, int64_t bytes);

/*
 * Asks that a large buffer, filled once and read once, be backed by huge
 * pages where the system has them (the whole 2 MiB pages inside it).
 */
void SystemAdviseHugePages(void *buffer, int64_t bytes);

#endif /* VUPRAW_SYSTEM_H */
