/*
 * rowSource.h --
 *
 *	Where a read takes its stored rows from. Every read asks its source
 *	for runs of complete rows (and the bytes of a partial row that ends
 *	the data), in host byte order, a chunk at a time; three kinds of
 *	source fill them:
 *
 *	  held     all rows read into one raster by the first pass (data
 *		   that cannot be read twice while the range needs all
 *		   samples: string data, pipes), taken as they arrive;
 *	  channel  chunks read through the handle, rows the region does not
 *		   need skipped by seeking where the channel can;
 *	  file     a plain file channel: chunks read at their offsets in the
 *		   file by the workers themselves (positional reads, never a
 *		   mapping), each swapping its rows.
 *
 *	A small image is one chunk, read once even when the statistics need
 *	a pass before the rows are mapped. Every kind begins at the frame
 *	the plan names (seeking, else reading past the bytes before it) and
 *	hands out pixel-interleaved rows: line- and plane-interleaved data
 *	are read as stored and converted (storedRows.h); planes need a
 *	source that can seek, else they are held.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_ROWSOURCE_H
#define VUPRAW_ROWSOURCE_H

#include "raster.h"
#include "readPlan.h"
#include "settings.h"
#include "../tonemap/toneMap.h"
#include "../workers/workers.h"
#include "platform/system.h"

enum { SOURCE_HELD, SOURCE_CHANNEL, SOURCE_FILE };

/* Chunks of about this many bytes, whole rows (and whole bands) each. */
constexpr int64_t CHUNK_BYTES = 4 << 20;

/* Stored rows longer than this are held: the raster takes memory only as
 * a row's bytes arrive, so a huge row a header claims costs none. */
constexpr int64_t MAX_CHUNK_ROW = 16 << 20;

/* A run of stored rows handed out by the source. */
typedef struct RowRun {
    const unsigned char *bytes;	/* the run's first row */
    int64_t rows;		/* complete rows in it */
    int64_t partialBytes;	/* bytes of the next row, where the data end
				 * inside it */
} RowRun;

struct RowSource;

/*
 * CloseRowSource --
 *	Leaves a file's channel at the end of what was read from it (the
 *	record's destructor calls it).
 */

void CloseRowSource(RowSource *source);

/* The rows of one read. */
struct RowSource {
    int kind = SOURCE_CHANNEL;	/* SOURCE_HELD, _CHANNEL or _FILE */
    DataHandle *handle = NULL;	/* the data */
    const char *name = NULL;	/* their name, for messages */
    const ReadPlan *plan = NULL;
    Workers *workers = NULL;	/* threads of the read */
    int64_t chunkRows = 0;	/* stored rows per chunk */
    int64_t start = -1;		/* place of the first sample byte in the
				 * channel or file; -1: it cannot seek */
    int64_t next = 0;		/* the stored row the channel is at */
    SystemFile file = 0;	/* the file of SOURCE_FILE */
    int64_t readEnd = -1;	/* place after the last byte read from the
				 * file, where the channel is left */
    Raster buffer;		/* pixel rows first.. as they arrived */
    Raster stored;		/* line or plane data: the bytes of a chunk
				 * as stored (held: the whole frame) */
    int64_t heldRows = 0;	/* held line or plane data: the rows whose
				 * samples all arrived */
    int64_t first = 0;		/* stored row of the buffer's first row */
    bool ended = false;		/* the data end after the buffer's rows */

    RowSource() = default;
    RowSource(const RowSource &) = delete;
    RowSource &operator=(const RowSource &) = delete;
    ~RowSource() { CloseRowSource(this); }
};

/*
 * OpenRowSource --
 *	Chooses the kind of source of the plan's read of the data named
 *	name (in messages) and takes its chunk buffer. TCL_OK, or TCL_ERROR
 *	with a message when memory cannot be had.
 */

int OpenRowSource(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const Settings *settings, Workers *workers,
	RowSource *source);

/*
 * FirstPass --
 *	The pass before any row is mapped: with stats, the channels'
 *	extremes of all rows into range (StartRange first), *complete
 *	telling whether all rows arrived; a held source is loaded whether or
 *	not. TCL_OK, or TCL_ERROR with a message (memory, a failed read).
 */

int FirstPass(Tcl_Interp *interp, RowSource *source, bool stats,
	ChannelRange *range, bool *complete);

/*
 * FetchRows --
 *	The run of stored rows first to first + count - 1 (fewer where the
 *	data end before them), swapped to host order. Valid until the next
 *	call. TCL_OK, or TCL_ERROR with the message of a failed read.
 */

int FetchRows(Tcl_Interp *interp, RowSource *source, int64_t first,
	int64_t count, RowRun *run);

/*
 * LeaveRows --
 *	After a pass over every row: a plain file of several chunks lets go
 *	of the chunk in its buffer, so that the puts read their rows beside
 *	them (FilePutsFit) instead of a chunk at a time. Other sources keep
 *	it.
 */

void LeaveRows(RowSource *source);

/*
 * SourceReadError --
 *	Fails the read of the source's data with Tcl's message of the errno
 *	code and its POSIX error code. Returns TCL_ERROR.
 */

int SourceReadError(Tcl_Interp *interp, const RowSource *source, int code);

#endif /* VUPRAW_ROWSOURCE_H */
