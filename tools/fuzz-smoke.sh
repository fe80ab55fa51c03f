#!/bin/sh
# fuzz-smoke.sh -- a short run of the libFuzzer harness (fuzz/) for one Tcl
# generation, built with clang (ASan and UBSan), starting from the seed
# corpus and every input that once failed (fuzz/crashes/, fuzz/hangs/). New
# inputs go to a scratch copy of the corpus; an input that fails (a crash,
# undefined behaviour, a hang past the time-out) is kept in
# BUILD/fuzz-smoke/artifacts/ and fails the run.
#
#   sh tools/fuzz-smoke.sh 8.6 [SECONDS]      this machine, in build-fuzz/ (preset fuzz)
#   sh tools/trixie-root.sh run sh tools/fuzz-smoke.sh 9.0 [SECONDS]
#                                             the dev root, in build-fuzz-tk9/ (preset fuzz-tk9)
#
# SECONDS defaults to 60. JOBS (default: the processor count) limits the
# build; TIMEOUT (default 10) is the seconds one input may take.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."

case ${1:-} in
8.6) preset=fuzz build=build-fuzz ;;
9.0) preset=fuzz-tk9 build=build-fuzz-tk9 ;;
*)
    echo "usage: sh tools/fuzz-smoke.sh 8.6|9.0 [SECONDS]" >&2
    exit 2
    ;;
esac
seconds=${2:-60}

# clang and the runtime of its own version with libFuzzer in it.
command -v clang++ >/dev/null 2>&1 || sh tools/install-missing.sh clang
runtime="$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a"
[ -f "$runtime" ] || sh tools/install-missing.sh "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
# llvm-symbolizer of the same version, so that a failure's stack names its
# functions and lines (trixie's clang comes without it: llvm-N has it).
symbolizer=$(clang++ -print-prog-name=llvm-symbolizer)
if [ ! -x "$symbolizer" ]; then
    sh tools/install-missing.sh "llvm-$(clang++ -dumpversion | cut -d. -f1)"
    symbolizer=$(clang++ -print-prog-name=llvm-symbolizer)
fi
[ -x "$symbolizer" ] || { echo "fuzz-smoke.sh: no llvm-symbolizer beside clang++" >&2; exit 2; }
export ASAN_SYMBOLIZER_PATH="$symbolizer"

echo "=== fuzz smoke, Tcl $1: $build, $seconds s (symbolizer $symbolizer)"
cmake --preset "$preset" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target vupraw_fuzz

work=$build/fuzz-smoke
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp fuzz/corpus/* "$work/corpus/"
# An input that runs longer than TIMEOUT seconds (default 10; a few
# milliseconds are usual) is a hang and fails the run as a crash does.
replay=fuzz/crashes
[ -d fuzz/hangs ] && replay="$replay fuzz/hangs"
"$build/fuzz/vupraw_fuzz" -max_total_time="$seconds" -max_len=4096 \
    -timeout="${TIMEOUT:-10}" -dict=fuzz/raw.dict -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 "$work/corpus" $replay
