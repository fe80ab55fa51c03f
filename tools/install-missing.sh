#!/bin/sh
# Installs the Debian packages named as arguments when run as root, without
# recommends, waiting for a dpkg lock another install holds. Required ones
# (the default) that cannot be had fail the run with the reason; with
# --optional the run goes on and says which were left out (their tests skip,
# saying why). No packages: nothing to do.
#
#   sh tools/install-missing.sh [--optional] PACKAGE...
#
# The package lists are fetched (apt-get update) only when the install
# fails without it, so a machine without network still installs what its
# lists and cache allow.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
optional=0
if [ "${1:-}" = --optional ]; then
    optional=1
    shift
fi
[ $# -eq 0 ] && exit 0

# leaveOut REASON -- the end of a run that could not install the packages.
leaveOut() {
    if [ $optional = 1 ]; then
	echo "install-missing.sh: optional packages left out: $packages ($1); the tests that need them skip"
	exit 0
    fi
    echo "install-missing.sh: required packages missing: $packages ($1)" >&2
    exit 2
}
packages=$*

if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null 2>&1; then
    leaveOut "not root, or no apt-get: install them with apt-get install --no-install-recommends $packages"
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" >>"$log" 2>&1
}
install() {
    apt install -y -qq --no-install-recommends $packages
}
echo "installing: $packages"
if install; then
    exit 0
fi
# The lists may be missing or old: fetch them (apt says 0 even when some
# could not be fetched), then try again.
tries=0
until apt update -qq; do
    tries=$((tries + 1))
    [ $tries -lt 3 ] || break
    sleep 5
done
if install; then
    exit 0
fi
[ $optional = 1 ] || tail -n 5 "$log" >&2
reason=$(grep -E '^(E|W): ' "$log" | tail -n 1)
leaveOut "apt-get install failed${reason:+: $reason}"
