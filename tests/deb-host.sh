#!/bin/sh
# deb-host.sh -- the Debian package installed on this machine as a user
# would, checked, and removed again. Run as root:
#
#   sudo sh tests/deb-host.sh [BUILD[:TCL] ...]   build the package and check it here
#   sudo sh tests/deb-host.sh FILE.deb            check a package built before
#   sh tests/deb-host.sh --apt FILE.deb           as a new machine takes it (in a
#                                                 throwaway root: tests/deb-trixie.sh)
#
# Without a FILE.deb it builds vupraw_<version>_<arch>.deb with
# tools/make-deb.sh from a fresh build of the Tcl found first (or from the
# builds named, BUILD[:TCL] as make-deb.sh takes them). It lists the file
# system, installs the package and checks: the files dpkg has for it, that
# plain tclsh8.6 and tclsh9.0 (of the generations built) load vup::raw from
# /usr/lib/tcltk/<multiarch> with no auto_path change (each its own
# generation's library) and read a sample under Xvfb, that rawview from
# PATH answers --help and writes a mapped sample with each, that man finds
# both pages, and
# that tkinter (where python3-tk is installed) loads the package. Then it
# removes the package, and the file system must list as before.
#
# On this machine (the default) the package goes in with dpkg -i, so that
# nothing else is installed or removed; what it depends on must be here,
# an interpreter that is not is skipped; dpkg --purge removes it, also on
# every way out once it was installed. Not part of CTest: it changes the
# machine.
#
# With --apt (meant for a clean root: it installs and removes packages)
# it first installs the checks' own tools, xvfb, xauth and man-db, then
# lists the file system and the installed packages, and installs the
# package with `apt-get install ./FILE.deb`, apt pulling what its Depends
# names: every package named there must be installed then, and every
# interpreter of it checked. `apt-get remove --purge vupraw` and `apt-get
# autoremove --purge` must give back the same packages and files (apt's and
# dpkg's own state, logs and caches left out of the file lists).
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."
src=$PWD

apt=0
if [ "${1:-}" = --apt ]; then
    apt=1
    shift
fi
deb=
case $# in
    1) case $1 in *.deb) deb=$(readlink -f "$1") ;; esac ;;
esac
if [ $apt = 1 ] && [ -z "$deb" ]; then
    echo "usage: sh tests/deb-host.sh --apt FILE.deb" >&2
    exit 2
fi
[ -z "$deb" ] || [ -f "$deb" ] || { echo "deb-host.sh: no package $deb" >&2; exit 2; }
# A package given brings its version (in a clean root there is no tree).
if [ -n "$deb" ]; then
    version=$(dpkg-deb -f "$deb" Version)
else
    version=$(sh tools/version.sh)
fi

[ "$(id -u)" = 0 ] || { echo "deb-host.sh: run as root (it installs the package)" >&2; exit 2; }
if dpkg-query -W -f '${Status}' vupraw 2>/dev/null | grep -q installed; then
    echo "deb-host.sh: vupraw is installed already; remove it first (dpkg --purge vupraw)" >&2
    exit 2
fi

work=$(mktemp -d)
installed=0
cleanup() {
    if [ $installed = 1 ]; then
	dpkg --purge vupraw >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# quietly WHAT COMMAND... -- runs the command, showing its output only when
# it fails (and then stopping).
quietly() {
    what=$1
    shift
    "$@" >"$work/log" 2>&1 || { cat "$work/log"; echo "deb-host.sh: $what failed" >&2; exit 1; }
}

if [ $apt = 1 ]; then
    quietly "apt-get update" apt-get update -q
    quietly "installing xvfb xauth man-db" \
	apt-get install -y -q --no-install-recommends xvfb xauth man-db
else
    command -v xvfb-run >/dev/null 2>&1 || { echo "deb-host.sh: needs xvfb-run (apt-get install xvfb xauth)" >&2; exit 2; }
fi
if [ -z "$deb" ]; then
    [ $# -gt 0 ] || set -- "$work/build"
    deb=$(sh tools/make-deb.sh "$work/out" "$@")
fi
echo "package: $deb"

# listFiles -- every path but the places that change on their own and, with
# --apt, apt's, dpkg's and debconf's own state (the packages are compared
# apart), and the caches other programs fill while the checks run: man-db's
# index (its trigger on the package's pages) and fontconfig's (Tk's first
# start).
if [ $apt = 1 ]; then
    prune="/proc /sys /dev /run /tmp /var/tmp /var/log /var/cache/apt /var/lib/apt /var/lib/dpkg /var/cache/debconf /var/cache/man /var/cache/fontconfig"
else
    prune="/proc /sys /dev /run /tmp /var/tmp /var/log /var/cache/apt /var/lib/apt/lists /work /root /home $work"
fi
listFiles() {
    set --
    for p in $prune; do
	set -- "$@" -o -path "$p"
    done
    shift
    find / -xdev \( "$@" \) -prune -o -print | LC_ALL=C sort
}
listPackages() {
    dpkg-query -W -f '${Package}:${Architecture} ${Version} ${Status}\n' | LC_ALL=C sort
}
listFiles >"$work/before"
listPackages >"$work/packages-before"

passed=0
failed=0
# check WHAT COMMAND... -- runs the command; it must succeed.
check() {
    what=$1
    shift
    if out=$("$@" 2>&1); then
	passed=$((passed + 1))
	echo "ok: $what"
    else
	failed=$((failed + 1))
	echo "FAILED: $what"
	echo "$out" | sed 's/^/    /'
    fi
}

installed=1
if [ $apt = 1 ]; then
    quietly "apt-get install $deb" apt-get install -y -q --no-install-recommends "$deb"
else
    quietly "dpkg -i $deb" dpkg -i "$deb"
fi
# The multiarch directory: dpkg-dev's answer, else where libc6 keeps libc
# (a root without dpkg-dev).
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null ||
    dpkg-query -L libc6 | sed -n 's|^/usr/lib/\([^/]*\)/libc\.so\.6$|\1|p')
pkgdir=/usr/lib/tcltk/$multiarch

check "dpkg lists the package's files" sh -c "dpkg -L vupraw | grep -qx /usr/bin/rawview &&
    dpkg -L vupraw | grep -qx $pkgdir/vupraw$version/pkgIndex.tcl &&
    dpkg -L vupraw | grep -qx /usr/share/man/mann/vupraw.n.gz"
if [ $apt = 1 ]; then
    # The first of each alternative, without its version.
    depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*//; s/ //g')
    check "apt installed what the package depends on ($(echo $depends))" sh -c \
	'for p in $0; do dpkg-query -W -f "\${Status}\n" "$p" | grep -qx "install ok installed" || { echo "$p is not installed"; exit 1; }; done' \
	"$(echo $depends)"
fi

# The interpreters of the generations the package holds, by its libraries.
tclshs=
dpkg -L vupraw | grep -q '/libtkvupraw[^/]*\.so$' && tclshs=tclsh8.6
dpkg -L vupraw | grep -q '/libtcl9tkvupraw[^/]*\.so$' && tclshs="$tclshs tclsh9.0"
check "the package holds a build for Tcl 8.6 or 9.0" [ -n "$tclshs" ]

# A 5x1 16-bit grey ramp with a header (0 100 250 500 1000, Intel order),
# and what it reads as with a gamma of 2.2: 255 * (v / 1000) ^ (1 / 2.2).
sample=$work/ramp16.raw
printf 'Magic=RAW\nWidth=5\nHeight=1\nNumChan=1\nByteOrder=Intel\nScanOrder=TopDown\nPixelType=short\n\000\000\144\000\372\000\364\001\350\003' >"$sample"
mapped="0 90 136 186 255"
# load.tcl FILE FORMAT -- loads the package and prints its version, the
# file name of the library loaded, the size read and the red of each pixel.
cat >"$work/load.tcl" <<'EOF'
package require Tk
wm withdraw .
lassign $argv file format
set v [package require vup::raw]
set p [image create photo -file $file -format $format]
set reds {}
for {set x 0} {$x < [image width $p]} {incr x} {
    lappend reds [lindex [$p get $x 0] 0]
}
set lib [lindex [lsearch -inline -index 1 [info loaded] Tkvupraw] 0]
puts "$v [file dirname [file dirname $lib]] [file tail $lib] [image width $p]x[image height $p] $reds"
exit 0
EOF
for tclsh in $tclshs; do
    case $tclsh in
	tclsh8.6) lib=libtkvupraw$version.so ;;
	*) lib=libtcl9tkvupraw$version.so ;;
    esac
    if [ $apt = 1 ] || command -v $tclsh >/dev/null 2>&1; then
	check "$tclsh loads vup::raw ($lib) from $pkgdir and reads a sample" sh -c '
	    got=$(env -u TCLLIBPATH xvfb-run -a "$1" "$2" "$3" "raw -gamma 2.2") || exit 1
	    [ "$got" = "$4" ] || { echo "got: $got"; echo "expected: $4"; exit 1; }' \
	    sh $tclsh "$work/load.tcl" "$sample" "$version $pkgdir $lib 5x1 $mapped"
    else
	echo "skipped: $tclsh is not installed"
    fi
done
check "rawview is /usr/bin/rawview" sh -c '[ "$(command -v rawview)" = /usr/bin/rawview ]'
check "rawview --help without a display" sh -c 'env -u DISPLAY -u TCLLIBPATH rawview --help | grep -q "^usage: rawview"'
for tclsh in $tclshs; do
    if [ $apt = 1 ] || command -v $tclsh >/dev/null 2>&1; then
	check "rawview writes a mapped sample with $tclsh" sh -c '
	    env -u TCLLIBPATH RAWVIEW_TCLSH="$1" xvfb-run -a rawview -gamma 2.2 -save "$2" "$3" || exit 1
	    got=$(env -u TCLLIBPATH xvfb-run -a "$1" "$4" "$2" png) || exit 1
	    case $got in *" 5x1 $5") ;; *) echo "read back: $got"; exit 1 ;; esac' \
	    sh $tclsh "$work/shown-$tclsh.png" "$sample" "$work/load.tcl" "$mapped"
    fi
done
if [ $apt = 1 ] || command -v man >/dev/null 2>&1; then
    check "man finds vupraw(n)" sh -c '[ "$(man -w vupraw)" = /usr/share/man/mann/vupraw.n.gz ]'
    check "man finds rawview(1)" sh -c '[ "$(man -w rawview)" = /usr/share/man/man1/rawview.1.gz ]'
else
    echo "skipped: man is not installed (apt-get install man-db)"
fi
if /usr/bin/python3 -c 'import tkinter' >/dev/null 2>&1; then
    check "tkinter loads vup::raw" env -u TCLLIBPATH xvfb-run -a /usr/bin/python3 -c \
	"import tkinter; root = tkinter.Tk(); print(root.tk.call('package', 'require', 'vup::raw'))"
else
    echo "skipped: /usr/bin/python3 has no tkinter (apt-get install python3-tk)"
fi

if [ $apt = 1 ]; then
    quietly "apt-get remove --purge vupraw" apt-get remove -y -q --purge vupraw
    installed=0
    quietly "apt-get autoremove --purge" apt-get autoremove -y -q --purge
else
    quietly "dpkg --purge vupraw" dpkg --purge vupraw
    installed=0
fi
listFiles >"$work/after"
listPackages >"$work/packages-after"
check "removing it leaves the file system as it was" diff "$work/before" "$work/after"
check "removing it leaves the installed packages as they were" \
    diff "$work/packages-before" "$work/packages-after"
check "dpkg knows no vupraw any more" sh -c '! dpkg-query -W -f "\${Status}" vupraw 2>/dev/null | grep -q installed &&
    ! ls /var/lib/dpkg/info/vupraw.* 2>/dev/null'

echo "deb-host: $passed passed, $failed failed"
[ $failed = 0 ]
