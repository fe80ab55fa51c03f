/*
 * fuzzRead.cpp --
 *
 *	libFuzzer entry: one input is a read scenario. Its first bytes choose
 *	the data source (channel or string data, with or without the match
 *	that Tk runs first), the format options, the region and which photo
 *	operation fails, and whether the read streams (in which chunks, and
 *	whether the channel's file changes between its two passes); the rest
 *	is the data. Each scenario runs twice, with fresh memory filled with
 *	0x00 and with 0xFF: a difference in what reaches the photo or the
 *	interpreter result means bytes nobody wrote were shown. A streamed
 *	read of data that do not change runs once more holding the raster:
 *	the photo and the result must be the same. Inputs that begin with
 *	COMMAND_TAG are scenarios of the package's commands instead.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "allocHooks.h"
#include "fuzzInput.h"
#include "memChannel.h"
#include "testOps.h"
#include "format/formatOpts.h"
#include "format/header.h"
#include "binding/baseCalls.h"
#include "entry/photoProcs.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>

Tcl_Interp *createFuzzInterp();

namespace {

Tcl_Interp *interp = NULL;

/* VUPRAW_FUZZ_TRACE set: one line per input on what the read did. */
bool trace = false;

/* Region values for the "large" region mode. */
const int bigValues[] = {
    0, 1, 2, 3, 127, 128, 129, 65535, 65536, 1 << 30, 0x7FFFFFFE,
    0x7FFFFFFF
};

/* Chunk sizes of a streamed scenario (0: the library's own). */
const int chunkChoices[] = {0, 1, 5, 64, 700, 4096, 65536, 1 << 20};

/* One scenario, decoded once and run twice (three times, streamed). */
struct Scenario {
    int source;			/* 0 channel, 1 string data */
    bool readAlways;		/* read even when the match refuses */
    int regionMode;		/* 0 whole, 1 inside, 2 small, 3 large */
    bool byteArray;		/* string data as a byte array; for a
				 * channel: its size is not told */
    int piece;			/* channel delivers at most this (0: all) */
    int failPut, failExpand;
    Tcl_Obj *format;
    uint16_t region[6];
    bool stream;		/* the format byte's 0x40: reads stream */
    int chunkBytes;		/* their chunk size, 0 the default */
    int changeAt;		/* the channel's file changes at the read's
				 * changeAt-th SEEK_SET (0: never) */
    size_t keep;		/* bytes the changed file keeps */
    unsigned char flip;		/* XOR on the changed file's bytes */
    const uint8_t *data;
    size_t size;
};

/*
 * streamSettings --
 *	The environment of a run: the library's own thresholds, every read
 *	streamed (with the scenario's chunks), or none.
 */

enum { STREAM_DEFAULT, STREAM_ALL, STREAM_NEVER };

void
streamSettings(const Scenario &s, int mode)
{
    unsetenv("VUPRAW_STREAM_CHUNK_BYTES");
    if (mode == STREAM_DEFAULT) {
	unsetenv("VUPRAW_STREAM_MIN_BYTES");
	return;
    }
    setenv("VUPRAW_STREAM_MIN_BYTES", mode == STREAM_ALL ? "0"
	    : "999999999999999", 1);
    if (mode == STREAM_ALL && s.chunkBytes > 0) {
	setenv("VUPRAW_STREAM_CHUNK_BYTES",
		std::to_string(s.chunkBytes).c_str(), 1);
    }
}

int
clampRegion(int64_t v)
{
    return v < 0 ? 0 : v > 0x7FFFFFFF ? 0x7FFFFFFF : (int) v;
}

/*
 * regionOf --
 *	The six integers Tk would pass for an image of W x H: the whole
 *	image, a -from rectangle inside it with a -to place, or values
 *	that ignore the image.
 */

void
regionOf(const Scenario &s, int W, int H, int r[6])
{
    const uint16_t *v = s.region;

    switch (s.regionMode) {
    case 0:
	r[0] = r[1] = r[4] = r[5] = 0;
	r[2] = W;
	r[3] = H;
	break;
    case 1:
	r[4] = v[0] % W;
	r[5] = v[1] % H;
	r[2] = 1 + v[2] % (W - r[4]);
	r[3] = 1 + v[3] % (H - r[5]);
	r[0] = v[4] % 64;
	r[1] = v[5] % 64;
	break;
    case 2:
	for (int i = 0; i < 6; i++) {
	    r[i] = v[i] & 0x3FF;
	}
	break;
    default:
	for (int i = 0; i < 6; i++) {
	    r[i] = clampRegion(bigValues[v[i] % (sizeof(bigValues) / sizeof(int))]);
	}
	break;
    }
}

/* What a run showed: everything, and the photo and result alone. */
struct Seen {
    uint64_t all;		/* puts in order, result, status, size */
    uint64_t picture;		/* the photo as left, result, status */
};

/*
 * readAndCheck --
 *	The read after the match (answer, with the size W x H it gave): of
 *	chan or data, into photo, over the scenario's region; checks the
 *	read's contract and, after a read that succeeded, that every pixel
 *	of the region clipped to the image was put once. Returns the read's
 *	status.
 */

int
readAndCheck(const Scenario &s, Tcl_Channel chan, Tcl_Obj *data, int answer,
	int W, int H, TestPhoto *photo)
{
    int r[6];

    /* Tk raises a size below 1 to 1 before it reads. */
    regionOf(s, W < 1 ? 1 : W, H < 1 ? 1 : H, r);
    if (chan != NULL) {
	Tcl_Seek(chan, 0, SEEK_SET);	/* as Tk does */

	/* The file changes once the read is under way: the region it
	 * covers is still the one the header gave. */
	if (s.changeAt > 0) {
	    changeMemChannel(chan, s.changeAt, s.keep, s.flip);
	}
    }

    int status = s.source == 0
	    ? ChnRead(interp, chan, "fuzz", s.format, (Tk_PhotoHandle) photo,
		    r[0], r[1], r[2], r[3], r[4], r[5])
	    : ObjRead(interp, data, s.format, (Tk_PhotoHandle) photo,
		    r[0], r[1], r[2], r[3], r[4], r[5]);

    if (status != TCL_OK && status != TCL_ERROR) {
	contractFailure("read returned neither TCL_OK nor TCL_ERROR");
    }
    if (status == TCL_ERROR && *Tcl_GetStringResult(interp) == '\0') {
	contractFailure("read failed without a message");
    }
    if (status == TCL_OK) {
	int64_t iw = answer ? W : 0, ih = answer ? H : 0;
	int64_t w = (int64_t) r[4] + r[2] > iw ? iw - r[4] : r[2];
	int64_t h = (int64_t) r[5] + r[3] > ih ? ih - r[5] : r[3];

	if (r[4] >= iw || r[5] >= ih) {
	    w = h = 0;
	}
	checkCoverage(photo, r[0], r[1], w, h);
    }
    return status;
}

/*
 * runOnce --
 *	Match and read as Tk does (streaming as mode says), checking what
 *	the library promises. Returns digests of what the script could see.
 */

Seen
runOnce(const Scenario &s, unsigned char fill, int mode)
{
    static const char SENTINEL[] = "result before the match";
    Tcl_Channel chan = NULL;
    TestPhoto photo = {0, 0, 1 << 18, s.failPut, s.failExpand, 0, 0,
	    1469598103934665603ull, {}, {}};
    Tcl_Obj *data = NULL;
    int W = -7, H = -7, answer;

    setAllocFill(fill);
    streamSettings(s, mode);
    setReadPiece(s.piece);
    setSizeKnown(!(s.source == 0 && s.byteArray));
    Tcl_SetObjResult(interp, Tcl_NewStringObj(SENTINEL, -1));
    if (s.source == 0) {
	chan = openMemChannel(s.data, s.size);
	answer = ChnMatch(chan, "fuzz", s.format, &W, &H, interp);
    } else {
	data = s.byteArray ? Tcl_NewByteArrayObj(s.data, (int) s.size)
		: Tcl_NewStringObj((const char *) s.data, (int) s.size);
	Tcl_IncrRefCount(data);
	answer = ObjMatch(data, s.format, &W, &H, interp);
    }
    if (answer != 0 && answer != 1) {
	contractFailure("match answered neither 0 nor 1");
    }
    if (answer == 0 && strcmp(Tcl_GetStringResult(interp), SENTINEL) != 0) {
	contractFailure("a refusing match changed the interpreter result");
    }

    int status = answer || s.readAlways
	    ? readAndCheck(s, chan, data, answer, W, H, &photo) : TCL_OK;

    const char *result = Tcl_GetStringResult(interp);

    if (trace && fill == 0) {
	fprintf(stderr, "match %d, read %d, photo %lldx%lld, %d puts: %s\n",
		answer, status, (long long) photo.width,
		(long long) photo.height, photo.puts, result);
    }
    uint64_t h = digestBytes(photo.digest, result, strlen(result));
    int32_t tail[4] = {answer, status, (int32_t) photo.width,
	    (int32_t) photo.height};
    Seen seen;

    h = digestBytes(h, tail, sizeof(tail));
    seen.all = h;
    seen.picture = digestBytes(digestBytes(pictureDigest(&photo), result,
	    strlen(result)), tail, sizeof(tail));
    Tcl_ResetResult(interp);
    if (data != NULL) {
	Tcl_DecrRefCount(data);
    }
    if (chan != NULL) {
	Tcl_Close(NULL, chan);
    }
    return seen;
}

} // namespace

extern "C" int
LLVMFuzzerInitialize(int *, char ***)
{
    interp = createFuzzInterp();
    if (Tcl_InitStubs(interp, "8.6-", 0) == NULL) {
	contractFailure("Tcl stubs not bound");
    }
    trace = getenv("VUPRAW_FUZZ_TRACE") != NULL;
    hookTclAlloc();
    installTestOps();

    /* The reports and statistics lines are not looked at. */
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
	dup2(null, 1);
	close(null);
    }
    return 0;
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    Input in = {bytes, size};

    if (size >= COMMAND_TAG_BYTES
	    && memcmp(bytes, COMMAND_TAG, COMMAND_TAG_BYTES) == 0) {
	in.p += COMMAND_TAG_BYTES;
	in.n -= COMMAND_TAG_BYTES;
	commandScenario(interp, in);
	return 0;
    }

    Scenario s;
    uint8_t flags = in.byte();
    uint8_t failures = in.byte();

    s.source = flags & 1;
    s.readAlways = (flags & 2) != 0;
    s.regionMode = (flags >> 2) & 3;
    s.byteArray = (flags & 0x10) != 0;
    s.piece = (flags & 0x20) ? 1 + (failures >> 4) : 0;
    s.failPut = (flags & 0x40) ? 1 + (failures & 0x0F) : 0;
    s.failExpand = (flags & 0x80) ? 1 : 0;
    s.stream = in.n > 0 && (in.p[0] & 0x40) != 0;
    s.format = formatObj(in);
    for (uint16_t &v : s.region) {
	v = in.u16();
    }

    /* A streamed scenario: chunks, and a change of the channel's file. */
    uint8_t streamBits = s.stream ? in.byte() : 0;
    uint8_t keepBits = s.stream ? in.byte() : 0;

    s.chunkBytes = chunkChoices[streamBits & 7];
    s.changeAt = s.source == 0 ? (streamBits >> 3) & 3 : 0;
    s.flip = (streamBits & 0x20) ? 0x5A : 0;
    s.data = in.p;
    s.size = in.n;
    s.keep = s.size * keepBits / 255;

    const int mode = s.stream ? STREAM_ALL : STREAM_DEFAULT;
    Seen zeroFill = runOnce(s, 0x00, mode);
    Seen oneFill = runOnce(s, 0xFF, mode);

    if (zeroFill.all != oneFill.all) {
	Tcl_DecrRefCount(s.format);
	contractFailure("output depends on memory the read never wrote");
    }

    /* Puts and short reads come in other sizes held: only a clean read of
     * unchanging data must look the same. */
    if (s.stream && s.changeAt == 0 && s.piece == 0 && s.failPut == 0
	    && s.failExpand == 0
	    && runOnce(s, 0x00, STREAM_NEVER).picture != zeroFill.picture) {
	Tcl_DecrRefCount(s.format);
	contractFailure("a streamed read differs from the held one");
    }
    Tcl_DecrRefCount(s.format);
    return 0;
}
