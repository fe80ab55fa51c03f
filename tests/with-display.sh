#!/bin/sh
# Runs a command with an X display: the caller's, or a private Xvfb.
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "with-display.sh: no DISPLAY and no Xvfb: install the Debian package xvfb" >&2
    exit 2
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
