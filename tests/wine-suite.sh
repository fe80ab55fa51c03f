#!/bin/sh
# wine-suite.sh -- the Tk tests (tests/*.test) on Windows' terms: the
# Windows build of both packages (tools/windows-build.sh) loaded into the
# Windows tclsh built with it, under Wine with a display (Xvfb when there
# is none), in the same three runs as CTest's: all files, the exact
# comparisons on three worker threads, and the portable float map.
#
#   sh tests/wine-suite.sh [8.6|9.0]    (default 8.6; as root on a fresh machine)
#
# Tests that need what only a POSIX machine has are left out by their
# constraints (README, Building for Windows), and the skips are counted at
# the end (tools/skips.sh; in $BUILD/skips.txt). Each run's output is in
# $BUILD/wine-NAME.log, its scratch files below $BUILD/wine-NAME/. The
# Wine prefix is kept in $VUPRAW_WIN_CACHE/wine.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."

TCLV=${1:-8.6}
NODOT=$(echo "$TCLV" | tr -d .)
BUILD=${BUILD:-build-win$NODOT}
CACHE=${VUPRAW_WIN_CACHE:-/var/cache/vupraw/windows}
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX="$CACHE/wine" WINEDEBUG=-all

if [ "${VUPRAW_WINE_DISPLAY:-}" != 1 ]; then
    BUILD=$BUILD sh tools/windows-build.sh "$TCLV"
    # One suite at a time in the shared Wine prefix (its one Wine server,
    # which the suite starts and stops): fd 7, kept across the exec below
    # and closed for every Wine process, so that a server or service left
    # by a killed run never holds the lock.
    exec 7>"$CACHE/wine.lock"
    if ! flock -n 7; then
	echo "wine-suite.sh: waiting for another Wine suite on this machine to end"
	flock 7
    fi
    if [ ! -f "$WINEPREFIX/.vupraw-complete" ]; then
	rm -rf "$WINEPREFIX"
	# No Mono and no Gecko: nothing here needs them, and no dialog offers them.
	WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE" wineboot -i >/dev/null 2>&1 7>&-
	"$WINESERVER" -w 7>&-
	touch "$WINEPREFIX/.vupraw-complete"
    fi
    VUPRAW_WINE_DISPLAY=1 BUILD=$BUILD exec sh tests/with-display.sh sh tests/wine-suite.sh "$TCLV"
fi

# Paths as the Windows programs see them: Wine's drive Z: is /.
top=$(pwd -P)
win=Z:$top
VERSION=$(sh tools/version.sh)
export TCLLIBPATH="$win/$BUILD/lib" VUPRAW_BUILD_DIR="$win/$BUILD" VUPRAW_VERSION="$VERSION"

# wineRun [VAR=VALUE ...] PROGRAM ARGS... -- runs a Windows program under
# Wine with the variables given, its output's CR LF turned into LF; its
# exit code.
wineRun() {
    status=0
    env "$@" >"$BUILD/wine-output" 2>&1 7>&- || status=$?
    tr -d '\r' <"$BUILD/wine-output"
    rm -f "$BUILD/wine-output"
    return $status
}

# run NAME [VAR=VALUE ...] -- [ALL.TCL OPTIONS ...] -- one run of the
# suite with the variables given; prints its summary, all of it on failure.
run() {
    name=$1
    shift
    vars=""
    while [ "$1" != -- ]; do
	vars="$vars $1"
	shift
    done
    shift
    log=$BUILD/wine-$name.log
    rm -rf "$BUILD/wine-$name"
    mkdir -p "$BUILD/wine-$name"
    echo "=== Wine, Tcl/Tk $TCLV: $name"
    start=$(date +%s)
    status=0
    wineRun $vars "$WINE" "$CACHE/tcl$TCLV/bin/tclsh$NODOT.exe" "$win/tests/all.tcl" \
	-tmpdir "$win/$BUILD/wine-$name" -counts "$win/$BUILD/wine-counts/$name.txt" \
	"$@" >"$log" || status=$?
    if [ $status = 0 ] && grep -q '	Failed	0$' "$log" && ! grep -q '^Test file error' "$log"; then
	sed -n '/^all.tcl:/,/^Sourced/p' "$log"
	echo "($(($(date +%s) - start)) s)"
	return 0
    fi
    grep -v '^X connection' "$log"
    echo "wine-suite.sh: $name failed (exit $status; $log)" >&2
    return 1
}

# The counts of this suite's runs alone, for the report of its skips.
rm -rf "$BUILD/wine-counts"
mkdir -p "$BUILD/wine-counts"

# One Wine server for all runs, stopped before the display goes; one left
# by a killed run (the lock says no other suite uses the prefix) goes first.
"$WINESERVER" -k 7>&- 2>/dev/null || true
"$WINESERVER" -w 7>&-
"$WINESERVER" -p 7>&- || {
    echo "wine-suite.sh: no Wine server could start for $WINEPREFIX (one of another run still there?)" >&2
    exit 2
}
trap '"$WINESERVER" -k' EXIT
fail=0
echo "=== Windows build, Tcl/Tk $TCLV: the AVX2 object, platform/, installed beside Linux's"
NM=x86_64-w64-mingw32-nm sh tests/avx2Symbols.sh "$BUILD/libvupraw_core.a" || fail=1
rm -rf "$BUILD/wine-systemCheck"
mkdir -p "$BUILD/wine-systemCheck"
wineRun "$WINE" "$BUILD/vupraw_system_check.exe" "$win/$BUILD/wine-systemCheck" || fail=1
# The Windows build installed into one prefix with the Linux one of build/
# when there is one: one package index, each Tcl loads its own library.
side=$(mktemp -d /tmp/vupraw-side-XXXXXX)
cmake --install "$BUILD" --prefix "$side" >/dev/null
if [ -f build/CMakeCache.txt ] && [ -f "build/lib/vupraw$VERSION/pkgIndex.tcl" ]; then
    cmake --install build --prefix "$side" >/dev/null
    for p in vupraw vupbase; do
	cmp "build/lib/$p$VERSION/pkgIndex.tcl" "$BUILD/lib/$p$VERSION/pkgIndex.tcl" || fail=1
    done
    "$(sed -n 's/^TCLSH:[A-Z]*=//p' build/CMakeCache.txt)" tests/sideBySide.tcl "$side/lib" "$VERSION" || fail=1
fi
wineRun "$WINE" "$CACHE/tcl$TCLV/bin/tclsh$NODOT.exe" "$win/tests/sideBySide.tcl" "Z:$side/lib" "$VERSION" || fail=1
rm -rf "$side"
run tcltest -- || fail=1
run tcltestThreads VUPRAW_THREADS=3 VUPRAW_THREADS_MIN_PIXELS=0 -- \
    -file "tonemap.test read.test largeRead.test threads.test stream.test" || fail=1
run tcltestPortableFloat VUPRAW_NO_AVX2=1 -- -file "tonemap.test threads.test" || fail=1
sh tools/skips.sh report "wine-$TCLV" "$BUILD/wine-counts"
exit $fail
