#!/bin/sh
# Installs the Debian packages named as arguments when run as root, or says
# which are missing and fails. No arguments: nothing to do.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
[ $# -eq 0 ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "installing: $*"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null
else
    echo "missing packages: $* (run as root, or install them: apt-get install $*)" >&2
    exit 2
fi
