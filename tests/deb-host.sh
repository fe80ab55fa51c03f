#!/bin/sh
# deb-host.sh -- the Debian package installed on this machine as a user
# would, checked, and removed again. Run as root:
#
#   sudo sh tests/deb-host.sh [BUILD[:TCL] ...]   build the package and check it here
#   sudo sh tests/deb-host.sh FILE.deb            check a package built before
#   sh tests/deb-host.sh --apt FILE.deb [PY.deb]  as a new machine takes it (in a
#                                                 throwaway root: tests/deb-trixie.sh)
#
# PY.deb is python3-vupraw, which make-deb.sh builds beside vupraw (and
# which is checked where python3-tk is there for it, always with --apt):
# Debian's python3 imports vupraw from it, which loads the Tcl package and
# reads the sample, and `python3 -m vupraw --save` writes what it shows.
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
pydeb=
case $# in
    1|2) case $1 in *.deb) deb=$(readlink -f "$1") ;; esac
	case ${2:-} in *python3-vupraw_*.deb) pydeb=$(readlink -f "$2") ;; ?*) deb= ;; esac ;;
esac
if [ $apt = 1 ] && [ -z "$deb" ]; then
    echo "usage: sh tests/deb-host.sh --apt FILE.deb [PY.deb]" >&2
    exit 2
fi
[ -z "$deb" ] || [ -f "$deb" ] || { echo "deb-host.sh: no package $deb" >&2; exit 2; }
[ -z "$pydeb" ] || [ -f "$pydeb" ] || { echo "deb-host.sh: no package $pydeb" >&2; exit 2; }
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
	dpkg --purge python3-vupraw vupraw >/dev/null 2>&1 || true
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
    made=$(sh tools/make-deb.sh "$work/out" "$@")
    deb=$(echo "$made" | tail -n 1)
    pydeb=$(echo "$made" | grep '/python3-vupraw_[^/]*\.deb$' || true)
fi
echo "package: $deb"
# The Python module's package, where its python3-tk is there (with --apt
# apt brings it).
if [ -n "$pydeb" ] && [ $apt = 0 ] && ! /usr/bin/python3 -c 'import tkinter' >/dev/null 2>&1; then
    echo "skipped: python3-vupraw: /usr/bin/python3 has no tkinter (apt-get install python3-tk)"
    pydeb=
fi
[ -z "$pydeb" ] || echo "package: $pydeb"

# listFiles -- every path but the places that change on their own and, with
# --apt, apt's, dpkg's and debconf's own state (the packages are compared
# apart), and the caches other programs fill while the checks run: man-db's
# index (its trigger on the package's pages) and fontconfig's (Tk's first
# start); and /etc/hosts, which netbase (python3 pulls it in) writes where
# a root has none and leaves when purged.
if [ $apt = 1 ]; then
    prune="/proc /sys /dev /run /tmp /var/tmp /var/log /var/cache/apt /var/lib/apt /var/lib/dpkg /var/cache/debconf /var/cache/man /var/cache/fontconfig /etc/hosts"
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
    quietly "apt-get install $deb $pydeb" apt-get install -y -q --no-install-recommends "$deb" $pydeb
else
    quietly "dpkg -i $deb $pydeb" dpkg -i "$deb" $pydeb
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
    depends=$(for d in "$deb" $pydeb; do dpkg-deb -f "$d" Depends; echo ,; done |
	tr ',' '\n' | sed 's/|.*//; s/(.*//; s/ //g' | grep -v '^vupraw$' | sort -u)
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
if [ -n "$pydeb" ]; then
    # The module from the Python package reads the sample as tclsh does; its
    # command saves what it shows, read back by tclsh.
    cat >"$work/load.py" <<'EOF'
import sys, tkinter, vupraw
root = tkinter.Tk()
p = vupraw.Photo(sys.argv[1], gamma=2.2)
print(vupraw.__file__, vupraw.load(root), '%dx%d' % (p.width(), p.height()),
      *[p.get(x, 0)[0] for x in range(p.width())])
EOF
    check "python3 imports vupraw from /usr/lib/python3/dist-packages and reads a sample" sh -c '
	got=$(cd / && env -u TCLLIBPATH -u PYTHONPATH xvfb-run -a /usr/bin/python3 "$1" "$2") || exit 1
	[ "$got" = "$3" ] || { echo "got: $got"; echo "expected: $3"; exit 1; }' \
	sh "$work/load.py" "$sample" "/usr/lib/python3/dist-packages/vupraw/__init__.py $version 5x1 $mapped"
    check "python3 -m vupraw --save writes what it shows" sh -c '
	(cd / && env -u TCLLIBPATH -u PYTHONPATH xvfb-run -a /usr/bin/python3 -m vupraw --gamma 2.2 --save "$1" "$2") || exit 1
	got=$(env -u TCLLIBPATH xvfb-run -a "$3" "$4" "$1" png | cut -d" " -f4-) || exit 1
	[ "$got" = "5x1 $5" ] || { echo "read back: $got"; exit 1; }' \
	sh "$work/python-shown.png" "$sample" "$(echo $tclshs | cut -d" " -f1)" "$work/load.tcl" "$mapped"
elif /usr/bin/python3 -c 'import tkinter' >/dev/null 2>&1; then
    check "tkinter loads vup::raw" env -u TCLLIBPATH xvfb-run -a /usr/bin/python3 -c \
	"import tkinter; root = tkinter.Tk(); print(root.tk.call('package', 'require', 'vup::raw'))"
else
    echo "skipped: /usr/bin/python3 has no tkinter (apt-get install python3-tk)"
fi

if [ $apt = 1 ]; then
    quietly "apt-get remove --purge vupraw" apt-get remove -y -q --purge vupraw ${pydeb:+python3-vupraw}
    installed=0
    quietly "apt-get autoremove --purge" apt-get autoremove -y -q --purge
else
    quietly "dpkg --purge vupraw" dpkg --purge ${pydeb:+python3-vupraw} vupraw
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
