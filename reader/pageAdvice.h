/*
 * pageAdvice.h --
 *
 *	Large buffers that are filled once and read once (the raster of a
 *	read) fault in far fewer pages when the system backs them with huge
 *	pages: on Linux the whole 2 MiB pages inside such a buffer are
 *	advised so. Elsewhere, and when refused, nothing changes.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_PAGEADVICE_H
#define VUPRAW_PAGEADVICE_H

#include <stdint.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

inline void
adviseHugePages(void *buffer, int64_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t huge = (uintptr_t) 2 << 20;
    uintptr_t start = ((uintptr_t) buffer + huge - 1) & ~(huge - 1);
    uintptr_t end = ((uintptr_t) buffer + (uintptr_t) bytes) & ~(huge - 1);

    if (buffer != NULL && bytes > 0 && end > start) {
	madvise((void *) start, end - start, MADV_HUGEPAGE);
    }
#else
    (void) buffer;
    (void) bytes;
#endif
}

#endif /* VUPRAW_PAGEADVICE_H */
