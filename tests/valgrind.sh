#!/bin/sh
# Runs the Tk tests (tests/all.tcl, every child tclsh included) under
# valgrind memcheck and fails when a definite or indirect leak, or a
# memory error, has a frame in one of our libraries (libtkvupraw,
# libvupbase). Others' leaks (Tcl, Tk, Xlib, fontconfig) are counted only.
# Usage: sh tests/valgrind.sh [build dir]    (default: $BUILD or build,
# built by tests/run.sh; a RelWithDebInfo build names our frames)
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."
BUILD=${1:-${BUILD:-build}}
case $BUILD in /*) ;; *) BUILD=$PWD/$BUILD ;; esac
command -v valgrind >/dev/null 2>&1 || { echo "valgrind.sh: install valgrind" >&2; exit 2; }
TCLSH=$(sed -n 's/^TCLSH:FILEPATH=//p' "$BUILD/CMakeCache.txt")
logs=$(mktemp -d)

# tcltest keeps its scratch files in the working directory: the build's.
tests=$PWD/tests
status=0
cd "$BUILD"
TCLLIBPATH=$BUILD/lib VUPRAW_BUILD_DIR=$BUILD sh "$tests/with-display.sh" \
    valgrind --trace-children=yes --leak-check=full --keep-debuginfo=yes \
	--show-leak-kinds=definite,indirect \
	--errors-for-leak-kinds=definite,indirect --num-callers=40 \
	--log-file="$logs/vg.%p" "$TCLSH" "$tests/all.tcl" || status=$?

# One record per blank "==pid== " line; ours when a frame names our library
# (--keep-debuginfo names the frames of libraries unloaded before exit).
awk -v logs="$logs" '
    /^==[0-9]+== $/ { flush(); next }
    { sub(/^==[0-9]+== /, ""); rec = rec $0 "\n" }
    function flush() {
	if (rec ~ /(definitely|indirectly) lost in loss record/) {
	    leaks++
	    if (rec ~ /libtkvupraw|libvupbase/) { ours++; printf "%s\n", rec }
	} else if (rec ~ /^(Invalid|Conditional jump|Use of uninitialised|Syscall param|Mismatched|Source and destination)/) {
	    errors++
	    if (rec ~ /libtkvupraw|libvupbase/) { ours++; printf "%s\n", rec }
	}
	rec = ""
    }
    END {
	flush()
	printf "valgrind: %d processes, %d leak records (definite or indirect), %d memory errors; %d attributed to vup::raw or vup::base\n", \
	    procs, leaks + 0, errors + 0, ours + 0
	exit ours > 0
    }
    FNR == 1 { procs++ }
' "$logs"/vg.* || status=1
echo "valgrind logs: $logs"
exit $status
