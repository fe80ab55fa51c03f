/*
 * loaders.cpp --
 *
 *	LoadByteData, LoadShortData, LoadFloatData: rows into the raster,
 *	swapped to host order, with per-channel minimum and maximum, and the
 *	statistics lines on the process's standard output.
 */

#include "loaders.h"
#include "raster.h"
#include "parallelRows.h"

#include <stdio.h>
#include <string.h>

namespace {

/* Statistics start from these, so an image without rows keeps them. */
constexpr float START_MIN = 1e30f;
constexpr float START_MAX = -1e30f;

template <typename T>
struct RowSink {
    int nChans;
    int64_t rowSamples;
    bool swap;
    bool stats;
    float *chanMin;
    float *chanMax;
    Workers *workers;
};

/* Called on each chunk of complete rows as it arrives. */
template <typename T>
void
onRows(void *clientData, unsigned char *rows, int64_t, int64_t count)
{
    RowSink<T> *sink = (RowSink<T> *) clientData;
    int64_t samples = count * sink->rowSamples;

    PassSamples(sink->workers, rows, samples, (int) sizeof(T), sink->nChans,
	    sizeof(T) > 1 && sink->swap, sink->stats, sink->chanMin,
	    sink->chanMax);
}

void
printStats(const char *label, const float *values, int nChans, bool asFloat)
{
    printf("%s", label);
    for (int c = 0; c < nChans; c++) {
	if (asFloat) {
	    printf(" %f", (double) values[c]);
	} else {
	    printf(" %d", (int) values[c]);
	}
    }
    putchar('\n');
}

/*
 * load --
 *	Shared body of the three loaders, for samples of type T.
 */

template <typename T>
int
load(Tcl_Interp *interp, DataHandle *handle, unsigned char **slot,
	const LoadRequest *req, float chanMin[4], float chanMax[4],
	LoadResult *result)
{
    RowSink<T> sink = {req->nChans, req->width * req->nChans, req->swap,
	    req->stats, chanMin, chanMax, req->workers};

    for (int c = 0; c < req->nChans; c++) {
	chanMin[c] = START_MIN;
	chanMax[c] = START_MAX;
    }
    if (readRaster(interp, handle, sink.rowSamples * (int64_t) sizeof(T),
	    req->height, slot, onRows<T>, &sink, result) != TCL_OK) {
	return TCL_ERROR;
    }
    if (req->report && req->stats && result->rows == req->height) {
	bool asFloat = sizeof(T) == 4;

	printStats("\tMinimum pixel values :", chanMin, req->nChans, asFloat);
	printStats("\tMaximum pixel values :", chanMax, req->nChans, asFloat);
	fflush(stdout);
    }
    return TCL_OK;
}

} // namespace

int
LoadByteData(Tcl_Interp *interp, DataHandle *handle, RawImage *img,
	const LoadRequest *req, float chanMin[4], float chanMax[4],
	LoadResult *result)
{
    return load<unsigned char>(interp, handle, &img->byteData, req, chanMin,
	    chanMax, result);
}

int
LoadShortData(Tcl_Interp *interp, DataHandle *handle, RawImage *img,
	const LoadRequest *req, float chanMin[4], float chanMax[4],
	LoadResult *result)
{
    return load<uint16_t>(interp, handle, (unsigned char **) &img->shortData,
	    req, chanMin, chanMax, result);
}

int
LoadFloatData(Tcl_Interp *interp, DataHandle *handle, RawImage *img,
	const LoadRequest *req, float chanMin[4], float chanMax[4],
	LoadResult *result)
{
    return load<float>(interp, handle, (unsigned char **) &img->floatData,
	    req, chanMin, chanMax, result);
}
