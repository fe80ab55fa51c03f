#!/bin/sh
# The viewer on built-in samples: builds vup::raw when needed (into
# build-demo/, or $BUILD; the build writes the samples, this script a
# header-less stack of frames beside them) and runs rawview. With a
# display the window opens on the stack, whose layout form lists the
# guessed layouts. Without one the viewer runs under a private Xvfb,
# driven by tools/demo.tcl: the stack opened from the best guess, frame 5
# shown with a profile line across its spot; the screen is saved as PNG
# and the path is printed. Installs what is missing when root.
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
stack="$samples/stack.bin"
echo "source tools/makesample.tcl; makesample::stack {$stack}" | tclsh
files="$stack $samples/scene.raw $samples/field.raw $samples/frame.bin"

if [ -n "$DISPLAY" ]; then
    exec tclsh tools/rawview $files
fi
shot="$PWD/$BUILD/rawview-demo.png"
rm -f "$shot" "${shot%.png}-form.png"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" tclsh tools/demo.tcl "$stack" "$shot"
echo "screenshot of rawview (a header-less stack from the best guess, frame 5, a rectangle and a profile): $shot"
echo "and of the layout form it was opened from: ${shot%.png}-form.png"
