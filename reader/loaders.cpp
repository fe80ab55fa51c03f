/*
 * loaders.cpp --
 *
 *	LoadRaster: rows into the raster, swapped to host order, with the
 *	per-channel minimum and maximum gathered as each chunk arrives (on
 *	the read's worker threads).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "loaders.h"
#include "raster.h"
#include "../workers/parallelRows.h"
#include "../format/layoutWords.h"

namespace {

/* What the pass over arriving rows needs. */
struct RowSink {
    int nChans;			/* channels */
    int64_t rowSamples;		/* samples per stored row */
    bool swap;			/* reverse each sample's bytes */
    bool stats;			/* fold the samples into range */
    ChannelRange *range;	/* the extremes so far */
    Workers *workers;		/* threads to share the pass */
};

/* Called on each chunk of complete rows as it arrives. */
template <typename T>
void
onRows(void *clientData, unsigned char *rows, int64_t count)
{
    RowSink *sink = (RowSink *) clientData;
    int64_t samples = count * sink->rowSamples;

    PassSamples(sink->workers, rows, samples, (int) sizeof(T), sink->nChans,
	    sizeof(T) > 1 && sink->swap, sink->stats, sink->range->min,
	    sink->range->max);
}

} // namespace

int
LoadRaster(Tcl_Interp *interp, DataHandle *handle, const LoadRequest *req,
	Raster *raster, ChannelRange *range)
{
    RowSink sink = {req->nChans, req->width * req->nChans, req->swap,
	    req->stats, range, req->workers};
    int64_t size = req->pixelType == TYPE_FLOAT ? 4
	    : req->pixelType == TYPE_SHORT ? 2 : 1;
    RowsProc *proc = size == 4 ? onRows<float>
	    : size == 2 ? onRows<uint16_t> : onRows<unsigned char>;

    for (int c = 0; c < 4; c++) {
	range->min[c] = START_MIN;
	range->max[c] = START_MAX;
    }
    return readRaster(interp, handle, sink.rowSamples * size, req->height,
	    raster, proc, &sink);
}
