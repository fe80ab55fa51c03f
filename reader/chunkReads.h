/*
 * chunkReads.h --
 *
 *	A chunk of stored rows read into a streamed row source's buffer.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_CHUNKREADS_H
#define VUPRAW_CHUNKREADS_H

#include "rowSource.h"

/*
 * ReadChunk --
 *	Stored rows first..first + count - 1 of the source into its buffer
 *	as pixel rows (rowsThere and partialThere set; a plain file's readEnd
 *	moved after the last bytes read): positional reads split over the
 *	workers, each part's rows swapped; else one read through the handle,
 *	gathered on the workers and left for the caller to swap. With range
 *	(positional reads only) the rows are not kept: only their
 *	statistics are folded into range, a block at a time. Returns 0, or
 *	the errno code of a read before the end of the data that failed.
 */

int ReadChunk(RowSource *source, int64_t first, int64_t count,
	ChannelRange *range);

#endif /* VUPRAW_CHUNKREADS_H */
