#!/bin/sh
# Builds vup::raw and runs every test (unit tests, the Tk tests under Xvfb,
# fuzz replay, a small bench run): for Tcl/Tk 8.6 on this machine in
# $BUILD (default build/), then for Tcl/Tk 9.0 in a Debian trixie root
# (tools/trixie-root.sh) in $BUILD_TK9 (default build-tk9/), built there,
# and there both builds installed side by side (tests/sideBySide.sh); last
# the Debian package with both builds, installed into a clean trixie root
# (tests/deb-trixie.sh).
#
#   VUPRAW_TCL=8.6 or 9.0   only that one, on this machine
#   VUPRAW_SKIP_TK9=1       leave out the Tcl/Tk 9 part and the package in the clean root
#   CMAKE_ARGS=...          configure options of both builds
#
# Installs what a fresh machine lacks (Xvfb, the trixie root) when run as
# root; otherwise names what is missing and fails.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."

# tclHas VERSION PACKAGE -- whether tclsh VERSION finds PACKAGE (tclsh
# exits 0 after a failed command read from its input: the script says).
tclHas() {
    echo "exit [catch {package require $2}]" | "tclsh$1" >/dev/null 2>&1
}

# suite VERSION BUILD -- configures, builds and runs CTest for one Tcl.
suite() {
    need=""
    command -v Xvfb >/dev/null 2>&1 || need="$need xvfb"
    command -v cmake >/dev/null 2>&1 || need="$need cmake"
    command -v make >/dev/null 2>&1 || need="$need make"
    [ -f "/usr/include/tcl$1/tk.h" ] || need="$need tcl$1-dev tk$1-dev"
    [ -d /usr/src/googletest ] || [ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
    sh tools/install-missing.sh $need
    # Optional: the tkinter example's test, the Debian package's test (on
    # this machine; the trixie root has dpkg-dev) and the tests of reads in
    # several Tcl threads are skipped, saying why, without these; installed
    # when run as root (else named; tools/skips.sh counts their tests' skips).
    optional=""
    if [ "$1" = 8.6 ]; then
	/usr/bin/python3 -c 'import tkinter' >/dev/null 2>&1 || optional="$optional python3-tk"
	# The Python package's tests; numpy for its arrays.
	/usr/bin/python3 -c 'import pytest' >/dev/null 2>&1 || optional="$optional python3-pytest"
	/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1 || optional="$optional python3-numpy"
	# matplotlib's colour maps, the reference of the format's maps.
	/usr/bin/python3 -c 'import matplotlib' >/dev/null 2>&1 || optional="$optional python3-matplotlib"
	# astropy's stretches, the reference of -transfer.
	/usr/bin/python3 -c 'import astropy' >/dev/null 2>&1 || optional="$optional python3-astropy"
	# OpenCV's bilinear demosaic and cvtColor, the references of -mosaic
	# and of the YUV frames.
	/usr/bin/python3 -c 'import cv2' >/dev/null 2>&1 || optional="$optional python3-opencv"
	/usr/bin/python3 -c 'import ensurepip, wheel, mypy' >/dev/null 2>&1 || optional="$optional python3-venv python3-wheel python3-mypy"
	command -v dpkg-shlibdeps >/dev/null 2>&1 || optional="$optional dpkg-dev"
	tclHas 8.6 Thread || optional="$optional tcl-thread"
	# ImageMagick's built-in images join the layout guess's pictures.
	[ -x /usr/bin/convert ] || optional="$optional imagemagick"
    else
	tclHas 9.0 Thread || optional="$optional tcl9.0-thread"
    fi
    sh tools/install-missing.sh --optional $optional

    echo "=== Tcl/Tk $1: $2"
    cmake -S . -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUPRAW_TCL="$1" ${CMAKE_ARGS:-}
    cmake --build "$2" -j "$(nproc)"
    # The Tk test files' counts of this run alone; CTest's output kept for
    # the skips it reports.
    rm -rf "$2/tests/tcltest-counts"
    mkdir -p "$2/tests/tcltest-counts"
    rm -f "$2/ctest-status"
    { (cd "$2" && ctest --output-on-failure -j "$(nproc)") 2>&1; echo $? >"$2/ctest-status"; } \
	| tee "$2/ctest-output.txt"
    status=$(cat "$2/ctest-status" 2>/dev/null || echo 1)
    sh tools/skips.sh report "$(suiteName "$1" "$2")" "$2/tests/tcltest-counts" \
	"$2/ctest-output.txt" "$2/Testing/Temporary/LastTest.log"
    return $status
}

# suiteName VERSION BUILD -- the suite's name in the lists of skips: this
# system's codename, the Tcl version, and "-asan" for a sanitizer build.
suiteName() {
    name=$(. /etc/os-release && echo "${VERSION_CODENAME:-$ID}")-$1
    grep -q '^VUPRAW_SANITIZE:BOOL=ON' "$2/CMakeCache.txt" && name=$name-asan
    echo "$name"
}

case ${VUPRAW_TCL:-} in
8.6|9.0)
    suite "$VUPRAW_TCL" "${BUILD:-build}"
    exit 0
    ;;
"")
    ;;
*)
    echo "run.sh: VUPRAW_TCL is \"$VUPRAW_TCL\": should be 8.6, 9.0 or empty (both)" >&2
    exit 2
    ;;
esac

suite 8.6 "${BUILD:-build}"
# The suites in the trixie root compare their skips with this machine's list.
VUPRAW_SKIPS=$(sh tools/skips.sh expected)
export VUPRAW_SKIPS

if [ "${VUPRAW_SKIP_TK9:-}" = 1 ]; then
    echo "=== Tcl/Tk 9.0 and the package in a clean trixie root: left out (VUPRAW_SKIP_TK9=1)"
    exit 0
fi
# In the root, the suite for 9.0, then both builds installed side by side;
# then the Debian package with both builds, installed into a copy of the
# clean trixie root.
if ! VUPRAW_TCL=9.0 BUILD="${BUILD_TK9:-build-tk9}" \
	sh tools/trixie-root.sh run sh tests/run.sh \
	|| ! BUILD_TK9="${BUILD_TK9:-build-tk9}" \
	sh tools/trixie-root.sh run sh tests/sideBySide.sh; then
    echo "run.sh: the Tcl/Tk 9.0 suite failed or could not run in the trixie root" \
	"(see above); VUPRAW_SKIP_TK9=1 leaves it out" >&2
    exit 1
fi
if ! sh tests/deb-trixie.sh; then
    echo "run.sh: the Debian package failed its test in the clean trixie root" \
	"(see above); VUPRAW_SKIP_TK9=1 leaves it out with the Tcl/Tk 9.0 suite" >&2
    exit 1
fi
