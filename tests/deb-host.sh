#!/bin/sh
# deb-host.sh -- the Debian package installed on this machine as a user
# would, checked, and purged again. Run as root: sudo sh tests/deb-host.sh
#
# Builds vupraw_<version>_<arch>.deb with tools/make-deb.sh from a fresh
# build of the Tcl found first (or from the builds named as arguments,
# BUILD[:TCL] as make-deb.sh takes them), lists the file system, installs
# the package with dpkg -i, and checks: the files dpkg has for it, that
# plain tclsh8.6 (and tclsh9.0 where there is one) loads vup::raw with no
# auto_path change and reads a sample under Xvfb, that rawview from PATH
# answers --help and writes a mapped sample, that man finds both pages,
# and that tkinter (where python3-tk is installed) loads the package. Then
# dpkg --purge, and the file system must list as before. The package is
# purged on every way out once it was installed. Not part of CTest: it
# changes the machine.
#
# The package with both builds is checked the same way in a clean Debian
# trixie root (the one the Tcl/Tk 9 tests use): build it there with
# `sh tools/make-deb.sh OUT build-deb:8.6 build-deb9:9.0`, then in a fresh
# root install tcl8.6 libtk8.6 tcl9.0 libtk9.0 xvfb xauth man-db
# (--no-install-recommends), list its files, `apt-get install ./FILE.deb`,
# run this script's checks with tclsh8.6 and tclsh9.0 (both must load
# from /usr/lib/tcltk/<multiarch> and read the sample; rawview --help;
# man -w vupraw), then `apt-get remove --purge vupraw` and compare the list.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."
src=$PWD

[ "$(id -u)" = 0 ] || { echo "deb-host.sh: run as root (it installs the package)" >&2; exit 2; }
if dpkg-query -W -f '${Status}' vupraw 2>/dev/null | grep -q installed; then
    echo "deb-host.sh: vupraw is installed already; remove it first (dpkg --purge vupraw)" >&2
    exit 2
fi
command -v xvfb-run >/dev/null 2>&1 || { echo "deb-host.sh: needs xvfb-run (apt-get install xvfb xauth)" >&2; exit 2; }

work=$(mktemp -d)
installed=0
cleanup() {
    if [ $installed = 1 ]; then
	dpkg --purge vupraw >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

[ $# -gt 0 ] || set -- "$work/build"
deb=$(sh tools/make-deb.sh "$work/out" "$@")
echo "package: $deb"

# Everything but the places that change on their own.
listFiles() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run \
	-o -path /tmp -o -path /var/tmp -o -path /var/log -o -path /var/cache/apt \
	-o -path /var/lib/apt/lists -o -path /work -o -path /root -o -path /home \
	-o -path "$work" \) -prune -o -print | LC_ALL=C sort
}
listFiles >"$work/before"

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
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
pkgdir=/usr/lib/tcltk/$multiarch

check "dpkg lists the package's files" sh -c "dpkg -L vupraw | grep -qx /usr/bin/rawview &&
    dpkg -L vupraw | grep -qx $pkgdir/vupraw1.4.0.4/pkgIndex.tcl &&
    dpkg -L vupraw | grep -qx /usr/share/man/mann/vupraw.n.gz"

# A 4x1 16-bit grey ramp with a header.
tclsh8.6 "$src/tools/makesample.tcl" "$work/samples" >/dev/null
sample=$work/samples/hdr16.raw
cat >"$work/load.tcl" <<EOF
package require Tk
wm withdraw .
set v [package require vup::raw]
set p [image create photo -file {$sample} -format {raw -gamma 2.2}]
if {\$v ne "1.4.0.4" || [image width \$p] != 640 || [image height \$p] != 400} {
    puts "got version \$v, [image width \$p] x [image height \$p]"
    exit 1
}
if {![string match $pkgdir/* [lindex [package ifneeded vup::raw 1.4.0.4] end-1]]} {
    puts "loaded from: [package ifneeded vup::raw 1.4.0.4]"
    exit 1
}
exit 0
EOF
for tclsh in tclsh8.6 tclsh9.0; do
    if command -v $tclsh >/dev/null 2>&1; then
	check "$tclsh loads vup::raw from $pkgdir and reads a sample" \
	    env -u TCLLIBPATH xvfb-run -a $tclsh "$work/load.tcl"
    else
	echo "skipped: $tclsh is not installed"
    fi
done
check "rawview is /usr/bin/rawview" sh -c '[ "$(command -v rawview)" = /usr/bin/rawview ]'
check "rawview --help without a display" sh -c 'env -u DISPLAY -u TCLLIBPATH rawview --help | grep -q "^usage: rawview"'
check "rawview writes a mapped sample" sh -c "env -u TCLLIBPATH xvfb-run -a rawview -gamma 2.2 -save '$work/shown.png' '$sample' && [ -s '$work/shown.png' ]"
if command -v man >/dev/null 2>&1; then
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

dpkg --purge vupraw >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
installed=0
listFiles >"$work/after"
check "dpkg --purge leaves the file system as it was" diff "$work/before" "$work/after"
check "dpkg knows no vupraw any more" sh -c '! dpkg-query -W -f "\${Status}" vupraw 2>/dev/null | grep -q installed'

echo "deb-host: $passed passed, $failed failed"
[ $failed = 0 ]
