#!/bin/sh
# windows-build.sh -- builds vup::raw and vup::base for Windows with
# MinGW-w64, against a Tcl/Tk cross-built for Windows from Debian's own
# source packages.
#
#   sh tools/windows-build.sh [8.6|9.0]    (default 8.6)
#
# Exits 3 when the mirror does not serve the Tcl/Tk source packages, 1
# when their lists cannot be fetched (no network).
#
# 1. installs what is missing (as root): the MinGW-w64 compilers with the
#    posix thread model, Wine, Xvfb, a tclsh to write the samples;
# 2. fetches tcl8.6/tk8.6 of this machine's Debian release (or tcl9.0/tk9.0
#    of trixie) with apt-get source, through a private apt configuration
#    whose deb-src entries come from this machine's own apt sources;
# 3. cross-builds Tcl and Tk from their win/ directories and installs them
#    (tclsh86.exe, wish86.exe, their DLLs, stub libraries and headers) into
#    $VUPRAW_WIN_CACHE/tcl8.6 (or tcl9.0);
# 4. cross-builds both packages with CMake (cmake/mingw-w64.cmake) into
#    $BUILD (default build-win86 or build-win90).
#
# Every download and the built Tcl/Tk stay in $VUPRAW_WIN_CACHE (default
# /var/cache/vupraw/windows), so a second run only builds the packages.
# tests/wine-suite.sh runs the tests on the result under Wine.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."

TCLV=${1:-8.6}
case $TCLV in
8.6) SUITE=$(. /etc/os-release && echo "$VERSION_CODENAME") ;;
9.0) SUITE=trixie ;;
*) echo "windows-build.sh: Tcl \"$TCLV\": should be 8.6 or 9.0" >&2; exit 2 ;;
esac
NODOT=$(echo "$TCLV" | tr -d .)
CACHE=${VUPRAW_WIN_CACHE:-/var/cache/vupraw/windows}
PREFIX=$CACHE/tcl$TCLV
BUILD=${BUILD:-build-win$NODOT}
HOST=x86_64-w64-mingw32
JOBS=${JOBS:-$(nproc)}
[ "$JOBS" -le 6 ] || JOBS=6
MARKER=.vupraw-complete

say() { echo "windows-build.sh: $*" >&2; }

# --- 1. tools ------------------------------------------------------------
need=""
command -v $HOST-g++-posix >/dev/null 2>&1 || need="$need g++-mingw-w64-x86-64-posix"
command -v $HOST-gcc-posix >/dev/null 2>&1 || need="$need gcc-mingw-w64-x86-64-posix"
[ -x /usr/lib/wine/wine64 ] || need="$need wine64"
command -v xvfb-run >/dev/null 2>&1 || need="$need xvfb xauth"
command -v dpkg-source >/dev/null 2>&1 || need="$need dpkg-dev"
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v make >/dev/null 2>&1 || need="$need make"
command -v tclsh >/dev/null 2>&1 || need="$need tcl"
sh tools/install-missing.sh $need

# --- 2. Tcl/Tk sources ---------------------------------------------------
# hostArchive -- "URI KEYRING" of the first Debian archive (not the
# security one) in this machine's apt sources; KEYRING may be empty.
hostArchive() {
    for f in /etc/apt/sources.list.d/*.sources; do
	[ -f "$f" ] || continue
	awk '
	    function put() {
		if (uri != "" && types ~ /deb/ && suites !~ /security/ && uri !~ /security/) {
		    print uri, key; found = 1; exit
		}
		uri = ""; suites = ""; types = ""; key = ""
	    }
	    /^[ \t]*$/ { put(); next }
	    /^Types:/ { types = $0 }
	    /^URIs:/ { uri = $2 }
	    /^Suites:/ { suites = $0 }
	    /^Signed-By:/ { if ($2 ~ /^\//) key = $2 }
	    END { if (!found) put() }
	' "$f"
    done | head -n 1 | grep . && return 0
    if [ -f /etc/apt/sources.list ]; then
	awk '$1 == "deb" {
		key = ""
		if ($2 ~ /^\[/) {
		    u = $3
		    if (match($2, /signed-by=[^] ]*/)) key = substr($2, RSTART + 10, RLENGTH - 10)
		} else u = $2
		if (u !~ /security/) { print u, key; exit }
	    }' /etc/apt/sources.list
    fi
}

# privateApt ARGS... -- apt-get with only the private configuration's
# deb-src entries, lists and caches under $CACHE/apt.
privateApt() {
    apt-get -o Dir::Etc::SourceList="$CACHE/apt/sources.list" \
	-o Dir::Etc::SourceParts=/dev/null \
	-o Dir::State::Lists="$CACHE/apt/lists" \
	-o Dir::Cache="$CACHE/apt/cache" \
	-o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}

# updateSources -- fetches the private configuration's source lists (the
# host's release and trixie); writes $CACHE/apt/updated only when both
# lists arrived (apt-get update says 0 when it fetched nothing), else says
# why and exits 1.
updateSources() {
    set -- $(hostArchive)
    [ -n "$1" ] || { say "no Debian archive found in /etc/apt/sources*"; exit 2; }
    mkdir -p "$CACHE/apt/lists/partial" "$CACHE/apt/cache/archives/partial"
    rm -f "$CACHE/apt/updated"
    opt=""
    [ -n "$2" ] && opt="[signed-by=$2] "
    suites="$(. /etc/os-release && echo "$VERSION_CODENAME") trixie"
    : >"$CACHE/apt/sources.list"
    for s in $suites; do
	echo "deb-src ${opt}$1 $s main" >>"$CACHE/apt/sources.list"
    done
    privateApt update -qq || true
    for s in $suites; do
	if ! ls "$CACHE/apt/lists/"*_dists_"${s}"_main_source_Sources* >/dev/null 2>&1; then
	    say "apt-get update fetched no source list of $s from $1 (no network?)"
	    exit 1
	fi
    done
    touch "$CACHE/apt/updated"
}

# fetchSource PACKAGE -- unpacks Debian's source package PACKAGE of $SUITE
# into $CACHE/src/PACKAGE (upstream sources: Debian's patches adapt the
# Unix build to Debian and leave win/ alone); downloads only once. Lists
# fetched earlier that no longer name the package's files are fetched anew
# once; exits 3 only when fresh lists of the mirror lack the package.
fetchSource() {
    dir=$CACHE/src/$1
    [ -f "$dir/$MARKER" ] && return 0
    mkdir -p "$CACHE/src/dl-$SUITE"
    if ! ls "$CACHE/src/dl-$SUITE/$1"_*.dsc >/dev/null 2>&1; then
	fresh=0
	if [ ! -f "$CACHE/apt/updated" ]; then
	    updateSources
	    fresh=1
	fi
	until (cd "$CACHE/src/dl-$SUITE" && privateApt source --download-only -qq "$1/$SUITE"); do
	    if [ $fresh = 0 ]; then
		say "apt-get source $1/$SUITE failed with the lists of an earlier run: fetching them anew"
		updateSources
		fresh=1
		continue
	    fi
	    say "apt-get source $1/$SUITE failed: the mirror of this machine's apt sources" \
		"does not serve that source package"
	    exit 3
	done
    fi
    rm -rf "$dir"
    # apt checked the files against the signed Release file; dpkg-source's
    # own warning that it has no key for the uploader's signature goes to
    # the log.
    dpkg-source --skip-patches -x "$(ls "$CACHE/src/dl-$SUITE/$1"_*.dsc | head -n 1)" "$dir" \
	>"$CACHE/src/$1.log" 2>&1 || { cat "$CACHE/src/$1.log" >&2; exit 1; }
    touch "$dir/$MARKER"
}

# --- 3. Tcl/Tk for Windows -------------------------------------------------
buildTclTk() {
    fetchSource tcl$TCLV
    fetchSource tk$TCLV
    work=$CACHE/work-$TCLV
    rm -rf "$work" "$PREFIX"
    mkdir -p "$work/tcl" "$work/tk"
    say "building Tcl $TCLV for Windows in $work"
    (cd "$work/tcl" && "$CACHE/src/tcl$TCLV/win/configure" --host=$HOST \
	--prefix="$PREFIX" --enable-64bit --enable-threads \
	CC=$HOST-gcc-posix >configure.log 2>&1 &&
	make -j "$JOBS" >make.log 2>&1 && make install >install.log 2>&1) \
	|| { say "Tcl's build failed: see $work/tcl/*.log"; exit 1; }
    say "building Tk $TCLV for Windows"
    (cd "$work/tk" && "$CACHE/src/tk$TCLV/win/configure" --host=$HOST \
	--prefix="$PREFIX" --enable-64bit --enable-threads \
	--with-tcl="$work/tcl" CC=$HOST-gcc-posix >configure.log 2>&1 &&
	make -j "$JOBS" >make.log 2>&1 && make install >install.log 2>&1) \
	|| { say "Tk's build failed: see $work/tk/*.log"; exit 1; }
    rm -rf "$work"
    (cd "$CACHE/src/dl-$SUITE" && ls tcl"$TCLV"_*.dsc tk"$TCLV"_*.dsc) >"$PREFIX/$MARKER"
}
# One run at a time fetches and builds into the cache.
mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
flock 9
start=$(date +%s)
[ -f "$PREFIX/$MARKER" ] || buildTclTk
flock -u 9
exec 9>&-
say "Tcl/Tk $TCLV for Windows: $PREFIX ($(($(date +%s) - start)) s)"

# --- 4. the two packages -----------------------------------------------------
start=$(date +%s)
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUPRAW_TCL="$TCLV" -DVUPRAW_TCL_PREFIX="$PREFIX" \
    -DVUPRAW_TESTS=OFF -DVUPRAW_BENCH=OFF ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD" -j "$JOBS"
say "built: $(cd "$BUILD" && echo lib/*/*.dll) ($(($(date +%s) - start)) s)"
