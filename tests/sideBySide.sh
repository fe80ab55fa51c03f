#!/bin/sh
# Installs the Tcl/Tk 8.6 and the 9.0 build into one prefix and loads
# vup::raw from tclsh8.6 and from tclsh9.0, each reading a sample through
# the package index both builds share (tests/sideBySide.tcl). Needs both
# Tcl versions, as the trixie root has them:
#
#   sh tools/trixie-root.sh run sh tests/sideBySide.sh
#
# BUILD_TK9 (default build-tk9) is the 9.0 build, made here when missing;
# the 8.6 libraries are built in build-side86.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."
version=$(sh tools/version.sh)
BUILD_TK9=${BUILD_TK9:-build-tk9}
prefix=$(mktemp -d /tmp/vupraw-side-XXXXXX)
trap 'rm -rf "$prefix"' EXIT

if [ ! -f "$BUILD_TK9/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_TK9" -DVUPRAW_TCL=9.0 >/dev/null
fi
cmake -S . -B build-side86 -DVUPRAW_TCL=8.6 -DVUPRAW_TESTS=OFF -DVUPRAW_BENCH=OFF >/dev/null
for b in build-side86 "$BUILD_TK9"; do
    # What the install takes: the two packages and the samples.
    cmake --build "$b" -j "$(nproc)" --target tkvupraw vupbase vupraw_samples >/dev/null
    cmake --install "$b" --prefix "$prefix" >/dev/null
done
for p in vupraw vupbase; do
    cmp "build-side86/lib/${p}$version/pkgIndex.tcl" "$BUILD_TK9/lib/${p}$version/pkgIndex.tcl"
done
ls "$prefix/lib/vupraw$version" "$prefix/lib/vupbase$version"
for shell in tclsh8.6 tclsh9.0; do
    sh tests/with-display.sh "$shell" tests/sideBySide.tcl "$prefix/lib" "$version"
done
