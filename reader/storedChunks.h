/*
 * storedChunks.h --
 *
 *	Reading a chunk of stored rows into a row source's buffer, as pixel
 *	rows in host byte order but for the swap of a channel read (the row
 *	source swaps those with its statistics pass).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_STOREDCHUNKS_H
#define VUPRAW_STOREDCHUNKS_H

#include "rowSource.h"

/*
 * ReadFileChunk --
 *	Stored rows first..first + count - 1 of a plain file read by the
 *	workers at their offsets, swapped. Sets the buffer's rows and partial
 *	bytes and the place the channel is left at. With range the rows are
 *	not kept: only their statistics are folded into range, a block at a
 *	time, and the buffer's bytes are not theirs. Returns 0, or the errno code of a failed read before the end
 *	of the data.
 */

int ReadFileChunk(RowSource *source, int64_t first, int64_t count,
	ChannelRange *range);

/*
 * ReadChannelChunk --
 *	The same through the handle: seeking to the rows where it can, else
 *	reading past those before them (planes only where it can seek).
 *	Returns the errno code of a failed read, or 0.
 */

int ReadChannelChunk(RowSource *source, int64_t first, int64_t count);

/*
 * ReadStoredBlock --
 *	Stored rows first..first + rows - 1 of line- or plane-interleaved
 *	data of a plain file read at their offsets into scratch, as stored
 *	(planes: each a piece of rows rows). Returns the rows of which every
 *	sample arrived, and *error, the errno code of a failed read (0 none).
 *	No Tcl: safe on the workers.
 */

/*
 * SourceBytesAt --
 *	Bytes bytes of a plain file's data from at (counted from where the
 *	data begin) read into dest. Returns the bytes that arrived; 0 when
 *	the read failed, with *error its errno code (EIO where the system
 *	gave none). No Tcl: safe on the workers.
 */

int64_t SourceBytesAt(const RowSource *source, unsigned char *dest,
	int64_t bytes, int64_t at, int *error);

int64_t ReadStoredBlock(const RowSource *source, int64_t first, int64_t rows,
	unsigned char *scratch, int *error);

#endif /* VUPRAW_STOREDCHUNKS_H */
