/*
 * loaders.h --
 *
 *	Loading the raster of a read: stored rows into a buffer that grows as
 *	they arrive, byte swapping to host order, and per-channel statistics.
 */

#ifndef VUPRAW_LOADERS_H
#define VUPRAW_LOADERS_H

#include "../base/tkvupBase.h"
#include "../format/rawImage.h"

struct Workers;

/* What one load asks for. */
typedef struct LoadRequest {
    int64_t width;		/* W */
    int64_t height;		/* H */
    int nChans;			/* N */
    bool swap;			/* reverse the bytes of each sample */
    bool stats;			/* gather chanMin/chanMax */
    bool report;		/* print the statistics lines when complete */
    Workers *workers;		/* threads for the swap and statistics, or NULL */
} LoadRequest;

/* What the data delivered. */
typedef struct LoadResult {
    int64_t rows;		/* complete stored rows */
    int64_t partialBytes;	/* bytes of the next, incomplete row */
} LoadResult;

/*
 * LoadByteData, LoadShortData, LoadFloatData --
 *	Load up to H stored rows into the record's byteData, shortData or
 *	floatData slot. Data that end early stop the loading silently.
 *	Return TCL_OK, or TCL_ERROR with a message when memory cannot be had.
 */

int LoadByteData(Tcl_Interp *interp, DataHandle *handle, RawImage *img,
	const LoadRequest *req, float chanMin[4], float chanMax[4],
	LoadResult *result);
int LoadShortData(Tcl_Interp *interp, DataHandle *handle, RawImage *img,
	const LoadRequest *req, float chanMin[4], float chanMax[4],
	LoadResult *result);
int LoadFloatData(Tcl_Interp *interp, DataHandle *handle, RawImage *img,
	const LoadRequest *req, float chanMin[4], float chanMax[4],
	LoadResult *result);

#endif /* VUPRAW_LOADERS_H */
