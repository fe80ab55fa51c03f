/*
 * systemCheck.cpp --
 *
 *	Checks platform/system.h against the system itself, without a test
 *	framework, so that it runs wherever the library builds (Windows under
 *	Wine included): positional reads at every kind of offset, past 4 GiB
 *	and from several threads at once, the processor count under an
 *	affinity, and the advice calls on odd arguments.
 *
 *	vupraw_system_check DIRECTORY    (a scratch directory; exits 1 on a failure)
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "platform/system.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

int failures = 0;

#define CHECK(cond)							\
    do {								\
	if (!(cond)) {							\
	    fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__,	\
		    #cond);						\
	    failures++;							\
	}								\
    } while (0)

/* The byte at offset of the test pattern. */
unsigned char
patternByte(int64_t offset)
{
    return (unsigned char) ((offset * 7 + (offset >> 8)) & 0xff);
}

#if defined(_WIN32)

SystemFile
openFile(const std::string &path, bool write, bool overlapped = false)
{
    HANDLE h = CreateFileA(path.c_str(), write ? GENERIC_READ | GENERIC_WRITE
	    : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
	    write ? CREATE_ALWAYS : OPEN_EXISTING,
	    overlapped ? FILE_FLAG_OVERLAPPED : FILE_ATTRIBUTE_NORMAL, NULL);
    return h == INVALID_HANDLE_VALUE ? -1 : (SystemFile) h;
}

/* Writes bytes at offset; a file so written past its end is sparse where
 * the file system allows it. */
bool
writeAt(SystemFile f, int64_t offset, const void *bytes, size_t n)
{
    DWORD ignored;
    LARGE_INTEGER at;
    DWORD wrote = 0;

    DeviceIoControl((HANDLE) f, FSCTL_SET_SPARSE, NULL, 0, NULL, 0, &ignored, NULL);
    at.QuadPart = offset;
    return SetFilePointerEx((HANDLE) f, at, NULL, FILE_BEGIN)
	    && WriteFile((HANDLE) f, bytes, (DWORD) n, &wrote, NULL) && wrote == n;
}

void
closeFile(SystemFile f)
{
    CloseHandle((HANDLE) f);
}

/* A handle no read can use. */
SystemFile
badFile()
{
    return 0;
}

#else

SystemFile
openFile(const std::string &path, bool write, bool = false)
{
    return open(path.c_str(), write ? O_RDWR | O_CREAT | O_TRUNC : O_RDONLY, 0644);
}

bool
writeAt(SystemFile f, int64_t offset, const void *bytes, size_t n)
{
    return pwrite((int) f, bytes, n, (off_t) offset) == (ssize_t) n;
}

void
closeFile(SystemFile f)
{
    close((int) f);
}

SystemFile
badFile()
{
    return -1;
}

#endif

/* Reads of a 100000-byte file at offsets in it, across and past its end. */
void
checkReads(const std::string &dir, bool overlapped)
{
    const int64_t size = 100000;
    std::string path = dir + "/readAt.bin";
    std::vector<unsigned char> data(size);

    for (int64_t i = 0; i < size; i++) {
	data[i] = patternByte(i);
    }
    SystemFile w = openFile(path, true);
    CHECK(w != -1 && writeAt(w, 0, data.data(), data.size()));
    closeFile(w);

    SystemFile f = openFile(path, false, overlapped);
    CHECK(f != -1);
    struct Case { int64_t offset, bytes, want; } cases[] = {
	{0, size, size}, {1, 10, 10}, {4095, 8193, 8193}, {size - 5, 100, 5},
	{size, 10, 0}, {size + 12345, 10, 0}, {777, 0, 0},
    };
    for (const Case &c : cases) {
	std::vector<unsigned char> got(c.bytes + 1, 0xee);
	int error = 0;
	int64_t n = SystemReadAt(f, got.data(), c.bytes, c.offset, &error);

	CHECK(n == c.want);
	CHECK(n < 0 || memcmp(got.data(), data.data() + (n > 0 ? c.offset : 0), n) == 0);
	CHECK(got[c.bytes] == 0xee);
    }

    /* Several threads at once on the one file: each its own offsets. */
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; t++) {
	threads.emplace_back([&, t]() {
	    unsigned char buf[1000];
	    for (int i = 0; i < 200; i++) {
		int64_t at = (t * 9973 + i * 487) % (size - sizeof(buf));
		int error = 0;
		if (SystemReadAt(f, buf, sizeof(buf), at, &error) != (int64_t) sizeof(buf)
			|| memcmp(buf, data.data() + at, sizeof(buf)) != 0) {
		    wrong[t]++;
		}
	    }
	});
    }
    for (std::thread &t : threads) {
	t.join();
    }
    for (int t = 0; t < 8; t++) {
	CHECK(wrong[t] == 0);
    }
    closeFile(f);
}

/* An offset beyond 32 bits reaches the bytes there. */
void
checkFarOffset(const std::string &dir)
{
    const int64_t beyond = ((int64_t) 5 << 30) + 3;
    const char tail[] = "past four GiB";
    std::string path = dir + "/far.bin";
    SystemFile w = openFile(path, true);

    CHECK(w != -1 && writeAt(w, beyond, tail, sizeof(tail)));
    closeFile(w);
    SystemFile f = openFile(path, false);
    char got[64] = {0};
    int error = 0;

    CHECK(SystemReadAt(f, got, sizeof(got), beyond, &error) == (int64_t) sizeof(tail));
    CHECK(memcmp(got, tail, sizeof(tail)) == 0);
    CHECK(SystemReadAt(f, got, 4, beyond - 4, &error) == 4 && memcmp(got, "\0\0\0\0", 4) == 0);
    closeFile(f);
    remove(path.c_str());
}

void
checkErrors()
{
    char buf[16];
    int error = 0;

    CHECK(SystemReadAt(badFile(), buf, sizeof(buf), 0, &error) == -1);
    CHECK(error == EBADF);
}

void
checkProcessors()
{
    int all = SystemProcessors();

    CHECK(all >= 1);
#if defined(_WIN32)
    DWORD_PTR process = 0, system = 0;

    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && all >= 2) {
	DWORD_PTR one = process & (~process + 1);

	CHECK(SetProcessAffinityMask(GetCurrentProcess(), one));
	CHECK(SystemProcessors() == 1);
	SetProcessAffinityMask(GetCurrentProcess(), process);
	CHECK(SystemProcessors() == all);
    }
#endif
}

/* Advice may do nothing, but never harm: odd arguments included. */
void
checkAdvice(const std::string &dir)
{
    std::vector<unsigned char> big((size_t) 9 << 20, 1);

    SystemAdviseHugePages(big.data(), (int64_t) big.size());
    SystemAdviseHugePages(big.data() + 1, 100);
    SystemAdviseHugePages(NULL, 0);
    SystemAdviseHugePages(big.data(), -1);
    CHECK(big[big.size() - 1] == 1);

    SystemFile f = openFile(dir + "/readAt.bin", false);
    SystemAdviseWillRead(f, 0, 1 << 20);
    SystemAdviseWillRead(f, -1, -1);
    closeFile(f);
    SystemAdviseWillRead(badFile(), 0, 10);
    (void) SystemHasAvx2();
}

} // namespace

int
main(int argc, char **argv)
{
    if (argc != 2) {
	fprintf(stderr, "usage: %s SCRATCH-DIRECTORY\n", argv[0]);
	return 2;
    }
    std::string dir = argv[1];

    checkReads(dir, false);
#if defined(_WIN32)
    checkReads(dir, true);
#endif
    checkFarOffset(dir);
    checkErrors();
    checkProcessors();
    checkAdvice(dir);
    remove((dir + "/readAt.bin").c_str());
    printf("%s: %s (%d processors, AVX2 %s)\n", argv[0], failures ? "FAILED" : "all passed",
	    SystemProcessors(), SystemHasAvx2() ? "yes" : "no");
    return failures ? 1 : 0;
}
