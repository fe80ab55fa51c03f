/*
 * system.cpp --
 *
 *	The POSIX and Windows branches of system.h.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "system.h"

#include <errno.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#endif
#endif

bool
SystemHasAvx2()
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    /* libgcc fills the table in a constructor; a DLL loaded late or a
     * static libgcc may run this first, and a second init costs nothing. */
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

#if !defined(_WIN32)

int
SystemProcessors()
{
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    int cpus = 0;

#if defined(__linux__)
    cpu_set_t set;

    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
	cpus = CPU_COUNT(&set);
    }
#endif
    if (cpus <= 0 || (online > 0 && cpus > online)) {
	cpus = online > 0 ? (int) online : 1;
    }
    return cpus;
}

int64_t
SystemReadAt(SystemFile file, void *buffer, int64_t bytes, int64_t offset,
	int *error)
{
    char *at = (char *) buffer;
    int64_t done = 0;

    while (done < bytes) {
	/* One call reads at most 1 GiB: some systems refuse more. */
	int64_t want = bytes - done < ((int64_t) 1 << 30)
		? bytes - done : ((int64_t) 1 << 30);
	ssize_t got = pread((int) file, at + done, (size_t) want,
		(off_t) (offset + done));

	if (got < 0) {
	    if (errno == EINTR) {
		continue;
	    }
	    *error = errno;
	    return -1;
	}
	if (got == 0) {
	    break;
	}
	done += got;
    }
    return done;
}

void
SystemAdviseWillRead(SystemFile file, int64_t offset, int64_t bytes)
{
#if defined(POSIX_FADV_WILLNEED)
    posix_fadvise((int) file, (off_t) offset, (off_t) bytes,
	    POSIX_FADV_WILLNEED);
#else
    (void) file;
    (void) offset;
    (void) bytes;
#endif
}

void
SystemAdviseHugePages(void *buffer, int64_t bytes)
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

#else /* _WIN32 */

int
SystemProcessors()
{
    DWORD_PTR process = 0, system = 0;
    int cpus = 0;

    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
	for (; process != 0; process &= process - 1) {
	    cpus++;
	}
    }
    if (cpus <= 0) {
	SYSTEM_INFO info;

	GetSystemInfo(&info);
	cpus = info.dwNumberOfProcessors > 0 ? (int) info.dwNumberOfProcessors : 1;
    }
    return cpus;
}

namespace {

/* The errno code closest to a Windows error of a read. */
int
errnoOfWindowsError(DWORD code)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
	return EACCES;
    case ERROR_INVALID_HANDLE:
	return EBADF;
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
	return EINVAL;
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_VIOLATION:
	return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
	return ENOMEM;
    default:
	return EIO;
    }
}

} /* namespace */

int64_t
SystemReadAt(SystemFile file, void *buffer, int64_t bytes, int64_t offset,
	int *error)
{
    HANDLE handle = (HANDLE) file;
    char *at = (char *) buffer;
    int64_t done = 0;
    /* Only a handle opened for overlapped I/O waits on it; every read of
     * this call has it, so that reads of other threads are not waited for. */
    HANDLE event = CreateEventW(NULL, TRUE, FALSE, NULL);

    if (event == NULL) {
	*error = errnoOfWindowsError(GetLastError());
	return -1;
    }
    while (done < bytes) {
	int64_t want = bytes - done < ((int64_t) 1 << 30)
		? bytes - done : ((int64_t) 1 << 30);
	OVERLAPPED where = {};
	DWORD got = 0;
	uint64_t place = (uint64_t) (offset + done);
	BOOL ok;

	where.Offset = (DWORD) (place & 0xffffffffu);
	where.OffsetHigh = (DWORD) (place >> 32);
	where.hEvent = event;
	ok = ReadFile(handle, at + done, (DWORD) want, &got, &where);
	if (!ok && GetLastError() == ERROR_IO_PENDING) {
	    ok = GetOverlappedResult(handle, &where, &got, TRUE);
	}
	if (!ok) {
	    DWORD code = GetLastError();

	    if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) {
		break;
	    }
	    CloseHandle(event);
	    *error = errnoOfWindowsError(code);
	    return -1;
	}
	if (got == 0) {
	    break;
	}
	done += got;
    }
    CloseHandle(event);
    return done;
}

void
SystemAdviseWillRead(SystemFile, int64_t, int64_t)
{
}

void
SystemAdviseHugePages(void *, int64_t)
{
}

#endif /* _WIN32 */
