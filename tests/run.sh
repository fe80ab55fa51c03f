#!/bin/sh
# Builds vup::raw and runs every test: unit tests and the Tk tests under Xvfb.
# Installs what a fresh machine lacks (Xvfb) when run as root.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}

need=""
command -v xvfb-run >/dev/null 2>&1 || need="$need xvfb xauth"
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v make >/dev/null 2>&1 || need="$need make"
[ -f /usr/include/tcl8.6/tk.h ] || need="$need tcl8.6-dev tk8.6-dev"
[ -d /usr/src/googletest ] || [ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
sh tools/install-missing.sh $need
# Optional: the tkinter example's test and the Debian package's test are
# skipped, saying why, without these; installed when run as root.
optional=""
/usr/bin/python3 -c 'import tkinter' >/dev/null 2>&1 || optional="$optional python3-tk"
command -v dpkg-shlibdeps >/dev/null 2>&1 || optional="$optional dpkg-dev"
if [ -n "$optional" ] && [ "$(id -u)" = 0 ]; then
    sh tools/install-missing.sh $optional
fi

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-}
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)"
