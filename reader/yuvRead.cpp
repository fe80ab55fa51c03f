/*
 * yuvRead.cpp --
 *
 *	A YUV frame's region read by bands of stored rows: each plane's rows
 *	that the band's pixel rows need, then the rows converted on the
 *	workers and put by the calling thread.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "yuvRead.h"
#include "byteSource.h"
#include "yuvColour.h"
#include "../format/errors.h"
#include "../format/yuvLayout.h"

#include <string.h>

namespace {

/* RGB bytes of a band: about this many, whole pairs of rows. */
constexpr int64_t BAND_BYTES = 1 << 20;

/* Frees the read's buffers when it ends. */
struct YuvBuffers {
    unsigned char *frame = NULL;	/* the frame held whole, or NULL */
    unsigned char *planes = NULL;	/* a band's plane rows */
    unsigned char *rgb = NULL;		/* a band's RGB rows */
    ~YuvBuffers() {
	if (frame != NULL) ckfree((char *) frame);
	if (planes != NULL) ckfree((char *) planes);
	if (rgb != NULL) ckfree((char *) rgb);
    }
};

/* One band's conversion, as the workers see it. */
struct YuvBand {
    const ReadPlan *plan;
    const YuvFrame *frame;
    const YuvTables *tables;
    const unsigned char *planeRow0[3];	/* each plane's first row read */
    int64_t planeRowFirst[3];		/* its row in the plane */
    int64_t s0, rows;			/* the band's stored rows */
    int64_t there;			/* rows of them that arrived whole */
    unsigned char *rgb;			/* the band's rows, region order */
};

/* Converts the band's stored rows first..end - 1 (a part). */
void
convertPart(void *clientData, int, int64_t first, int64_t end)
{
    const YuvBand *b = (const YuvBand *) clientData;
    const ReadPlan *plan = b->plan;
    const YuvFormat *fmt = b->frame->format;
    const int64_t pitch = 3 * plan->width;

    for (int64_t i = first; i < end; i++) {
	const int64_t s = b->s0 + i;
	unsigned char *out = b->rgb + (plan->topDown ? i : b->rows - 1 - i)
		* pitch;

	if (i >= b->there) {
	    memset(out, 0, (size_t) pitch);
	    continue;
	}
	YuvRow row;

	for (int c = 0; c < 3; c++) {
	    const YuvComponent &k = fmt->comp[c];
	    const int64_t r = (s >> fmt->rowShift[k.plane])
		    - b->planeRowFirst[k.plane];

	    row.row[c] = b->planeRow0[k.plane] + r
		    * b->frame->planeRowBytes[k.plane] + k.at;
	    row.step[c] = k.step;
	    row.xShift[c] = k.xShift;
	}
	YuvRowToRgb(b->tables, &row, plan->srcX, plan->width, out);
    }
}

/* Rows the band needs of plane p: the first and how many. */
void
planeRowsOf(const YuvFrame *frame, int p, int64_t s0, int64_t rows,
	int64_t *first, int64_t *count)
{
    const int shift = frame->format->rowShift[p];

    *first = s0 >> shift;
    *count = ((s0 + rows - 1) >> shift) - *first + 1;
}

} // namespace

int
PutYuvRegion(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const FormatOpts *opts, const Settings *settings,
	Workers *workers, Tk_PhotoHandle photo)
{
    const int64_t W = plan->img.width, H = plan->img.height;
    const YuvFrame frame = YuvFrameOf(opts->yuv, W, H);
    const YuvFormat *fmt = frame.format;
    const int64_t pitch = 3 * plan->width;
    int64_t band = BAND_BYTES / pitch;
    YuvBuffers buf;
    YuvTables tables;
    ByteSource source = OpenByteSource(handle, plan->skip,
	    settings->positional);

    band = band < 2 ? 2 : band & ~(int64_t) 1;
    band = band < plan->height ? band : plan->height;
    FillYuvTables(opts->yuvMatrix, opts->yuvRange, &tables);
    if (ExpandPhoto(interp, photo, (int) (plan->destX + plan->width),
	    (int) (plan->destY + plan->height)) == TCL_ERROR) {
	return TCL_ERROR;
    }

    /* Data read forward only are held whole: the planes lie apart. */
    int64_t heldBytes = 0;

    if (!source.positional) {
	int64_t want = frame.bytes;
	const int64_t left = SourceBytesLeft(&source);
	int error = 0;

	want = left >= 0 && left < want ? left : want;
	buf.frame = want > VUP_ALLOC_MAX ? NULL
		: (unsigned char *) attemptckalloc((size_t) (want > 0 ? want : 1));
	if (buf.frame == NULL) {
	    return rowMemoryError(interp);
	}
	heldBytes = ReadSourceBytes(&source, 0, want, buf.frame, &error);
	if (error != 0) {
	    return ReadError(interp, name, error);
	}
    }

    /* A band's plane rows, for the reads at offsets. */
    int64_t planeBytes = 0;

    for (int p = 0; p < fmt->planes; p++) {
	int64_t first, count;

	planeRowsOf(&frame, p, 0, band + 1, &first, &count);
	planeBytes += (count + 1) * frame.planeRowBytes[p];
    }
    buf.rgb = band * pitch > VUP_ALLOC_MAX ? NULL
	    : (unsigned char *) attemptckalloc((size_t) (band * pitch));
    buf.planes = !source.positional || planeBytes > VUP_ALLOC_MAX ? NULL
	    : (unsigned char *) attemptckalloc((size_t) planeBytes);
    if (buf.rgb == NULL || (source.positional && buf.planes == NULL)) {
	return rowMemoryError(interp);
    }

    bool ended = false;
    int64_t readEnd = -1;
    const int64_t end = plan->firstStored + plan->height;

    for (int64_t s0 = plan->firstStored; s0 < end; s0 += band) {
	YuvBand b = {plan, &frame, &tables, {NULL, NULL, NULL}, {0, 0, 0},
		s0, end - s0 < band ? end - s0 : band, 0, buf.rgb};
	unsigned char *at = buf.planes;

	b.there = ended ? 0 : b.rows;
	for (int p = 0; p < fmt->planes && !ended; p++) {
	    int64_t first, count, got;
	    const int64_t rb = frame.planeRowBytes[p];

	    planeRowsOf(&frame, p, s0, b.rows, &first, &count);
	    const int64_t from = frame.planeAt[p] + first * rb;

	    b.planeRowFirst[p] = first;
	    if (source.positional) {
		int error = 0;

		got = ReadSourceBytes(&source, from, count * rb, at, &error);
		if (error != 0) {
		    return ReadError(interp, name, error);
		}
		if (got > 0) {
		    readEnd = source.start + from + got;
		}
		b.planeRow0[p] = at;
		at += count * rb;
	    } else {
		got = heldBytes > from ? heldBytes - from : 0;
		got = got < count * rb ? got : count * rb;
		b.planeRow0[p] = buf.frame + (from < heldBytes ? from : 0);
	    }

	    /* Plane rows that arrived cover the stored rows below theirs. */
	    const int64_t whole = rb > 0 ? got / rb : count;
	    const int shift = fmt->rowShift[p];
	    int64_t there = whole >= count ? b.rows
		    : ((first + whole) << shift) - s0;

	    there = there < 0 ? 0 : there;
	    b.there = there < b.there ? there : b.there;
	}
	ended = ended || b.there < b.rows;
	RunParts(b.rows * plan->width >= 65536 ? workers : NULL, b.rows,
		convertPart, &b);

	Tk_PhotoImageBlock block;
	const int64_t y = plan->topDown ? s0 - plan->firstStored
		: plan->firstStored + plan->height - s0 - b.rows;

	block.pixelPtr = buf.rgb;
	block.width = (int) plan->width;
	block.height = (int) b.rows;
	block.pitch = (int) pitch;
	block.pixelSize = 3;
	block.offset[0] = 0;
	block.offset[1] = 1;
	block.offset[2] = 2;
	block.offset[3] = 0;
	if (PutPhotoBlock(interp, photo, &block, (int) plan->destX,
		(int) (plan->destY + y), (int) plan->width, (int) b.rows, 0)
		== TCL_ERROR) {
	    return TCL_ERROR;
	}
    }
    if (source.positional && readEnd >= 0) {
	SeekHandle(handle, readEnd, SEEK_SET);
    }
    return TCL_OK;
}
