#!/bin/sh
# trixie-root.sh -- Debian trixie roots made with debootstrap and kept
# between runs: the dev root, with Tcl/Tk 9.0 and 8.6 and the build tools,
# for the Tcl 9 build and tests and for building the Debian package; and
# the clean root, a bare minbase trixie, into whose throwaway copies the
# package is installed as on a user's machine.
#
#   sh tools/trixie-root.sh              make the dev root (or reuse it) and print its path
#   sh tools/trixie-root.sh run CMD...   run CMD inside it as root; the project tree
#                                        appears at the same absolute path, and CMD
#                                        starts in the same directory
#   sh tools/trixie-root.sh clean        make the clean root (or reuse it) and print its path
#   sh tools/trixie-root.sh fresh CMD... run CMD as root in a new copy of the clean root
#                                        (no project tree; it starts in /), and remove
#                                        the copy afterwards
#
# VUPRAW_TRIXIE_ROOT names the dev root (default /var/cache/vupraw/trixie),
# VUPRAW_TRIXIE_CLEAN_ROOT the clean root (default
# /var/cache/vupraw/trixie-clean). A root counts as made only when its
# marker file names its package list below; anything else found there (an
# interrupted run, a root of another list) is made afresh, but never while
# a run of this script or any process is inside it. The mirror is the
# host's own Debian mirror (its apt sources), else debootstrap's default.
# Needs root: debootstrap, mount and chroot.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e

ROOT=${VUPRAW_TRIXIE_ROOT:-/var/cache/vupraw/trixie}
MARKER=.vupraw-root-complete
PROJECT=$(cd "$(dirname "$0")/.." && pwd -P)

# Only these, without recommends: the two Tcl/Tk versions with their headers
# and stub libraries, the compiler and build tools, GoogleTest, Xvfb with
# xauth for xvfb-run, and dpkg-dev for tools/make-deb.sh (dpkg-shlibdeps,
# dpkg-buildflags, dpkg-architecture), and clang with its sanitizer and
# fuzzer runtimes for the fuzz harness built against Tcl 9. Nothing else is
# strictly needed.
PACKAGES="tcl9.0-dev tk9.0-dev tcl8.6-dev tk8.6-dev g++ cmake make libgtest-dev xvfb xauth dpkg-dev clang libclang-rt-19-dev"

# The clean root has no packages beyond minbase; its apt lists are kept, so
# a copy installs from the mirror without downloading them whole again.
CLEAN_ROOT=${VUPRAW_TRIXIE_CLEAN_ROOT:-/var/cache/vupraw/trixie-clean}
CLEAN_PACKAGES=""

say() { echo "trixie-root.sh: $*" >&2; }
die() { say "$*"; exit 2; }

# rootMounts -- mount points at or below $1, deepest first.
rootMounts() {
    awk -v r="$1" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts \
	| sort -r
}

# unmountBelow -- unmounts everything at or below $1 (lazily: a mount still
# in use goes once its last user is done).
unmountBelow() {
    for m in $(rootMounts "$1"); do
	umount -l "$m" 2>/dev/null || true
    done
}

# rootUsers -- the processes whose root directory is $1 or below it (runs
# inside the root, of this script or any other).
rootUsers() {
    for p in /proc/[0-9]*; do
	r=$(readlink "$p/root" 2>/dev/null) || continue
	case $r in "$1"|"$1"/*) echo "${p#/proc/}" ;; esac
    done
}

# hostMirror -- the first Debian archive URI of the host's apt sources
# (not the security archive), or nothing.
hostMirror() {
    for f in /etc/apt/sources.list.d/*.sources; do
	[ -f "$f" ] || continue
	awk '
	    /^[ \t]*$/ { if (uri != "" && suites !~ /security/ && uri !~ /security/) { print uri; exit }
			 uri = ""; suites = ""; next }
	    /^URIs:/ { uri = $2 }
	    /^Suites:/ { suites = $0 }
	    END { if (uri != "" && suites !~ /security/ && uri !~ /security/) print uri }
	' "$f" | head -n 1
    done | head -n 1 | grep . && return 0
    if [ -f /etc/apt/sources.list ]; then
	awk '$1 == "deb" { u = ($2 ~ /^\[/) ? $3 : $2; if (u !~ /security/) { print u; exit } }' \
	    /etc/apt/sources.list
    fi
}

complete() {
    [ -f "$ROOT/$MARKER" ] && [ "$(cat "$ROOT/$MARKER")" = "$PACKAGES" ]
}

needRoot() {
    [ "$(id -u)" = 0 ] || die "$1 needs root (debootstrap, mount, chroot): run it as root, or set VUPRAW_SKIP_TK9=1 to leave out the Tcl/Tk 9 suite"
}

# inRoot -- runs "$@" chrooted into $1 with /proc, /dev and /tmp mounted,
# and the project tree at its own path when $2 is 1. In a private mount
# namespace when unshare works, so nothing stays mounted even if the run is
# killed; the trap unmounts in either case.
inRoot() {
    dir=$1 bindProject=$2
    shift 2
    if [ -z "$VUPRAW_IN_NAMESPACE" ] && unshare --mount --propagation private true 2>/dev/null; then
	VUPRAW_IN_NAMESPACE=1 exec unshare --mount --propagation private \
	    sh "$PROJECT/tools/trixie-root.sh" __inroot "$dir" "$bindProject" "$@"
    fi
    trap 'unmountBelow "$dir"' EXIT
    trap 'exit 130' INT TERM HUP
    unmountBelow "$dir"			# left over from a killed run
    mount -t proc proc "$dir/proc"
    # /dev whole (/dev/shm, /dev/full and /dev/null for the tests), and the
    # host's /tmp, so an Xvfb inside sees the host's display locks.
    mount --rbind /dev "$dir/dev"
    mount --make-rslave "$dir/dev"
    mount --bind /tmp "$dir/tmp"
    if [ "$bindProject" = 1 ]; then
	mkdir -p "$dir$PROJECT"
	mount --bind "$PROJECT" "$dir$PROJECT"
    fi
    cwd=/
    case $PWD/ in "$PROJECT"/*) [ "$bindProject" = 1 ] && cwd=$PWD ;; esac
    set +e
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
	HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive \
	${CI:+"CI=$CI"} ${BUILD:+"BUILD=$BUILD"} ${BUILD_TK9:+"BUILD_TK9=$BUILD_TK9"} \
	${CMAKE_ARGS:+"CMAKE_ARGS=$CMAKE_ARGS"} ${VUPRAW_TCL:+"VUPRAW_TCL=$VUPRAW_TCL"} \
	${VUPRAW_BIGMEM:+"VUPRAW_BIGMEM=$VUPRAW_BIGMEM"} ${VUPRAW_SKIPS:+"VUPRAW_SKIPS=$VUPRAW_SKIPS"} \
	chroot "$dir" sh -c 'cd "$1" && shift && exec "$@"' sh "$cwd" "$@" 8>&-
    status=$?
    set -e
    exit $status
}

# makeRoot -- debootstrap into a fresh $ROOT.partial, install the packages,
# write the marker, then move it to $ROOT: an interrupted run leaves only a
# .partial directory, which the next run removes.
makeRoot() {
    start=$(date +%s)
    partial=$ROOT.partial
    for d in "$partial" "$ROOT"; do
	users=$(echo $(rootUsers "$d"))
	[ -z "$users" ] || die "$d is in use by process $users; not remaking it while it is"
	unmountBelow "$d"
	if [ -n "$(rootMounts "$d")" ]; then
	    die "$d still has mounts below it; not removing it"
	fi
    done
    rm -rf "$partial" "$ROOT"
    if ! command -v debootstrap >/dev/null 2>&1; then
	say "installing debootstrap on the host"
	apt-get update -qq
	DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
    fi
    mirror=$(hostMirror || true)
    say "debootstrap trixie into $partial${mirror:+ from $mirror}"
    if ! debootstrap --variant=minbase trixie "$partial" $mirror >"$partial.log" 2>&1; then
	tail -n 20 "$partial.log" >&2
	die "debootstrap failed (log: $partial.log)"
    fi
    cp /etc/resolv.conf "$partial/etc/resolv.conf" 2>/dev/null || true
    say "installing: ${PACKAGES:-nothing beyond minbase}"
    if ! sh "$PROJECT/tools/trixie-root.sh" __inroot "$partial" 0 sh -c \
	    "apt-get update -qq && apt-get install -y -qq --no-install-recommends $PACKAGES && apt-get clean" \
	    >>"$partial.log" 2>&1; then
	tail -n 20 "$partial.log" >&2
	die "installing the packages failed (log: $partial.log)"
    fi
    echo "$PACKAGES" >"$partial/$MARKER"
    unmountBelow "$partial"
    mv "$partial" "$ROOT"
    rm -f "$partial.log"
    say "made $ROOT in $(($(date +%s) - start)) s"
}

# useRoot -- makes the root unless it is complete, and holds a shared lock
# on it (fd 8) while this run uses it: one maker at a time, and a maker's
# exclusive lock waits until no run of this script is inside any more (a
# second maker then finds the root made).
useRoot() {
    mkdir -p "$(dirname "$ROOT")"
    exec 8>>"$ROOT.lock"
    flock -s 8
    while ! complete; do
	flock -x 8
	complete || makeRoot
	flock -s 8
    done
}

# ensureRoot -- makes the root unless it is complete.
ensureRoot() {
    complete && return 0
    needRoot "making the trixie root $ROOT"
    useRoot
    exec 8>&-
}

# freshRun -- runs "$@" in a new copy of the (complete) clean root and
# removes the copy afterwards; the clean root itself is never changed. The
# copy lies beside the root as $ROOT.run.PID; copies of runs that were
# killed are removed first.
freshRun() {
    for d in "$ROOT".run.*; do
	[ -d "$d" ] || continue
	kill -0 "${d##*.run.}" 2>/dev/null && continue
	removeCopy "$d"
    done
    copy=$ROOT.run.$$
    trap 'removeCopy "$copy"' EXIT
    trap 'exit 130' INT TERM HUP
    removeCopy "$copy"
    cp -a "$ROOT" "$copy"
    rm -f "$copy/$MARKER"
    flock -u 8				# copied: the root may be remade now
    set +e
    sh "$PROJECT/tools/trixie-root.sh" __inroot "$copy" 0 "$@" 8>&-
    status=$?
    set -e
    exit $status
}

# removeCopy -- removes a copy of the clean root once nothing is mounted
# below it and no process runs inside it (else says so and leaves it for a
# later run).
removeCopy() {
    [ -e "$1" ] || return 0
    unmountBelow "$1"
    if [ -n "$(rootMounts "$1")" ] || [ -n "$(rootUsers "$1")" ]; then
	say "$1 is still in use; left for a later run to remove"
	return 0
    fi
    rm -rf "$1"
}

case ${1:-} in
__inroot)
    shift
    inRoot "$@"
    ;;
run)
    shift
    [ $# -gt 0 ] || die "usage: trixie-root.sh run COMMAND [ARG...]"
    needRoot "running in the trixie root"
    useRoot
    inRoot "$ROOT" 1 "$@"
    ;;
"")
    ensureRoot
    echo "$ROOT"
    ;;
clean)
    ROOT=$CLEAN_ROOT PACKAGES=$CLEAN_PACKAGES
    ensureRoot
    echo "$ROOT"
    ;;
fresh)
    shift
    [ $# -gt 0 ] || die "usage: trixie-root.sh fresh COMMAND [ARG...]"
    ROOT=$CLEAN_ROOT PACKAGES=$CLEAN_PACKAGES
    needRoot "running in a copy of the clean trixie root"
    useRoot
    freshRun "$@"
    ;;
*)
    die "usage: trixie-root.sh [run COMMAND [ARG...] | clean | fresh COMMAND [ARG...]]"
    ;;
esac
