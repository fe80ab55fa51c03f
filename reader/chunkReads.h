/*
 * chunkReads.h --
 *
 *	A chunk of stored rows read from a byte source into a streamed row
 *	source's buffers as pixel rows.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_CHUNKREADS_H
#define VUPRAW_CHUNKREADS_H

#include "byteSource.h"
#include "readPlan.h"
#include "../tonemap/toneMap.h"
#include "../workers/workers.h"

/* Where a chunk goes. */
typedef struct ChunkBuffers {
    ByteSource *bytes;		/* where its bytes come from */
    const ReadPlan *plan;
    Workers *workers;		/* threads of the read */
    unsigned char *pixels;	/* its pixel rows: rows × rowBytes */
    unsigned char *stored;	/* its bytes as stored, where they are not
				 * pixel rows (StoredBlockBytes) */
} ChunkBuffers;

/* What a chunk read found. */
typedef struct ChunkRows {
    int64_t rows;		/* complete pixel rows */
    int64_t partialBytes;	/* bytes of the row after them, where the
				 * data end inside it */
    int64_t end;		/* offset after the last byte read, -1 none */
} ChunkRows;

/*
 * ReadChunk --
 *	Stored rows first..first + count - 1 into the pixel rows:
 *	positional reads split over the workers, each part's rows swapped;
 *	else one read through the handle, gathered on the workers and left
 *	for the caller to swap. With range (positional reads only) the rows
 *	are not kept: only their statistics are folded into range, a block
 *	at a time. Returns 0, or the errno code of a read before the end of
 *	the data that failed.
 */

int ReadChunk(const ChunkBuffers *to, int64_t first, int64_t count,
	ChannelRange *range, ChunkRows *got);

#endif /* VUPRAW_CHUNKREADS_H */
