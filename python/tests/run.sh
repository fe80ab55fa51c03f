#!/bin/sh
# Runs the vupraw Python package's tests (pytest) with the interpreter
# named by the arguments (default Debian's /usr/bin/python3) under a display
# (tests/with-display.sh). Exits 77 (skipped), saying why, where that python
# has no tkinter or no pytest; pytest's "no tests ran" (5) is a failure.
#
#   sh python/tests/run.sh [PYTHON ...]     (TCLLIBPATH names the build's lib/)
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- /usr/bin/python3
python=$(for w in "$@"; do last=$w; done; echo "$last")
if [ ! -x "$python" ]; then
    echo "skipped: $python is missing: install python3-tk python3-pytest"
    exit 77
fi
for module in tkinter:python3-tk pytest:python3-pytest; do
    if ! "$python" -c "import ${module%%:*}" >/dev/null 2>&1; then
	echo "skipped: $python has no ${module%%:*}: install ${module#*:}"
	exit 77
    fi
done
# A Tcl 9 build loads into a Tcl 9 tkinter only.
for lib in ${TCLLIBPATH:-}; do
    if ls "$lib"/vupraw*/libtcl9*.so >/dev/null 2>&1 &&
	    ! "$python" -c 'import sys, tkinter; sys.exit(tkinter.TclVersion < 9)'; then
	echo "skipped: the build in $lib is for Tcl 9; the tkinter of $python runs Tcl 8.6"
	exit 77
    fi
done
# No bytecode or pytest cache in the source tree.
export PYTHONDONTWRITEBYTECODE=1
sh "$here/../../tests/with-display.sh" "$@" -m pytest -rs -p no:cacheprovider "$here"
status=$?
if [ $status = 5 ]; then
    echo "python/tests/run.sh: pytest collected no test" >&2
    exit 1
fi
exit $status
