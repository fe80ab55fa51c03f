/*
 * bands.cpp --
 *
 *	The bands of a region's puts: their size, the rows made for them
 *	from the stored rows that arrived, and their puts.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "bands.h"
#include "../binding/baseCalls.h"
#include "../tonemap/samplePasses.h"

#include <string.h>

namespace {

/* A small region goes at once; a larger one in bands of BAND_ROWS rows
 * (at most BAND_BYTES, at least one row), small enough to stay in the
 * caches between their map and their put (bench/README.md: the band
 * sizes). */
constexpr int64_t SMALL_REGION = 256 << 10;
constexpr int64_t BAND_ROWS = 32;
constexpr int64_t BAND_BYTES = 2 << 20;

/*
 * zeroRow --
 *	The 8-bit output of a stored row that the data never delivered:
 *	samples of value zero, mapped as any other sample would be.
 */

void
zeroRow(const SampleMap *map, int pixelType, int nChans, int64_t count,
	unsigned char *out)
{
    unsigned char pixel[4] = {0, 0, 0, 0};
    const double zeros[4] = {0.0, 0.0, 0.0, 0.0};	/* zero in every type */

    if (pixelType != TYPE_BYTE) {
	MapSampleRow(map, zeros, nChans, pixel);
    }
    for (int64_t i = 0; i < count; i++) {
	out[i] = pixel[i % nChans];
    }
}

} // namespace

int64_t
BandRows(int64_t rowBytes, int64_t rows)
{
    if (rowBytes * rows <= SMALL_REGION) {
	return rows;
    }

    int64_t n = BAND_BYTES / rowBytes;

    return n < 1 ? 1 : n > BAND_ROWS ? BAND_ROWS : n;
}

bool
MakeBandRows(RegionPut *p, Workers *workers, const RowRun *run, int64_t s,
	int64_t t, int64_t rows, unsigned char *out)
{
    const ReadPlan *plan = p->plan;
    const bool top = plan->topDown;
    const bool bytes = plan->img.pixelType == TYPE_BYTE;
    const int64_t R = plan->rowBytes, pitch = p->outPitch;
    const int64_t from = plan->srcX * plan->img.nChans;
    const int64_t greyBytes = plan->width * plan->img.nChans;
    unsigned char *const grey = out + p->greyAt;

    /* The region rows whose stored rows arrived: the band's first ones
     * top-down, its last ones bottom-up. */
    const int64_t end = s + run->rows;	/* the first stored row missing */
    int64_t lo = top ? 0 : t - end + 1;
    int64_t hi = top ? end - t : rows;

    lo = lo < 0 ? 0 : lo > rows ? rows : lo;
    hi = hi < lo ? lo : hi > rows ? rows : hi;
    if (hi > lo) {
	const int64_t first = top ? t + lo : t - lo;
	const unsigned char *src = run->bytes + (first - s) * R;

	const unsigned char *samples = src + from * plan->sampleBytes;

	if (bytes) {
	    for (int64_t i = lo; i < hi; i++) {
		memcpy(grey + i * pitch, samples + (top ? i - lo : lo - i)
			* R, (size_t) greyBytes);
	    }
	} else {
	    MapRows(workers, p->map, samples, (top ? R : -R)
		    / plan->sampleBytes, plan->width, hi - lo,
		    grey + lo * pitch, pitch);
	}
	for (int64_t i = lo; p->colour != NULL && i < hi; i++) {
	    ColourRow(p->colour, out + i * pitch, plan->width,
		    samples + (top ? i - lo : lo - i) * R, plan->img.pixelType);
	}
    }
    for (int64_t i = 0; i < rows; i++) {
	const int64_t stored = top ? t + i : t - i;
	unsigned char *row = out + i * pitch;

	if (i >= lo && i < hi) {
	    continue;
	}
	if (stored == end && run->partialBytes > 0 && bytes) {
	    int64_t have = run->partialBytes > from ? run->partialBytes - from
		    : 0;

	    have = have < greyBytes ? have : greyBytes;
	    memcpy(row + p->greyAt, run->bytes + (end - s) * R + from,
		    (size_t) have);
	    memset(row + p->greyAt + have, 0, (size_t) (greyBytes - have));
	    if (p->colour != NULL) {
		ColourRow(p->colour, row, plan->width, NULL, TYPE_BYTE);
	    }
	    continue;
	}
	if (ZeroRowOf(p) == NULL) {
	    return false;
	}
	memcpy(row, p->zero, (size_t) pitch);
    }
    return true;
}

int
PutRegionRows(RegionPut *p, int64_t y, int64_t rows,
	const unsigned char *bytes, int64_t pitch)
{
    p->block.pitch = (int) pitch;
    for (int64_t done = 0; done < rows; done += p->putRows) {
	int64_t n = rows - done < p->putRows ? rows - done : p->putRows;

	p->block.pixelPtr = (unsigned char *) bytes + done * pitch;
	p->block.height = (int) n;
	if (PutPhotoBlock(p->interp, p->photo, &p->block,
		(int) p->plan->destX, (int) (p->plan->destY + y + done),
		(int) p->plan->width, (int) n, 0) == TCL_ERROR) {
	    return TCL_ERROR;
	}
    }
    return TCL_OK;
}

const unsigned char *
ZeroRowOf(RegionPut *p)
{
    if (p->zero == NULL) {
	p->zero = (unsigned char *) attemptckalloc((size_t) p->outPitch);
	if (p->zero != NULL) {
	    const ReadPlan *plan = p->plan;

	    zeroRow(p->map, plan->img.pixelType, plan->img.nChans,
		    plan->width * plan->img.nChans, p->zero + p->greyAt);
	    if (p->colour != NULL) {
		ColourRow(p->colour, p->zero, plan->width, NULL, TYPE_BYTE);
	    }
	}
    }
    return p->zero;
}
