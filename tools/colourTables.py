# Writes tonemap/colourTables.cpp, the colour maps' 256-entry tables, from
# matplotlib (Debian's python3-matplotlib): /usr/bin/python3 tools/colourTables.py
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
import sys
import matplotlib
from matplotlib import colormaps
import numpy as np
names = ["viridis","magma","inferno","plasma","cividis","coolwarm","twilight"]
out = []
out.append("""/*
 * colourTables.cpp --
 *
 *\tThe 256 colours of each perceptual, diverging and cyclic map, as
 *\tmatplotlib %s publishes them (matplotlib/_cm_listed.py for viridis,
 *\tmagma, inferno, plasma, cividis and twilight; matplotlib/_cm.py's
 *\tsegment data sampled at 256 points for coolwarm): colormaps[name]
 *\t(np.arange(256), bytes=True), the red, green and blue bytes;
 *	made by tools/colourTables.py.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "colourMaps.h"

""" % matplotlib.__version__)
for n in names:
    c = colormaps[n](np.arange(256), bytes=True)[:, :3]
    out.append("extern const unsigned char %s_TABLE[256][3] = {\n" % n.upper())
    for i in range(0, 256, 4):
        out.append("    " + ", ".join("{%d, %d, %d}" % tuple(int(v) for v in c[j]) for j in range(i, i+4)) + ",\n")
    out.append("};\n\n")
open(sys.argv[1] if len(sys.argv) > 1 else "tonemap/colourTables.cpp", "w").write("".join(out).rstrip()+"\n")
