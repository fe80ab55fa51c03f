#!/bin/sh
# Builds vup::raw and the bench's helper, then runs bench/bench.tcl in one Tk
# process (under a private Xvfb when there is no DISPLAY) and prints the table;
# then, where taskset is and there are two processors or more, the reads that
# threads change once more on two of the processors this script may run on
# (its own CPU affinity, so that "taskset -c 4-9 sh bench/run.sh" stays on
# 4 to 9).
#
#   sh bench/run.sh [--size N] [--repeat R] [--dir scratch] [--keep 1]
#
# BUILD=dir chooses the build directory (default build-bench).
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
case $BUILD in /*) ;; *) BUILD="$(pwd)/$BUILD" ;; esac

if [ -z "$VUPBENCH_NO_BUILD" ]; then
    # What the build needs, and what the memory and ImageMagick cases use
    # (without them those show "n/a"): installed when run as root,
    # otherwise named.
    need=""
    command -v cmake >/dev/null 2>&1 || need="$need cmake"
    command -v g++ >/dev/null 2>&1 || need="$need g++"
    [ -f /usr/include/tcl8.6/tk.h ] || need="$need tcl8.6-dev tk8.6-dev"
    [ -n "$DISPLAY" ] || command -v xvfb-run >/dev/null 2>&1 || need="$need xvfb xauth"
    sh tools/install-missing.sh $need
    optional=""
    [ -x /usr/bin/time ] || optional="$optional time"
    /usr/bin/convert -version 2>/dev/null | grep -q '^Version: ImageMagick' \
	|| optional="$optional imagemagick"
    sh tools/install-missing.sh $optional || echo "going on without:$optional"
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUPRAW_BENCH=ON \
	${CMAKE_ARGS:-} >/dev/null
    cmake --build "$BUILD" -j 8 --target tkvupraw vupbase vupbench >/dev/null
fi
# The tclsh of the Tcl the build is for (8.6 or 9.0).
TCLSH=${TCLSH:-$(sed -n 's/^TCLSH:[A-Z]*=//p' "$BUILD/CMakeCache.txt" 2>/dev/null)}
TCLLIBPATH="$BUILD/lib"
export TCLLIBPATH
sh tests/with-display.sh "${TCLSH:-tclsh8.6}" bench/bench.tcl \
    --helper "$BUILD/bench/libvupbench.so" "$@"
# The first two processors of this process's affinity list ("0-3,8" and the
# like), or nothing.
firstTwo() {
    taskset -cp $$ 2>/dev/null | sed 's/.*: *//' | tr ',' '\n' | awk -F- '
	NF == 1 && $1 != "" { print $1 }
	NF == 2 { for (c = $1; c <= $2; c++) print c }' | head -n 2 | paste -s -d, -
}
two=""
if command -v taskset >/dev/null 2>&1 && [ "$(nproc)" -ge 2 ]; then
    two=$(firstTwo)
fi
case $two in
*,*)
    echo ""
    echo "on two processors (taskset -c $two):"
    taskset -c "$two" sh tests/with-display.sh "${TCLSH:-tclsh8.6}" bench/bench.tcl \
	--helper "$BUILD/bench/libvupbench.so" "$@" --set threads
    ;;
esac
