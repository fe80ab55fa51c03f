#!/bin/sh
# Runs a command with an X display: the caller's, or a private Xvfb.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "with-display.sh: no DISPLAY and no Xvfb: install the Debian package xvfb" >&2
    exit 2
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
