/*
 * putRegion.cpp --
 *
 *	Putting a read's region into the photo: the source's runs of stored
 *	rows, a chunk at a time, mapped to 8 bits in bands on every thread
 *	and put by the calling thread.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "putRegion.h"
#include "bands.h"
#include "filePuts.h"
#include "../format/errors.h"

#include <limits.h>
#include <string.h>

namespace {

/*
 * putChunk --
 *	Puts the region's rows of stored rows s to s + n - 1, the run the
 *	source gave of them, top to bottom in bands: delivered top-down
 *	byte rows from the run itself, others made by MakeBandRows.
 */

int
putChunk(RegionPut *p, int64_t s, int64_t n, const RowRun *run)
{
    const ReadPlan *plan = p->plan;
    const bool top = plan->topDown;
    const int64_t N = plan->img.nChans;
    const int64_t from = plan->srcX * N * plan->sampleBytes;
    const bool mapped = plan->img.pixelType != TYPE_BYTE;
    const bool direct = !mapped && p->colour == NULL && top
	    && plan->rowBytes <= INT_MAX;
    /* The region's row of the chunk's top row. */
    const int64_t y0 = top ? s - plan->firstStored
	    : plan->firstStored + plan->height - s - n;

    if (direct && run->rows == n) {
	return PutRegionRows(p, y0, n, run->bytes + from, plan->rowBytes);
    }
    for (int64_t b = 0; b < n; b += p->band) {
	int64_t rows = n - b < p->band ? n - b : p->band;
	/* The stored row of the band's top row. */
	int64_t t = top ? s + b : s + n - 1 - b;
	bool arrived = top ? b + rows <= run->rows : n - 1 - b < run->rows;
	const unsigned char *src = run->bytes + (t - s) * plan->rowBytes + from;

	if (arrived && direct) {
	    if (PutRegionRows(p, y0 + b, rows, src, plan->rowBytes) != TCL_OK) {
		return TCL_ERROR;
	    }
	    continue;
	}
	if (!MakeBandRows(p, p->workers, run, s, t, rows, p->bandBytes)) {
	    return rowMemoryError(p->interp);
	}
	if (PutRegionRows(p, y0 + b, rows, p->bandBytes, p->outPitch) != TCL_OK) {
	    return TCL_ERROR;
	}
    }
    return TCL_OK;
}

/*
 * regionBlock --
 *	The block that carries the region's rows: N interleaved samples per
 *	pixel (three after a colour pass), a fourth one carried but not
 *	shown.
 */

Tk_PhotoImageBlock
regionBlock(const ReadPlan *plan, bool coloured)
{
    const int N = coloured ? 3 : plan->img.nChans;
    Tk_PhotoImageBlock block;

    block.pixelPtr = NULL;
    block.width = (int) plan->width;
    block.height = 1;
    block.pitch = (int) (N * plan->width);
    block.pixelSize = N;
    block.offset[0] = 0;
    block.offset[1] = N >= 2 ? 1 : 0;
    block.offset[2] = N >= 2 ? 2 : 0;
    block.offset[3] = 0;
    return block;
}

/* Frees the buffers of the puts when the read ends. */
struct PutBuffers {
    RegionPut *put;
    ~PutBuffers() {
	if (put->bandBytes != NULL) ckfree((char *) put->bandBytes);
	if (put->zero != NULL) ckfree((char *) put->zero);
    }
};

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * PutRegion --
 *
 *	See putRegion.h.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with the message of Tk, of the base package,
 *	of a failed read or of a buffer's allocation.
 *
 * Side effects:
 *	The photo grows to hold the region and receives its pixels; the
 *	source reads what the region needs.
 *
 *----------------------------------------------------------------------
 */

int
PutRegion(Tcl_Interp *interp, Tk_PhotoHandle photo, const ReadPlan *plan,
	RowSource *source, const SampleMap *map, Workers *workers,
	const ColourPass *colour)
{
    const int64_t outPitch = (colour != NULL ? 3 : plan->img.nChans)
	    * plan->width;
    const int64_t band = BandRows(outPitch, plan->height);
    RegionPut put = {interp, photo, plan, map, workers,
	    regionBlock(plan, colour != NULL), outPitch, band,
	    plan->img.nChans == 4 ? 1 : band, NULL, NULL, colour,
	    colour != NULL ? 2 * plan->width : 0};
    PutBuffers buffers = {&put};
    const int64_t end = plan->firstStored + plan->height;

    if (ExpandPhoto(interp, photo, (int) (plan->destX + plan->width),
	    (int) (plan->destY + plan->height)) == TCL_ERROR) {
	return TCL_ERROR;
    }
    if (FilePutsFit(&put, source)) {
	return PutFileRegion(&put, source);
    }
    put.bandBytes = band * outPitch > VUP_ALLOC_MAX ? NULL
	    : (unsigned char *) attemptckalloc((size_t) (band * outPitch));
    if (put.bandBytes == NULL) {
	return rowMemoryError(interp);
    }
    /* A region of one chunk with helpers: its bands mapped beside the
     * puts, not one hand-off per band. */
    const bool direct = plan->img.pixelType == TYPE_BYTE && colour == NULL
	    && plan->topDown;
    const bool helped = workers != NULL && workers->threads > 1;

    for (int64_t s = plan->firstStored; s < end; s += source->chunkRows) {
	int64_t n = end - s < source->chunkRows ? end - s : source->chunkRows;
	RowRun run;

	if (FetchRows(interp, source, s, n, &run) != TCL_OK) {
	    return TCL_ERROR;
	}
	if (helped && !direct && n == plan->height) {
	    return PutHeldRegion(&put, source, &run, s);
	}
	if (putChunk(&put, s, n, &run) != TCL_OK) {
	    return TCL_ERROR;
	}
    }
    return TCL_OK;
}
