/*
 * mosaicRead.cpp --
 *
 *	DemosaicRegion: the stored rows a region's demosaic needs (the
 *	region and MOSAIC_MARGIN around it, as far as the image has them),
 *	padded by mirroring where the image ends, turned into RGB pixels.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "mosaicRead.h"
#include "demosaic.h"
#include "raster.h"
#include "../format/errors.h"
#include "../format/layoutWords.h"
#include "../format/sampleTypes.h"
#include "../platform/system.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <memory>
#include <new>
#include <vector>

namespace {

/*
 * mirrored --
 *	The image's index (0..n - 1) that index i of a padded row or column
 *	reads: mirrored about the first and last (-1 reads 1, n reads n - 2,
 *	which keep the filter's phase), then clamped for images narrower
 *	than the margin.
 */

int64_t
mirrored(int64_t i, int64_t n)
{
    i = i < 0 ? -i : i;
    i = i >= n ? 2 * n - 2 - i : i;
    return i < 0 ? 0 : i >= n ? n - 1 : i;
}

/* The padded area of one read and what fills it. */
struct Padding {
    unsigned char *bytes = NULL;	/* (h + 2M) rows of (w + 2M) samples */
    int64_t S = 0;		/* bytes of a sample */
    int64_t pitch = 0;		/* bytes of a padded row */
    int64_t rows = 0;		/* padded rows */
    int64_t x0 = 0, y0 = 0;	/* image column and row of padded 0, 0
				 * (before mirroring) */
    int64_t W = 0, H = 0;	/* the image */
    int64_t runFrom = 0, runTo = 0;	/* padded columns read in one run */
    std::vector<char> filled;	/* padded rows filled from the data */

    ~Padding() { if (bytes != NULL) ckfree((char *) bytes); }
};

/*
 * padRow --
 *	Fills padded row j from the image row at row (pixel rows, one sample
 *	a pixel): the columns inside the image in one copy, the mirrored
 *	ones one sample each.
 */

void
padRow(Padding *p, int64_t j, const unsigned char *row)
{
    unsigned char *dest = p->bytes + j * p->pitch;
    const int64_t columns = p->pitch / p->S;

    memcpy(dest + p->runFrom * p->S, row + (p->x0 + p->runFrom) * p->S,
	    (size_t) ((p->runTo - p->runFrom) * p->S));
    for (int64_t i = 0; i < columns; i++) {
	if (i < p->runFrom || i >= p->runTo) {
	    memcpy(dest + i * p->S, row + mirrored(p->x0 + i, p->W) * p->S,
		    (size_t) p->S);
	}
    }
    p->filled[(size_t) j] = 1;
}

/*
 * padRows --
 *	Fills every padded row that reads the image row y: the one at its
 *	place and those of the margin mirrored onto it. Rows of different y
 *	fill different padded rows: the workers fill a run's rows at once.
 */

void
padRows(Padding *p, int64_t y, const unsigned char *row)
{
    const int64_t j = y - p->y0;

    if (j >= 0 && j < p->rows) {
	padRow(p, j, row);
    }
    for (int64_t e = 0; e < MOSAIC_MARGIN; e++) {
	for (int64_t k : {e, p->rows - 1 - e}) {
	    if (k != j && k >= 0 && mirrored(p->y0 + k, p->H) == y) {
		padRow(p, k, row);
	    }
	}
    }
}

/* A run of stored rows to pad from, on the workers. */
struct PadJob {
    Padding *pad;
    const ReadPlan *plan;
    const RowRun *run;
    int64_t first;		/* the run's first stored row */
};

void
padPart(void *clientData, int, int64_t begin, int64_t end)
{
    const PadJob *job = (const PadJob *) clientData;
    const Padding *pad = job->pad;

    for (int64_t k = begin; k < end; k++) {
	const int64_t s = job->first + k;
	const int64_t y = job->plan->topDown ? s : pad->H - 1 - s;

	padRows(job->pad, y, job->run->bytes + k * job->plan->rowBytes);
    }
}

/*
 * refusal --
 *	The message for data a filter cannot lie over: more than one
 *	channel, or samples that are not integers. TCL_OK where they can.
 */

int
refusal(Tcl_Interp *interp, const RawImage *img)
{
    char text[32];

    if (img->nChans != 1) {
	snprintf(text, sizeof(text), "%d", (int) img->nChans);
	return rawError(interp, VUPRAW_OPTION, "a mosaic needs one-channel "
		"data: the image has ", text, " channels", (char *) NULL);
    }
    if (SampleTypeOf(img->pixelType).kind == KIND_IEEE) {
	return rawError(interp, VUPRAW_OPTION, "a mosaic needs integer "
		"samples: the pixel type is ", layoutWordOf(pixelTypeWords,
		img->pixelType, "?"), (char *) NULL);
    }
    return TCL_OK;
}

/*
 * rgbPlan --
 *	The plan of the region's RGB pixels made in memory: w x h top-down
 *	pixel rows of three samples of the data's type, in host order, put
 *	where the data's plan puts its region, with its statistics' needs.
 */

void
rgbPlan(const ReadPlan *plan, ReadPlan *rgb)
{
    const int64_t S = plan->sampleBytes, w = plan->width, h = plan->height;

    *rgb = *plan;
    rgb->img.nChans = 3;
    rgb->img.width = (int32_t) w;
    rgb->img.height = (int32_t) h;
    rgb->img.scanOrder = TOP_DOWN;
    rgb->img.byteOrder = hostByteOrder();
    rgb->rowBytes = 3 * w * S;
    for (int c = 0; c < 4; c++) {
	rgb->strides.channelAt[c] = c < 3 ? c * S : 0;
    }
    rgb->strides.pixelStep = 3 * S;
    rgb->strides.rowStep = rgb->rowBytes;
    rgb->strides.frameStep = rgb->rowBytes * h;
    rgb->strides.lastPixelEnd = (w - 1) * 3 * S + S;
    rgb->pixelRows = rgb->oneSpan = true;
    rgb->srcX = rgb->srcY = 0;
    rgb->firstStored = 0;
    rgb->regionAt = 0;
    rgb->regionRowStep = rgb->rowBytes;
    rgb->skip = 0;
    rgb->bytesFromFrame = rgb->strides.frameStep;
    rgb->topDown = true;
    rgb->swap = false;
    rgb->asStored = false;
}

/*
 * readPadding --
 *	Reads the stored rows of the image rows the padding reads (the
 *	region's, its margin's, and those mirrored onto it: one band of
 *	rows) and fills the padding; rows the data lack are zero. TCL_OK,
 *	or TCL_ERROR with the message of a failed read.
 */

int
readPadding(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const Settings *settings, Workers *workers,
	Padding *pad)
{
    int64_t top = pad->H, bottom = -1;

    for (int64_t j = 0; j < pad->rows; j++) {
	const int64_t y = mirrored(pad->y0 + j, pad->H);

	top = y < top ? y : top;
	bottom = y > bottom ? y : bottom;
    }

    ReadPlan band = *plan;

    band.srcY = top;
    band.height = bottom - top + 1;
    band.firstStored = plan->topDown ? top : pad->H - 1 - bottom;
    band.regionAt = (plan->topDown ? top : pad->H - 1 - top)
	    * plan->strides.rowStep + plan->srcX * plan->strides.pixelStep;
    band.stats = band.reportStats = false;

    RowSource source;
    ChannelRange unused;
    bool complete;

    if (OpenRowSource(interp, handle, name, &band, settings, workers,
	    &source) != TCL_OK
	    || FirstPass(interp, &source, false, &unused, &complete)
	    != TCL_OK) {
	return TCL_ERROR;
    }
    const int64_t end = band.firstStored + band.height;

    for (int64_t s = band.firstStored; s < end; s += source.chunkRows) {
	const int64_t n = end - s < source.chunkRows ? end - s
		: source.chunkRows;
	RowRun run;

	if (FetchRows(interp, &source, s, n, &run) != TCL_OK) {
	    return TCL_ERROR;
	}
	PadJob job = {pad, plan, &run, s};

	RunParts(workers, run.rows, padPart, &job);
    }

    /* Rows the data did not deliver whole are zero samples. */
    for (int64_t j = 0; j < pad->rows; j++) {
	if (!pad->filled[(size_t) j]) {
	    memset(pad->bytes + j * pad->pitch, 0, (size_t) pad->pitch);
	}
    }
    return TCL_OK;
}

/* A mosaic's RGB rows, made a few at a time as the read asks for them:
 * the padded samples and how they are demosaiced. */
struct MosaicMaker {
    Padding pad;
    MosaicArea area;
    const SampleType *type;
    int mosaic, method;
    Workers *workers;
};

int
makeRows(void *clientData, Tcl_Interp *interp, int64_t first, int64_t count,
	unsigned char *dest, int64_t *made)
{
    const MosaicMaker *m = (const MosaicMaker *) clientData;

    /* Made for a task of the puts, on its thread alone. */
    Demosaic(interp != NULL ? m->workers : NULL, &m->area, *m->type,
	    m->mosaic, m->method, first, count, dest);
    *made = count;
    return TCL_OK;
}

void
freeMaker(void *clientData)
{
    delete (MosaicMaker *) clientData;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * DemosaicRegion --
 *
 *	See mosaicRead.h.
 *
 * Results:
 *	TCL_OK, or TCL_ERROR with a message: data of several channels or
 *	of float samples, a region whose RGB rows no photo block holds,
 *	memory that cannot be had, a failed read.
 *
 * Side effects:
 *	Reads the region's rows and their margin from the handle; the
 *	source holds them, padded, until it is closed.
 *
 *----------------------------------------------------------------------
 */

int
DemosaicRegion(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const FormatOpts *opts, const Settings *settings,
	Workers *workers, ReadPlan *rgb, RowSource *source)
{
    const RawImage *img = &plan->img;

    if (refusal(interp, img) != TCL_OK) {
	return TCL_ERROR;
    }
    const int64_t M = MOSAIC_MARGIN, w = plan->width, h = plan->height;
    const int64_t S = plan->sampleBytes;

    if (3 * w > INT_MAX) {
	char size[32];

	snprintf(size, sizeof(size), "%lld", (long long) w);
	return rawError(interp, VUPRAW_SIZE, "demosaiced rows of ", size,
		" pixels are too wide for a photo", (char *) NULL);
    }

    std::unique_ptr<MosaicMaker> maker(new (std::nothrow) MosaicMaker);

    if (maker == NULL) {
	return rawError(interp, VUPRAW_MEMORY,
		"not enough memory to demosaic the raw image", (char *) NULL);
    }
    Padding &pad = maker->pad;

    pad.S = S;
    pad.pitch = (w + 2 * M) * S;
    pad.rows = h + 2 * M;
    pad.x0 = plan->srcX - M;
    pad.y0 = plan->srcY - M;
    pad.W = img->width;
    pad.H = img->height;
    pad.runFrom = pad.x0 < 0 ? -pad.x0 : 0;
    pad.runTo = w + 2 * M;
    pad.runTo = pad.x0 + pad.runTo > pad.W ? pad.W - pad.x0 : pad.runTo;

    const int64_t padBytes = pad.pitch * pad.rows;

    pad.bytes = padBytes > VUP_ALLOC_MAX ? NULL
	    : (unsigned char *) attemptckalloc((size_t) padBytes);
    if (pad.bytes == NULL) {
	return RasterMemoryError(interp, padBytes);
    }
    /* Fewer faults as the padding is filled (it is written whole). */
    SystemAdviseHugePages(pad.bytes, padBytes);
    pad.filled.assign((size_t) pad.rows, 0);
    if (readPadding(interp, handle, name, plan, settings, workers, &pad)
	    != TCL_OK) {
	return TCL_ERROR;
    }
    maker->area = {pad.bytes, w, h, plan->srcX, plan->srcY};
    maker->type = &SampleTypeOf(img->pixelType);
    maker->mosaic = opts->mosaic;
    maker->method = opts->demosaic;
    maker->workers = workers;
    rgbPlan(plan, rgb);
    if (ServeMadeRows(interp, source, rgb, settings, workers, name,
	    makeRows, maker.release(), freeMaker) != TCL_OK) {
	return TCL_ERROR;
    }
    source->madeAnywhere = true;
    return TCL_OK;
}
