#!/bin/sh
# Runs a command with an X display: the caller's, or a private Xvfb. The
# server picks a free display number itself (-displayfd), so that many
# runs at once never race for one. Exits with the command's code.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with-display.sh: no DISPLAY and no Xvfb: install the Debian package xvfb" >&2
    exit 2
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/vupraw-display-XXXXXX")
mkfifo "$dir/number"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/number" \
    >"$dir/log" 2>&1 </dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' TERM INT HUP
read -r number <"$dir/number" || number=""
if [ -z "$number" ]; then
    wait $server 2>/dev/null
    cat "$dir/log" >&2
    echo "with-display.sh: Xvfb did not start" >&2
    exit 2
fi
status=0
DISPLAY=:$number "$@" || status=$?
exit $status
