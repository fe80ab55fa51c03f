/*
 * filePuts.h --
 *
 *	The puts of a plain file's region whose rows the workers read and
 *	map while the caller puts, and of rows made in memory (a mosaic's
 *	RGB pixels) that the workers make and map the same way.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_FILEPUTS_H
#define VUPRAW_FILEPUTS_H

#include "bands.h"
#include "rowSource.h"

/*
 * FilePutsFit --
 *	Whether the region is put by PutFileRegion: rows (pixel, line or
 *	plane, top-down or bottom-up) of a plain file that the source does
 *	not hold already, or rows made anywhere (madeAnywhere) but for a
 *	region the chunk in hand holds whole; mapped, or bytes where the read has helpers.
 */

bool FilePutsFit(const RegionPut *p, const RowSource *source);

/*
 * PutFileRegion --
 *	Puts the region of a plain file (FilePutsFit): the workers read
 *	its rows at their offsets (or make them) a few at a time, make line
 *	and plane rows pixel rows, swap and map (bytes: copy) them into a
 *	ring of bands (inside the source's chunk buffer where it has room;
 *	bottom-up rows turned over in each band), while the calling thread puts the bands
 *	in the stored order, reading and mapping itself while the next band
 *	is not done. The data end at the first stored rows that do not
 *	arrive; rows from there are zero samples (but for what arrived of a
 *	row of byte pixels the data end in). Leaves the channel after the
 *	last bytes read. TCL_OK, or TCL_ERROR when a read, a put or the
 *	ring's memory fails.
 */

int PutFileRegion(RegionPut *p, RowSource *source);

/*
 * PutHeldRegion --
 *	Puts the region whose stored rows are all in run (from stored row
 *	first: the chunk the source fetched last) as PutFileRegion does,
 *	the workers mapping bands into the ring while the caller puts them:
 *	one hand-off for the region instead of one per band. TCL_OK, or
 *	TCL_ERROR when a put or the ring's memory fails.
 */

int PutHeldRegion(RegionPut *p, RowSource *source, const RowRun *run,
	int64_t first);

#endif /* VUPRAW_FILEPUTS_H */
