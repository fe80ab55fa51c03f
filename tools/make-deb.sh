#!/bin/sh
# make-deb.sh -- builds the Debian package vupraw_<version>_<arch>.deb and,
# beside it, python3-vupraw_<version>_all.deb with the Python module.
#
# Usage: sh tools/make-deb.sh OUTDIR BUILD[:TCL] [BUILD[:TCL] ...]
#
# Each BUILD is a build directory of this tree, one per Tcl generation (an
# 8.6 build and a 9.0 build go side by side). A BUILD that does not exist
# yet is configured here for the package: prefix /usr, package directories
# in /usr/lib/tcltk/<multiarch>/ (on the auto_path of Debian's tclsh8.6 and
# tclsh9.0), Debian's compiler flags, no tests, and -DVUPRAW_TCL=TCL when
# ":TCL" follows its name. An existing BUILD must install its packages
# there already (-DVUPRAW_PKG_DIR=/usr/lib/tcltk/<multiarch>). Every BUILD
# is built, staged with `cmake --install` (DESTDIR) and merged into one
# tree; files that two builds install must be the same. Then the libraries
# are stripped, the manual pages gzipped, a copyright file and a changelog
# added, the dependencies found (dpkg-shlibdeps for the libraries, the
# Tcl/Tk runtime of each generation by hand: stubs-only libraries name no
# libtcl or libtk) and the package built with dpkg-deb. The Python module
# (usr/lib/python3) goes into python3-vupraw, which depends on this very
# vupraw, python3 and python3-tk. Prints the paths of the packages made,
# vupraw's last.
#
# Environment: MAINTAINER ("Name <mail>"; else DEBFULLNAME and DEBEMAIL,
# else the project's developers), SOURCE_DATE_EPOCH (the changelog's date; else the last
# commit's). Needs dpkg-dev, cmake, g++, gzip and binutils.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
src=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -lt 2 ]; then
    echo "usage: sh tools/make-deb.sh OUTDIR BUILD[:TCL] [BUILD[:TCL] ...]" >&2
    exit 2
fi
out=$1
shift
for tool in dpkg-deb dpkg-shlibdeps cmake gzip strip; do
    command -v $tool >/dev/null 2>&1 || {
	echo "make-deb.sh: $tool is missing (Debian packages dpkg-dev, cmake, gzip, binutils)" >&2
	exit 2
    }
done

arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
pkgdir=/usr/lib/tcltk/$multiarch
version=$(sh "$src/tools/version.sh")
[ -n "$version" ] || { echo "make-deb.sh: no version in CMakeLists.txt" >&2; exit 1; }

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/debian/vupraw
mkdir -p "$root"

# cacheValue BUILD NAME -- a variable of a build's CMake cache.
cacheValue() {
    sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

generations=""
n=0
for arg in "$@"; do
    build=${arg%%:*}
    tcl=
    case $arg in *:*) tcl=${arg#*:} ;; esac
    if [ ! -f "$build/CMakeCache.txt" ]; then
	echo "make-deb.sh: configuring $build for the package" >&2
	cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
	ldflags=$(dpkg-buildflags --get LDFLAGS)
	cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_INSTALL_PREFIX=/usr -DVUPRAW_PKG_DIR="$pkgdir" \
	    -DVUPRAW_TESTS=OFF -DVUPRAW_BENCH=OFF \
	    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
	    ${tcl:+-DVUPRAW_TCL=$tcl} >"$work/configure.log" 2>&1 ||
	    { cat "$work/configure.log" >&2; exit 1; }
    fi
    case $(cacheValue "$build" VUPRAW_PKG_DIR) in
	"$pkgdir"|"${pkgdir#/usr/}") ;;
	*)
	    echo "make-deb.sh: $build installs its packages into \"$(cacheValue "$build" VUPRAW_PKG_DIR)\"; the package needs $pkgdir: configure it with -DVUPRAW_PKG_DIR=$pkgdir, or name a new directory" >&2
	    exit 1 ;;
    esac
    cmake --build "$build" -j "$(nproc)" >"$work/build.log" 2>&1 ||
	{ cat "$work/build.log" >&2; exit 1; }
    n=$((n + 1))
    stage=$work/stage$n
    DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

    # The Tcl generation of this build, from its libraries' names
    # (Tcl 9 builds name them libtcl9...).
    if ls "$stage$pkgdir"/vupraw*/libtcl9*.so >/dev/null 2>&1; then
	gen=9.0
    else
	gen=8.6
    fi
    if [ -n "$tcl" ] && [ "$tcl" != "$gen" ]; then
	echo "make-deb.sh: $build was asked for Tcl $tcl but is built for Tcl $gen" >&2
	exit 1
    fi
    case " $generations " in
	*" $gen "*) echo "make-deb.sh: two builds for Tcl $gen" >&2; exit 1 ;;
    esac
    generations="$generations $gen"

    # Merge: what two builds both install (the viewer, the manual pages,
    # the package indexes) must be the same file.
    (cd "$stage" && find . -type f) | while read -r f; do
	if [ -e "$root/$f" ] && ! cmp -s "$stage/$f" "$root/$f"; then
	    echo "make-deb.sh: the builds install different files $f" >&2
	    exit 1
	fi
	mkdir -p "$root/$(dirname "$f")"
	cp -p "$stage/$f" "$root/$f"
    done
done

# The Python module goes into a package of its own, python3-vupraw.
pyroot=$work/debian/python3-vupraw
if [ -d "$root/usr/lib/python3" ]; then
    mkdir -p "$pyroot/usr/lib"
    mv "$root/usr/lib/python3" "$pyroot/usr/lib/"
fi

# Debian's ways: stripped libraries without execute bits, gzipped manual
# pages, the copyright and changelog in /usr/share/doc/vupraw.
find "$root$pkgdir" -name '*.so' -exec strip --strip-unneeded \
    --remove-section=.comment --remove-section=.note {} +
find "$work/debian" -type d -exec chmod 0755 {} +
find "$work/debian" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/rawview"
find "$root/usr/share/man" -type f ! -name '*.gz' -exec gzip -9n {} +

doc=$root/usr/share/doc/vupraw
mkdir -p "$doc"
if [ -n "$MAINTAINER" ]; then
    maintainer=$MAINTAINER
elif [ -n "$DEBFULLNAME" ] && [ -n "$DEBEMAIL" ]; then
    maintainer="$DEBFULLNAME <$DEBEMAIL>"
else
    maintainer="The vup::raw developers <vupraw@localhost>"
fi
when=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || date +%s)}
license=
for f in LICENSE LICENSE.txt COPYING; do
    [ -f "$src/$f" ] && license=$src/$f && break
done
{
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: vup::raw"
    echo
    echo "Files: *"
    echo "Copyright: the vup::raw developers"
    if [ -n "$license" ]; then
	echo "License: see below"
	sed 's/^$/./; s/^/ /' "$license"
    else
	echo "License: unspecified"
	echo " The source tree this package was built from holds no license file."
    fi
} >"$doc/copyright"
{
    echo "vupraw ($version) unstable; urgency=medium"
    echo
    echo "  * Built by tools/make-deb.sh for Tcl/Tk$(echo "$generations" | sed 's/ \([0-9.]*\)/ \1,/g; s/,$//')."
    echo
    echo " -- $maintainer  $(date -R -u -d "@$when")"
} | gzip -9n >"$doc/changelog.Debian.gz"

# Dependencies: the C and C++ runtime the libraries link, and for each
# generation built its tclsh (rawview) and Tk (the library loads Tk; stubs
# name no libtk). Every generation's, not alternatives: "tcl8.6 | tcl9.0,
# libtk8.6 | libtk9.0" would let apt take Tcl 8.6 alone, leaving the 9.0
# build without an interpreter, or a Tcl with the other generation's Tk;
# a package for one generation is made from one build. wish, which the
# manual speaks of, is recommended: either generation's Tk package.
# (dpkg-shlibdeps finds the package's root by its DEBIAN directory.)
mkdir -p "$root/DEBIAN"
printf 'Source: vupraw\n\nPackage: vupraw\nArchitecture: any\n' >"$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O $(find "debian/vupraw$pkgdir" -name '*.so') |
    sed -n 's/^shlibs:Depends=//p')
depends=$shlibs
recommends=
for gen in $generations; do
    depends="$depends, tcl$gen, libtk$gen"
    recommends="${recommends:+$recommends | }tk$gen"
done

(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<EOF
Package: vupraw
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: $recommends
Suggests: imagemagick, python3-vupraw
Section: graphics
Priority: optional
Description: Tk photo image format for raw rasters, and a viewer
 The package vup::raw registers the Tk photo image format "raw": photos
 read and write uncompressed rasters of 8-bit, 16-bit and float samples,
 1 or 3 channels, either byte order and scan order, with or without a
 seven-line text header; high-bit-depth data is tone-mapped (own or given
 range, gamma) into the photo's 8 bits per channel. It is built for
 Tcl/Tk$(echo "$generations" | sed 's/ \([0-9.]*\)/ \1,/g; s/,$//') and installed under $pkgdir.
 .
 rawview shows raw files and steers the mapping live, with a histogram
 and the stored values of the pixel under the cursor.
EOF
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

# python3-vupraw: the module for Debian's python3 with its tkinter, under
# the same copyright and changelog. Its path is printed first, vupraw's last.
if [ -d "$pyroot/usr" ]; then
    mkdir -p "$pyroot/usr/share/doc/python3-vupraw" "$pyroot/DEBIAN"
    cp -p "$doc/copyright" "$doc/changelog.Debian.gz" "$pyroot/usr/share/doc/python3-vupraw/"
    (cd "$pyroot" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$pyroot/DEBIAN/md5sums"
    cat >"$pyroot/DEBIAN/control" <<EOF
Package: python3-vupraw
Version: $version
Architecture: all
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$pyroot" | cut -f1)
Depends: vupraw (= $version), python3, python3-tk
Recommends: python3-numpy
Section: python
Priority: optional
Description: raw rasters in Tk photo images from tkinter and numpy
 The Python module vupraw drives the Tk photo image format "raw" of the
 package vupraw from tkinter: photos read with the format's options as
 keywords, what a file holds and its likely layouts as Python values, and
 numpy arrays of 8- to 64-bit samples shown as tone-mapped photos.
 "python3 -m vupraw FILE" shows a file in a small window.
EOF
    # Byte-compiled on installation and the compiled files removed before
    # removal, as Debian's Python packages do (py3compile, py3clean).
    printf '#!/bin/sh\nset -e\nif [ "$1" = configure ] && command -v py3compile >/dev/null 2>&1; then\n\tpy3compile -p python3-vupraw\nfi\n' >"$pyroot/DEBIAN/postinst"
    printf '#!/bin/sh\nset -e\nif command -v py3clean >/dev/null 2>&1; then\n\tpy3clean -p python3-vupraw\nfi\n' >"$pyroot/DEBIAN/prerm"
    chmod 0755 "$pyroot/DEBIAN/postinst" "$pyroot/DEBIAN/prerm"
    chmod 0644 "$pyroot/DEBIAN/control" "$pyroot/DEBIAN/md5sums"
    pydeb=$out/python3-vupraw_${version}_all.deb
    dpkg-deb --root-owner-group -Zxz --build "$pyroot" "$pydeb" >/dev/null
    echo "$pydeb"
fi
deb=$out/vupraw_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
