#!/bin/sh
# The viewer on built-in samples: builds vup::raw when needed (into
# build-demo/, or $BUILD; the build writes the samples) and runs rawview.
# With a display the window opens. Without one rawview runs under a
# private Xvfb, applies a gamma of 2.2, saves a PNG screenshot of its
# window and the path is printed. Installs what is missing when root.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-demo}

need=""
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v g++ >/dev/null 2>&1 || need="$need g++"
command -v tclsh >/dev/null 2>&1 || need="$need tcl8.6"
[ -f /usr/include/tcl8.6/tk.h ] || need="$need tcl8.6-dev tk8.6-dev"
if [ -z "$DISPLAY" ]; then
    command -v xvfb-run >/dev/null 2>&1 || need="$need xvfb xauth"
    # /usr/local/bin may hold other tools of that name: ImageMagick's own.
    [ -x /usr/bin/import ] || need="$need imagemagick"
fi
sh tools/install-missing.sh $need

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUPRAW_TESTS=OFF \
	>"$BUILD.log" 2>&1 || { cat "$BUILD.log" >&2; exit 1; }
fi
cmake --build "$BUILD" -j "$(nproc)" >"$BUILD.log" 2>&1 || { cat "$BUILD.log" >&2; exit 1; }
rm -f "$BUILD.log"

# The build writes the samples (tools/makesample.tcl) into samples/.
samples="$BUILD/samples"

TCLLIBPATH="$PWD/$BUILD/lib"
export TCLLIBPATH
form="320 240 1 short Intel BottomUp"	# frame.bin has no header
files="$samples/scene.raw $samples/field.raw $samples/frame.bin"

if [ -n "$DISPLAY" ]; then
    exec tclsh tools/rawview -form "$form" $files
fi
shot="$PWD/$BUILD/rawview-demo.png"
rm -f "$shot"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    tclsh tools/rawview -form "$form" -gamma 2.2 -screenshot "$shot" $files
echo "screenshot of rawview (scene.raw at gamma 2.2): $shot"
