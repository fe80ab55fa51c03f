/*
 * rowSource.h --
 *
 *	Where a read takes its stored rows from. Every read asks its source
 *	for runs of complete rows (and the bytes of a partial row that ends
 *	the data), as pixel rows in host byte order, a chunk at a time, each
 *	chunk's blocks read from its byte source (byteSource.h) by the
 *	plan's strides (storedBlocks.h) and gathered into pixel rows
 *	(gather.h). The source either streams or holds:
 *
 *	  streamed  chunks read as they are asked for: by the workers at
 *		    their offsets for a plain file (positional reads, never a
 *		    mapping), each swapping its rows; else through the
 *		    handle, seeking where it can;
 *	  held      the whole frame read into one raster by the first pass
 *		    (data that cannot be read twice while the range needs
 *		    all samples: string data, pipes), seen where it lies.
 *
 *	A small image is one chunk, read once even when the statistics need
 *	a pass before the rows are mapped. Every source begins at the frame
 *	the plan names; data whose blocks are runs apart (planes) need a
 *	source that can seek, else they are held.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_ROWSOURCE_H
#define VUPRAW_ROWSOURCE_H

#include "byteSource.h"
#include "raster.h"
#include "readPlan.h"
#include "settings.h"
#include "../tonemap/toneMap.h"
#include "../workers/workers.h"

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

/* Makes count pixel rows of a source's plan from first into dest (rows
 * made in memory, such as a mosaic's RGB pixels), *made of them (fewer
 * where the data end); runs on the calling thread and may use the read's
 * workers; with interp NULL (a source whose rows are made anywhere) on
 * any thread, alone, without Tcl. TCL_OK, or TCL_ERROR with the message
 * of a failed read. */
typedef int (RowMaker)(void *clientData, Tcl_Interp *interp, int64_t first,
	int64_t count, unsigned char *dest, int64_t *made);

/*
 * CloseRowSource --
 *	Leaves a file's channel at the end of what was read from it (the
 *	record's destructor calls it).
 */

void CloseRowSource(RowSource *source);

/* The rows of one read. */
struct RowSource {
    ByteSource bytes = {};	/* where the data's bytes come from */
    bool holding = false;	/* the frame is held whole */
    const char *name = NULL;	/* the data's name, for messages */
    const ReadPlan *plan = NULL;
    Workers *workers = NULL;	/* threads of the read */
    int64_t chunkRows = 0;	/* stored rows per chunk */
    int64_t readEnd = -1;	/* place after the last byte read from a
				 * plain file at its offsets, where its
				 * channel is left */
    Raster held;		/* the frame's bytes as stored, once held */
    Raster buffer;		/* pixel rows of the chunk fetched last */
    Raster stored;		/* a chunk's bytes as stored, where its rows
				 * are gathered from */
    const unsigned char *rows = NULL;	/* pixel rows of the chunk fetched
				 * last: in buffer, or in the held bytes */
    int64_t first = -1;		/* stored row of their first; -1 none */
    int64_t rowsThere = 0;	/* complete rows among them */
    int64_t partialThere = 0;	/* bytes of the row after them, where the
				 * data end inside it */
    bool ended = false;		/* the data end after those rows */
    RowMaker *maker = NULL;	/* makes the rows instead of reading them */
    bool madeAnywhere = false;	/* the maker may make rows on any thread */
    const unsigned char *kept = NULL;	/* or rows made at once, served
				 * where they lie: keptRows of them */
    int64_t keptRows = 0;
    void *makerData = NULL;	/* its record (or the kept rows'), freed by
				 * freeMaker */
    void (*freeMaker)(void *) = NULL;

    RowSource() = default;
    RowSource(const RowSource &) = delete;
    RowSource &operator=(const RowSource &) = delete;
    ~RowSource() { CloseRowSource(this); }
};

/*
 * OpenRowSource --
 *	Chooses whether the plan's read of the data named name (in messages)
 *	streams or holds, and takes its chunk buffers. TCL_OK, or TCL_ERROR
 *	with a message when memory cannot be had.
 */

int OpenRowSource(Tcl_Interp *interp, DataHandle *handle, const char *name,
	const ReadPlan *plan, const Settings *settings, Workers *workers,
	RowSource *source);

/*
 * ServeMadeRows --
 *	Makes the source serve the plan's rows (pixel rows in host order) as
 *	maker makes them, a chunk at a time into its buffer (of the chunk
 *	size the settings give, as for read rows), with data its
 *	record (the source frees it with freeMaker, also on failure). TCL_OK,
 *	or TCL_ERROR with a message when the chunk buffer cannot be had.
 */

int ServeMadeRows(Tcl_Interp *interp, RowSource *source, const ReadPlan *plan,
	const Settings *settings, Workers *workers, const char *name,
	RowMaker *maker, void *data, void (*freeMaker)(void *));

/*
 * ServeKeptRows --
 *	Makes the source serve the plan's rows from rows made at once (pixel
 *	rows in host order, count of them there, the rest not), where they
 *	lie, with data the record that holds them (freed with freeMaker).
 */

void ServeKeptRows(RowSource *source, const ReadPlan *plan, const char *name,
	const unsigned char *rows, int64_t count, void *data,
	void (*freeMaker)(void *));

/*
 * WorkOfRows --
 *	What the read of the source's plan does (ReadWork), by the way the
 *	source reads: a plain file's rows at their offsets on the workers
 *	(once where the first pass leaves the image in its one chunk, else
 *	for the statistics and again for the puts), other data through the
 *	handle on the calling thread.
 */

ReadWork WorkOfRows(const RowSource *source);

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

#endif /* VUPRAW_ROWSOURCE_H */
