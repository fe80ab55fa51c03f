/*
 * storedBlocks.h --
 *
 *	A block of stored rows read from a byte source by the plan's strides:
 *	the byte runs its channels' samples lie in (one for pixel and line
 *	data, one a channel for planes) read in the order of their places,
 *	and where each channel's samples then lie.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_STOREDBLOCKS_H
#define VUPRAW_STOREDBLOCKS_H

#include "byteSource.h"
#include "gather.h"
#include "readPlan.h"

/* What the read of a block of stored rows gave. */
typedef struct StoredBlock {
    StoredView view;		/* where its rows lie: in the scratch, or
				 * in the bytes the source holds */
    int64_t rows;		/* rows of which every sample arrived */
    int64_t partialBytes;	/* pixel rows: bytes that arrived of the row
				 * after them, where the data end inside it */
    int64_t end;		/* offset after the last byte of those, -1
				 * where none arrived */
    int error;			/* errno code of a read that failed, 0 none */
} StoredBlock;

/*
 * StoredBlockBytes --
 *	The scratch bytes a block of rows stored rows needs.
 */

int64_t StoredBlockBytes(const ReadPlan *plan, int64_t rows);

/*
 * StoredRowsEnd --
 *	The offset after the last byte of stored rows 0..rows - 1 of the
 *	plan's frame: the bytes a held frame needs.
 */

int64_t StoredRowsEnd(const ReadPlan *plan, int64_t rows);

/*
 * ReadStoredBlock --
 *	Stored rows first..first + rows - 1 of the plan's frame read from the
 *	source into scratch (StoredBlockBytes of them), or seen where the
 *	source holds them. A run that comes short ends the block: later runs
 *	are read only for the rows all earlier ones delivered. No Tcl: safe
 *	on the workers for a positional or held source.
 */

void ReadStoredBlock(ByteSource *source, const ReadPlan *plan, int64_t first,
	int64_t rows, unsigned char *scratch, StoredBlock *block);

#endif /* VUPRAW_STOREDBLOCKS_H */
