#!/bin/sh
# The AVX2 build of the float map may define one global symbol, its entry:
# an inline function defined there as well could be linked in for the
# portable callers and run AVX2 code on a processor without it.
#   sh avx2Symbols.sh path/libvupraw_core.a      (NM: the nm of the build's target)
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
symbols=$(${NM:-nm} -A --defined-only "$1" | grep -E 'floatMapAvx2\.cpp\.o(bj)?:' || true)
entry=$(printf '%s\n' "$symbols" | grep -c ' T _Z15MapFloatRowAvx2' || true)
others=$(printf '%s\n' "$symbols" | grep -v ' [trbdnNp] ' | grep -v ' T _Z15MapFloatRowAvx2' || true)
if [ "$entry" != 1 ] || [ -n "$others" ]; then
    echo "floatMapAvx2.cpp object: expected MapFloatRowAvx2 alone, got:"
    printf '%s\n' "$symbols"
    exit 1
fi
echo "floatMapAvx2.cpp's object defines MapFloatRowAvx2 alone"
