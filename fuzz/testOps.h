/*
 * testOps.h --
 *
 *	The base package's table as the fuzz harness sees it: byte streams
 *	over channels and memory, and a photo that only records its size, checking every
 *	block it is handed against that size and the block's own buffer. No
 *	Tk and no display are needed.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_FUZZ_TESTOPS_H
#define VUPRAW_FUZZ_TESTOPS_H

#include "vupbase/tkvupBase.h"

#include <stddef.h>
#include <stdint.h>
#include <vector>

/* Where one put went. */
struct PutRect {
    int x, y, width, height;
};

/*
 * A photo: the size ExpandPhoto gave it. Larger sizes than maxPixels are
 * refused with Tk's message, as Tk refuses a photo it has no memory for.
 * failPut and failExpand make the n-th call (from 1) fail the same way.
 */
struct TestPhoto {
    int64_t width, height;
    int64_t maxPixels;
    int failPut, failExpand;
    int puts, expands;
    uint64_t digest;		/* of every put: place, size, pixel bytes */
    std::vector<PutRect> placed;	/* every successful put */
    std::vector<uint32_t> picture;	/* the pixels as the puts left them,
				 * width x height, RGBA */
};

/* A digest of the photo as the puts left it (not of how they came). */
uint64_t pictureDigest(const TestPhoto *photo);

/* Points tkvupStubsPtr at the test table. */
void installTestOps();

/* Channel reads deliver at most this many bytes per ReadBytes (0: all). */
void setReadPiece(int piece);

/* Whether BytesLeft tells the rest of a channel (else -1, as for a pipe). */
void setSizeKnown(bool known);

/* Reports a broken promise of the library and aborts. */
[[noreturn]] void contractFailure(const char *what);

/*
 * Checks that the puts cover the rectangle (x, y, width, height) exactly,
 * each row once; an empty rectangle wants no put at all.
 */
void checkCoverage(const TestPhoto *photo, int64_t x, int64_t y,
	int64_t width, int64_t height);

/* FNV-1a over bytes, continuing from h. */
uint64_t digestBytes(uint64_t h, const void *bytes, size_t count);

#endif
