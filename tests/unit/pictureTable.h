/*
 * pictureTable.h --
 *
 *	Support of the unit tests that read through ChnRead: a photo that
 *	keeps its pixels, vup::base's table with its operations, and small
 *	raw files made in memory.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_PICTURETABLE_H
#define VUPRAW_PICTURETABLE_H

#include "binding/baseCalls.h"

#include <stdint.h>
#include <string>
#include <vector>

/* A photo that keeps its pixels (RGB, 0 where no put reached). */
struct Picture {
    int64_t width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::vector<bool> put;	/* each pixel was put */
    int puts = 0;		/* puts made */
    int failAt = -1;		/* the put (counted from 0) that fails, -1
				 * none */
};

/* vup::base's table with the photo operations of Picture, while alive. */
struct PictureTable {
    const TkvupStubs *saved;
    TkvupStubs table;

    PictureTable();
    ~PictureTable();
};

/* The region of a read: source corner and size. */
struct Region {
    int x, y, width, height;
};

/*
 * readChannel --
 *	The picture ChnRead makes of the channel with the format and region,
 *	streamed in chunks of chunk bytes ("held": the raster held whole);
 *	positional reads of a plain file unless positional is false. The
 *	read's result code goes to *code (NULL: it must succeed) and its
 *	message and error code to *message.
 */

Picture readChannel(Tcl_Channel chan, const std::string &format, Region r,
	const char *chunk, bool positional = true, int *code = NULL,
	std::string *message = NULL);

/* The seven header lines of Intel data. */
std::string header(int w, int h, int nchan, const char *type,
	const char *scan);

/* 16-bit grey samples from 100 to 60000 (each once), as Intel bytes. */
std::string greyRamp(int count);

#endif /* VUPRAW_PICTURETABLE_H */
