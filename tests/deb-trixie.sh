#!/bin/sh
# deb-trixie.sh -- the Debian package with both builds (Tcl/Tk 8.6 and
# 9.0), installed into a clean Debian trixie root as on a user's machine,
# checked and removed again. Run as root; tests/run.sh runs it after the
# Tcl/Tk 9 suite:
#
#   sh tests/deb-trixie.sh
#
# 1. Builds the package in the dev root (tools/trixie-root.sh, which has
#    both Tcl versions' headers and dpkg-dev), the builds kept in
#    build-deb86/ and build-deb90/ for later runs:
#      sh tools/trixie-root.sh run sh tools/make-deb.sh OUT build-deb86:8.6 build-deb90:9.0
# 2. Runs tests/deb-host.sh --apt on it and python3-vupraw, made beside
#    it, in a new copy of the clean root
#    (minbase trixie and nothing else; `tools/trixie-root.sh fresh`):
#    apt-get installs the package with the Tcl/Tk runtime its Depends
#    names; both tclsh load vup::raw with no auto_path change and read a
#    sample under Xvfb, rawview answers --help and maps a sample with
#    either, man finds both pages, Debian's python3 imports vupraw and
#    reads the sample, `python3 -m vupraw --save` maps it; `apt-get remove
#    --purge vupraw python3-vupraw` and
#    autoremove give back the same files and packages. The copy is removed
#    afterwards, so every run starts from the same clean root.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."
version=$(sh tools/version.sh)

[ "$(id -u)" = 0 ] || { echo "deb-trixie.sh: run as root (it makes and enters the trixie roots)" >&2; exit 2; }

# In /tmp: the dev root and the copy of the clean root both see the host's.
work=$(mktemp -d /tmp/vupraw-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

start=$(date +%s)
echo "=== the Debian package with both builds, built in the trixie dev root"
sh tools/trixie-root.sh run sh tools/make-deb.sh "$work/out" build-deb86:8.6 build-deb90:9.0 >"$work/deb"
deb=$(tail -n 1 "$work/deb")
pydeb=$(grep '/python3-vupraw_[^/]*\.deb$' "$work/deb" || true)
built=$(date +%s)
echo "$deb $pydeb ($((built - start)) s)"
[ -n "$pydeb" ] || { echo "deb-trixie.sh: make-deb.sh made no python3-vupraw" >&2; exit 1; }
for lib in libtkvupraw$version.so libtcl9tkvupraw$version.so; do
    # Not grep -q: it stops reading at the first match, and dpkg-deb,
    # killed by the broken pipe, says so on the standard error.
    dpkg-deb -c "$deb" | grep "/$lib\$" >/dev/null || { echo "deb-trixie.sh: the package lacks $lib" >&2; exit 1; }
done

echo "=== installed into a copy of the clean trixie root"
sh tools/trixie-root.sh clean >/dev/null
# The clean root has no project tree: the checks go in with the package.
mkdir -p "$work/tests"
cp tests/deb-host.sh "$work/tests/"
sh tools/trixie-root.sh fresh sh "$work/tests/deb-host.sh" --apt "$deb" "$pydeb"
echo "deb-trixie: built in $((built - start)) s, installed and checked in $(($(date +%s) - built)) s"
