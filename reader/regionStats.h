/*
 * regionStats.h --
 *
 *	What the samples of a region of a read hold, per channel: the
 *	extremes, the NaN and infinite samples, and a histogram over the
 *	range the read maps from. Gathered from the read's own row source,
 *	split by rows over its workers.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_REGIONSTATS_H
#define VUPRAW_REGIONSTATS_H

#include "rowSource.h"
#include "../format/sampleTypes.h"

#include <vector>

typedef struct RegionStats {
    int nChans;			/* channels counted */
    double min[4], max[4];	/* extremes without NaN: +inf and -inf
				 * where a channel has no such sample */
    int64_t nan[4];		/* NaN samples */
    int64_t inf[4];		/* infinite samples */
    int64_t rows;		/* region rows whose samples all arrived */
    int bins;			/* histogram bins, 0: no histogram */
    std::vector<uint64_t> histogram;	/* bins counts of channel c at
				 * c x bins: the range cut in equal bins,
				 * samples outside it in the end bins */
    std::vector<uint64_t> values;	/* samples counted by value but not
				 * yet binned: of stored value v of channel c
				 * at c x 2^bits + v (the bits of a signed
				 * sample read as unsigned) */
} RegionStats;

/*
 * CountedByValue --
 *	Whether a histogram of pixels pixels of pixelType on threads threads
 *	counts each stored value and bins the counts once the range is
 *	known: 8-bit samples, and 16-bit ones where the pixels outnumber the
 *	2^16 counters per channel each thread clears and adds up four times
 *	over.
 */

inline bool
CountedByValue(int pixelType, int64_t pixels, int threads)
{
    const SampleType &type = SampleTypeOf(pixelType);

    return type.kind != KIND_IEEE && (type.bytes == 1 || (type.bytes == 2
	    && pixels >= ((int64_t) threads << 18)));
}

/*
 * GatherRegionStats --
 *	Fills stats from the plan's region (its columns srcX.. srcX + width
 *	of its stored rows) with bins bins over lo[c]..hi[c]. Where the
 *	region is CountedByValue, lo and hi may be NULL: the histogram waits in
 *	values for BinRegionValues, so that one pass gives the extremes the
 *	range comes from and the histogram over it. TCL_OK, or TCL_ERROR
 *	with the message of a failed read or of memory that cannot be had.
 */

int GatherRegionStats(Tcl_Interp *interp, RowSource *source, int bins,
	const double lo[4], const double hi[4], RegionStats *stats);

/*
 * BinRegionSamples --
 *	The histogram alone of stats' region, bins bins over lo[c]..hi[c]
 *	(samples that are not CountedByValue), into stats gathered before
 *	from the same rows: its other entries stay. TCL_OK, or TCL_ERROR
 *	with the message of a failed read or of memory.
 */

int BinRegionSamples(Tcl_Interp *interp, RowSource *source, int bins,
	const double lo[4], const double hi[4], RegionStats *stats);

/*
 * BinRegionValues --
 *	The histogram of the counts in stats->values over lo[c]..hi[c], for
 *	samples of pixelType; values is emptied.
 */

void BinRegionValues(RegionStats *stats, int pixelType, const double lo[4],
	const double hi[4]);

#endif /* VUPRAW_REGIONSTATS_H */
