/*
 * nameHints.h --
 *
 *	What a file's name tells of its layout, as raw video players read
 *	it: a size ("frame_640x480.raw"), a bit depth ("cam-12bit.bin"), a
 *	kind of data in the extension (".rggb", ".nv12", ".rgb", ".bgr",
 *	".raw10").
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_NAMEHINTS_H
#define VUPRAW_NAMEHINTS_H

#include "../format/rawImage.h"

#include <stdint.h>

/* The hints of one name; -1 where it gives none. */
struct NameHints {
    int64_t width = -1;		/* the first "WxH" of the name */
    int64_t height = -1;
    int bits = -1;		/* "12bit", "16bpp": bits a sample holds */
    int channels = -1;		/* of the extension's kind */
    int pixelType = -1;		/* of the extension's kind (a TYPE_ code) */
    bool planeOnly = false;	/* the first frame's luma or mosaic plane is
				 * all the format reads (YUV, NV12) */
    int order = -1;		/* of the extension's kind: an ORDER_ code */
    int mosaic = -1;		/* a MOSAIC_ code */
    int yuv = YUV_NONE;		/* a YUV_ code, or YUV_NONE */
};

/*
 * NameHintsOf --
 *	The hints in the last part of the path name (NULL: none). A size
 *	counts with sides of 2 to 65535 written in up to 5 digits each.
 */

NameHints NameHintsOf(const char *path);

#endif /* VUPRAW_NAMEHINTS_H */
