/*
 * yuvRead.cpp --
 *
 *	A YUV frame's region: the plane rows it needs read at once (a plain
 *	file at its offsets, other data held whole), then its bands made RGB
 *	(or grey) rows on every thread into a ring while the calling thread
 *	puts each band as soon as it is made, taking bands itself while it
 *	waits.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "yuvRead.h"
#include "byteSource.h"
#include "yuvColour.h"
#include "../format/errors.h"
#include "../format/yuvLayout.h"
#include "../tonemap/colourMaps.h"

#include <string.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

/* RGB bytes of a band: a few in the caches at once, several a thread. */
constexpr int64_t BAND_BYTES = 192 << 10;

/* Bytes of a plain file's plane rows a thread reads at least. */
constexpr int64_t READ_BLOCK = 256 << 10;

/* Frees the read's buffers when it ends. */
struct YuvBuffers {
    unsigned char *planes = NULL;	/* the region's plane rows, or the
					 * frame held whole */
    unsigned char *ring = NULL;		/* the ring of bands of RGB rows */
    ~YuvBuffers() {
	if (planes != NULL) ckfree((char *) planes);
	if (ring != NULL) ckfree((char *) ring);
    }
};

/* The puts of a region and the conversions that feed them. */
struct YuvPuts {
    Tcl_Interp *interp;
    Tk_PhotoHandle photo;
    const ReadPlan *plan;
    const YuvFrame *frame;
    const YuvTables *tables;
    const ColourPass *colour;	/* the map of a grey Y, or NULL */
    bool luma;			/* the Y alone, as grey */
    int channels;		/* bytes of a pixel put: 1 grey, 3 RGB */
    const unsigned char *planeRow0[3];	/* each plane's first row held */
    int64_t planeRowFirst[3];		/* its row in the plane */
    int64_t there;		/* stored rows from the region's first that
				 * arrived whole */
    int64_t bandRows;		/* stored rows a band */
    int64_t bands;		/* bands of the region */
    int64_t ring;		/* bands the ring holds */
    unsigned char *ringBytes;
    int status = TCL_OK;	/* the caller's outcome (its thread only) */
    std::mutex lock;		/* guards everything below */
    std::condition_variable bandMade;	/* the band the caller waits for */
    std::condition_variable room;	/* bands put: helpers may go on */
    bool callerWaits = false;	/* the caller sleeps on bandMade */
    int helpersWait = 0;	/* helpers sleeping on room */
    int64_t nextBand = 0;	/* the first band not taken */
    int64_t putBand = 0;	/* the band the caller puts next */
    bool abort = false;		/* the caller stopped: take no more */
    std::vector<char> made;	/* per ring slot: its band is made */
};

/* The stored rows of band u. */
int64_t
rowsOf(const YuvPuts *f, int64_t u)
{
    const int64_t rows = f->plan->height - u * f->bandRows;

    return rows < f->bandRows ? rows : f->bandRows;
}

/*
 * makeBand --
 *	Band u's RGB (or grey) rows into its slot of the ring, in the
 *	region's order (bottom-up: its last stored row on top); rows that
 *	did not arrive black. No Tcl.
 */

void
makeBand(const YuvPuts *f, int64_t u)
{
    const ReadPlan *plan = f->plan;
    const YuvFormat *fmt = f->frame->format;
    const int64_t pitch = f->channels * plan->width, rows = rowsOf(f, u);
    unsigned char *slot = f->ringBytes + (u % f->ring) * f->bandRows * pitch;

    for (int64_t i = 0; i < rows; i++) {
	const int64_t r = u * f->bandRows + i;
	const int64_t s = plan->firstStored + r;
	unsigned char *out = slot + (plan->topDown ? i : rows - 1 - i) * pitch;

	if (r >= f->there) {
	    memset(out, 0, (size_t) pitch);
	    continue;
	}
	YuvRow row;

	for (int c = 0; c < (f->luma ? 1 : 3); c++) {
	    const YuvComponent &k = fmt->comp[c];

	    row.row[c] = f->planeRow0[k.plane] + ((s >> fmt->rowShift[k.plane])
		    - f->planeRowFirst[k.plane])
		    * f->frame->planeRowBytes[k.plane] + k.at;
	    row.step[c] = k.step;
	    row.xShift[c] = k.xShift;
	}
	if (!f->luma) {
	    YuvRowToRgb(f->tables, &row, plan->srcX, plan->width, out);
	} else if (f->colour == NULL) {
	    YuvRowToGrey(f->tables, &row, plan->srcX, plan->width, out);
	} else {
	    YuvRowToGrey(f->tables, &row, plan->srcX, plan->width,
		    out + 2 * plan->width);
	    ColourRow(f->colour, out, plan->width, NULL, TYPE_BYTE);
	}
    }
}

/*
 * takeAndMake --
 *	With the lock held: takes the next band when its slot is free, makes
 *	it without the lock and marks it made, waking the caller only when
 *	it sleeps on that band. False when none could be taken.
 */

bool
takeAndMake(YuvPuts *f, std::unique_lock<std::mutex> &hold)
{
    if (f->abort || f->nextBand >= f->bands
	    || f->nextBand >= f->putBand + f->ring) {
	return false;
    }

    const int64_t u = f->nextBand++;

    hold.unlock();
    makeBand(f, u);
    hold.lock();
    f->made[u % f->ring] = 1;
    if (f->callerWaits && u == f->putBand) {
	f->bandMade.notify_one();
    }
    return true;
}

/* Puts band u from its slot at its rows of the region. */
int
putBand(YuvPuts *f, int64_t u)
{
    const ReadPlan *plan = f->plan;
    const int64_t rows = rowsOf(f, u), s0 = u * f->bandRows;
    const int64_t y = plan->topDown ? s0 : plan->height - s0 - rows;
    Tk_PhotoImageBlock block;

    const int n = f->channels;

    block.pixelPtr = f->ringBytes + (u % f->ring) * f->bandRows * n
	    * plan->width;
    block.width = (int) plan->width;
    block.height = (int) rows;
    block.pitch = (int) (n * plan->width);
    block.pixelSize = n;
    block.offset[0] = 0;
    block.offset[1] = n > 1 ? 1 : 0;
    block.offset[2] = n > 1 ? 2 : 0;
    block.offset[3] = 0;
    return PutPhotoBlock(f->interp, f->photo, &block, (int) plan->destX,
	    (int) (plan->destY + y), (int) plan->width, (int) rows, 0);
}

/*
 * puttingPart --
 *	A part of the pass: the caller puts each band in turn, making bands
 *	while its next is not made; a helper makes bands, sleeping while the
 *	ring is full. The caller stops the others at a failed put.
 */

void
puttingPart(void *clientData, int part, int64_t, int64_t)
{
    YuvPuts *f = (YuvPuts *) clientData;
    std::unique_lock<std::mutex> hold(f->lock);

    if (part != 0) {
	while (!f->abort && f->nextBand < f->bands) {
	    if (!takeAndMake(f, hold)) {
		f->helpersWait++;
		f->room.wait(hold);
		f->helpersWait--;
	    }
	}
	return;
    }
    for (int64_t u = 0; u < f->bands && f->status == TCL_OK; u++) {
	while (!f->made[u % f->ring]) {
	    if (!takeAndMake(f, hold)) {
		f->callerWaits = true;
		f->bandMade.wait(hold);
		f->callerWaits = false;
	    }
	}
	hold.unlock();
	f->status = putBand(f, u);
	hold.lock();
	f->made[u % f->ring] = 0;
	f->putBand = u + 1;

	/* Sleeping helpers wake once half the ring is free again (or the
	 * bands left fit), not at every band. */
	const int64_t open = f->putBand + f->ring - f->nextBand;

	if (f->helpersWait > 0 && (2 * open >= f->ring
		|| f->nextBand + open >= f->bands)) {
	    f->room.notify_all();
	}
    }
    f->abort = true;
    if (f->helpersWait > 0) {
	f->room.notify_all();
    }
}

/* Rows of plane p that stored rows s0..s0 + rows - 1 need: the first and
 * how many. */
void
planeRowsOf(const YuvFrame *frame, int p, int64_t s0, int64_t rows,
	int64_t *first, int64_t *count)
{
    const int shift = frame->format->rowShift[p];

    *first = s0 >> shift;
    *count = ((s0 + rows - 1) >> shift) - *first + 1;
}

/* A plain file's plane rows read at their offsets on every thread: plane
 * p's count[p] bytes at offset from[p] into dest + at[p], blocks of
 * READ_BLOCK bytes of them a part. */
struct PlaneReads {
    ByteSource *source;
    unsigned char *dest;
    int planes;
    int64_t from[3], count[3], at[3];
    int64_t total;		/* the bytes of all planes */
    struct Piece {
	int64_t want = 0, got = 0;	/* bytes asked for, arrived */
	int error = 0;		/* errno code of a failed read */
    };
    std::vector<Piece> pieces;	/* per part, then plane */
};

/* A part's blocks read, a piece per plane they touch. No Tcl. */
void
readPart(void *clientData, int part, int64_t begin, int64_t end)
{
    PlaneReads *r = (PlaneReads *) clientData;
    const int64_t lo = begin * READ_BLOCK;
    const int64_t hi = end * READ_BLOCK < r->total ? end * READ_BLOCK
	    : r->total;

    for (int p = 0; p < r->planes; p++) {
	const int64_t s = lo > r->at[p] ? lo : r->at[p];
	const int64_t e = hi < r->at[p] + r->count[p] ? hi
		: r->at[p] + r->count[p];
	PlaneReads::Piece &piece = r->pieces[3 * part + p];

	if (s < e) {
	    piece.want = e - s;
	    piece.got = ReadSourceBytes(r->source, r->from[p] + s - r->at[p],
		    e - s, r->dest + s, &piece.error);
	}
    }
}

/*
 * readPlanes --
 *	Reads the planes' rows on the workers; got[p] the bytes of plane p
 *	that arrived in a run from its first, error the errno code of a read
 *	that failed within them (0 none).
 */

void
readPlanes(PlaneReads *r, Workers *workers, int64_t got[3], int *error)
{
    /* A piece per plane for every part a pass may have. */
    r->pieces.assign((size_t) (3 * MAX_THREADS), PlaneReads::Piece());

    const int parts = RunParts(workers, (r->total + READ_BLOCK - 1)
	    / READ_BLOCK, readPart, r);

    *error = 0;
    for (int p = 0; p < r->planes; p++) {
	got[p] = 0;
	for (int k = 0; k < parts && *error == 0; k++) {
	    const PlaneReads::Piece &piece = r->pieces[3 * k + p];

	    got[p] += piece.got;
	    *error = piece.error;
	    if (piece.got < piece.want) {
		break;
	    }
	}
    }
}

/*
 * holdPlanes --
 *	The plane rows the region needs (of the Y plane alone for a grey
 *	read), in memory: read at their offsets from a plain file on the
 *	workers, or the frame read forward whole from other data; f->there
 *	the region's rows
 *	all of whose plane rows arrived. TCL_OK, or TCL_ERROR with the
 *	message of a failed read or of memory.
 */

int
holdPlanes(Tcl_Interp *interp, const char *name, ByteSource *source,
	Workers *workers, YuvPuts *f, YuvBuffers *buf)
{
    const ReadPlan *plan = f->plan;
    const YuvFrame *frame = f->frame;
    const int planes = f->luma ? frame->format->comp[0].plane + 1
	    : frame->format->planes;
    int64_t first[3] = {0, 0, 0}, count[3] = {0, 0, 0}, want = 0;
    int error = 0;

    for (int p = 0; p < planes; p++) {
	planeRowsOf(frame, p, plan->firstStored, plan->height, &first[p],
		&count[p]);
	want += count[p] * frame->planeRowBytes[p];
    }
    if (!source->positional) {
	const int64_t left = SourceBytesLeft(source);

	want = left >= 0 && left < frame->bytes ? left : frame->bytes;
    }
    buf->planes = want > VUP_ALLOC_MAX ? NULL
	    : (unsigned char *) attemptckalloc((size_t) (want > 0 ? want : 1));
    if (buf->planes == NULL) {
	return rowMemoryError(interp);
    }

    int64_t held = 0, readEnd = -1, planeGot[3] = {0, 0, 0};
    PlaneReads reads;

    reads.source = source;
    reads.dest = buf->planes;
    reads.planes = planes;
    reads.total = 0;
    for (int p = 0; p < planes; p++) {
	reads.from[p] = frame->planeAt[p] + first[p] * frame->planeRowBytes[p];
	reads.count[p] = count[p] * frame->planeRowBytes[p];
	reads.at[p] = reads.total;
	reads.total += reads.count[p];
    }
    if (source->positional) {
	readPlanes(&reads, workers, planeGot, &error);
    } else {
	held = ReadSourceBytes(source, 0, want, buf->planes, &error);
    }
    if (error != 0) {
	return ReadError(interp, name, error);
    }
    f->there = plan->height;
    for (int p = 0; p < planes; p++) {
	const int64_t rb = frame->planeRowBytes[p];
	const int64_t from = reads.from[p];
	int64_t got;

	f->planeRowFirst[p] = first[p];
	if (source->positional) {
	    got = planeGot[p];
	    readEnd = got > 0 ? source->start + from + got : readEnd;
	    f->planeRow0[p] = buf->planes + reads.at[p];
	} else {
	    got = held > from ? held - from : 0;
	    got = got < count[p] * rb ? got : count[p] * rb;
	    f->planeRow0[p] = buf->planes + (from < held ? from : 0);
	}

	/* Plane rows that arrived cover the stored rows beside theirs. */
	const int64_t whole = rb > 0 ? got / rb : count[p];
	int64_t there = whole >= count[p] ? plan->height
		: ((first[p] + whole) << frame->format->rowShift[p])
		- plan->firstStored;

	there = there < 0 ? 0 : there;
	f->there = there < f->there ? there : f->there;
    }
    if (source->positional && readEnd >= 0) {
	SeekHandle(source->handle, readEnd, SEEK_SET);
    }
    return TCL_OK;
}

} // namespace

int
PutYuvRegion(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const FormatOpts *opts, const Settings *settings,
	Workers *workers, Tk_PhotoHandle photo)
{
    const YuvFrame frame = YuvFrameOf(opts->yuv, plan->img.width,
	    plan->img.height);
    const bool coloured = opts->yuvLuma && opts->lut != LUT_GREY;
    const int channels = opts->yuvLuma && !coloured ? 1 : 3;
    const int64_t pitch = channels * plan->width;
    const int threads = workers != NULL ? workers->threads : 1;
    YuvBuffers buf;
    YuvTables tables;
    ColourPass colour;
    ByteSource source = OpenByteSource(handle, plan->skip,
	    settings->positional);
    YuvPuts f;

    FillYuvTables(opts->yuvMatrix, opts->yuvRange, frame.format->sample,
	    &tables);
    if (coloured) {
	FillColourPass(opts->lut, NULL, TYPE_BYTE, &colour);
    }
    f.interp = interp;
    f.photo = photo;
    f.plan = plan;
    f.frame = &frame;
    f.tables = &tables;
    f.colour = coloured ? &colour : NULL;
    f.luma = opts->yuvLuma;
    f.channels = channels;
    if (ExpandPhoto(interp, photo, (int) (plan->destX + plan->width),
	    (int) (plan->destY + plan->height)) == TCL_ERROR
	    || holdPlanes(interp, name, &source, workers, &f, &buf) != TCL_OK) {
	return TCL_ERROR;
    }

    int64_t band = BAND_BYTES / pitch;

    band = band < 1 ? 1 : band;
    f.bandRows = band < plan->height ? band : plan->height;
    f.bands = (plan->height + f.bandRows - 1) / f.bandRows;
    f.ring = 2 * (int64_t) threads + 2;
    f.ring = f.ring < f.bands ? f.ring : f.bands;
    buf.ring = f.ring * f.bandRows * pitch > VUP_ALLOC_MAX ? NULL
	    : (unsigned char *) attemptckalloc((size_t) (f.ring * f.bandRows
	    * pitch));
    if (buf.ring == NULL) {
	return rowMemoryError(interp);
    }
    f.ringBytes = buf.ring;
    f.made.assign((size_t) f.ring, 0);
    RunParts(workers, threads, puttingPart, &f);
    return f.status;
}
