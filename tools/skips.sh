#!/bin/sh
# skips.sh -- the tests a suite skipped, by constraint and count, and their
# comparison with the skips expected on this machine (tests/skips/HOST.txt,
# HOST being this machine's Debian codename, or $VUPRAW_SKIPS).
#
#   sh tools/skips.sh report SUITE COUNTS-DIR [CTEST-OUTPUT [CTEST-LOG]]
#       prints every skip of one suite and writes them to COUNTS-DIR/../skips.txt:
#       the records of tests/all.tcl's -counts files in COUNTS-DIR (RUN.txt:
#       the runs of one file, RUN.FILE.txt, or of several), and the CTests
#       that CTest's output calls Skipped (the reason from CTest's log); then
#       says in a line each how they differ from the expected ones, if at all
#   sh tools/skips.sh check SKIPS-FILE...
#       fails (exit 1) when a suite expected on this machine did not run, or
#       skipped a test it is not expected to skip (more than the list says for
#       a run and constraint); fewer skips than listed, and more where the
#       list says ~N, are said, not failed
#   sh tools/skips.sh expected
#       prints the path of this machine's list (empty when there is none)
#
# A skips file holds one line per run and constraint: SUITE RUN CONSTRAINT
# COUNT. RUN is VARIANT.FILE for a tcltest file (tcltest.read,
# tcltestThreads.read), the CTest's name for a CTest skipped whole (the
# constraint "skipped") or for pytest's skips inside one ("pytest"). The
# expected list has the same lines ('#' comments); each suite has a line
# "SUITE - - 0", so that one with no skip is still known to run, and
# "SUITE * CONSTRAINT *" lets that suite skip any number of tests for that
# constraint in any run (tests meant for one Tk generation or for POSIX
# only, which the suites of the other generation or of Linux run). A count
# ~N says N, and more is said but not failed (skips that depend on what
# the machine has free, such as memory).
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
set -e
cd "$(dirname "$0")/.."

# expectedList -- this machine's list of expected skips, or nothing:
# $VUPRAW_SKIPS when set (tests/run.sh sets it for the suites it runs in
# the trixie root), else the one of this system's codename.
expectedList() {
    list=${VUPRAW_SKIPS:-tests/skips/$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-$ID}").txt}
    [ -f "$list" ] && echo "$list"
    return 0
}

# compare SKIPS-FILE LIST SUITES -- one line for each difference between
# the skips of SKIPS-FILE and LIST in the suites named in SUITES (a file of
# names; all suites of LIST when it is empty): "new ...", "more ...",
# "fewer ...", "gone ...", "missing SUITE". Exit code 0.
compare() {
    awk -v suites="$3" '
	BEGIN { if (suites != "") while ((getline s < suites) > 0) wanted[s] = 1 }
	/^[ \t]*(#|$)/ { next }
	FILENAME == ARGV[1] { ran[$1] = 1; if ($2 != "-") got[$1 " " $2 " " $3] = $4 + 0; next }
	suites != "" && !($1 in wanted) { next }
	{ listed[$1] = 1 }
	$2 == "*" { anyRun[$1 " " $3] = 1; next }
	$2 != "-" {
	    k = $1 " " $2 " " $3
	    if ($4 ~ /^~/) { soft[k] = 1; $4 = substr($4, 2) }
	    want[k] = $4 + 0
	}
	END {
	    for (s in listed) if (!(s in ran)) print "missing " s
	    for (k in got) {
		split(k, f, " ")
		if (!(f[1] in listed) || ((f[1] " " f[3]) in anyRun)) continue
		if (!(k in want)) print "new " k " " got[k]
		else if (got[k] > want[k]) print (k in soft ? "noted " : "more ") k " " got[k] " (listed: " want[k] ")"
		else if (got[k] < want[k]) print "fewer " k " " got[k] " (listed: " want[k] ")"
	    }
	    for (k in want) if (!(k in got) && want[k] > 0) { split(k, f, " "); if (f[1] in ran) print "gone " k " (listed: " want[k] ")" }
	}
    ' "$1" "$2" | sort
}

# report SUITE COUNTS-DIR [CTEST-OUTPUT [CTEST-LOG]]
report() {
    suite=$1 dir=$2 out=${3:-} log=${4:-}
    skips=$(dirname "$dir")/skips.txt
    reasons=$(dirname "$dir")/skip-reasons.txt
    : >"$reasons"
    {
	# The tcltest files: VARIANT.FILE from the counts file's name and the
	# record's file.
	for f in "$dir"/*.txt; do
	    [ -f "$f" ] || continue
	    variant=$(basename "$f" .txt)
	    variant=${variant%%.*}
	    # (A Windows tclsh ends its lines with CR LF.)
	    awk -v s="$suite" -v v="$variant" '
		{ sub(/\r$/, "") }
		$1 == "skip" { sub(/\.test$/, "", $2); print s, v "." $2, $3, $4 }
	    ' "$f"
	done
	# CTests skipped whole (SKIP_RETURN_CODE, GTEST_SKIP).
	if [ -n "$out" ] && [ -f "$out" ]; then
	    sed -n 's/^ *[0-9]*\/[0-9]* *Test *#[0-9]*: \([^ ]*\) .*\*\*\*Skipped.*/\1/p' "$out" \
		| while read -r t; do echo "$suite $t skipped 1"; done
	fi
	# The tests pytest skipped inside a CTest (its -rs summary lines).
	if [ -n "$log" ] && [ -f "$log" ]; then
	    awk -v s="$suite" '
		/^[0-9]+\/[0-9]+ Test: / { name = $3; next }
		/^SKIPPED \[[0-9]+\] / { n[name] += substr($2, 2, length($2) - 2) }
		END { for (t in n) print s, t, "pytest", n[t] }
	    ' "$log"
	fi
	# A suite with no skip at all still says it ran.
	echo "$suite - - 0"
    } | sort -u >"$skips"
    # The reasons CTest's log gives for the CTests skipped whole.
    if [ -n "$log" ] && [ -f "$log" ]; then
	awk '
	    /^[0-9]+\/[0-9]+ Test: / { name = $3; next }
	    /: Skipped$/ { getline; print name ": " $0; next }
	    /^skipped: / { sub(/^skipped: /, ""); print name ": " $0; next }
	    /^SKIPPED \[[0-9]+\] / { sub(/^SKIPPED /, ""); print name ": " $0 }
	' "$log" >"$reasons"
    fi
    total=$(awk '{ n += $4 } END { print n + 0 }' "$skips")
    echo "=== skipped, $suite: $total tests (constraint, count, run)"
    awk '$2 != "-" { printf "    %-16s %4d  %s\n", $3, $4, $2 }' "$skips" | sort
    sed 's/^/    why: /' "$reasons"
    list=$(expectedList)
    if [ -z "$list" ]; then
	echo "    (no list of expected skips for this machine in tests/skips/)"
	return 0
    fi
    names=$(mktemp)
    echo "$suite" >"$names"
    diffs=$(compare "$skips" "$list" "$names")
    rm -f "$names"
    if ! grep -q "^$suite " "$list"; then
	echo "    ($list lists no suite $suite)"
    elif [ -z "$diffs" ]; then
	echo "    as expected on this machine ($list)"
    else
	echo "$diffs" | sed "s|^|    differs from $list: |"
    fi
}

# check SKIPS-FILE...
check() {
    list=$(expectedList)
    if [ -z "$list" ]; then
	echo "skips: no list of expected skips for this machine in tests/skips/: not compared"
	return 0
    fi
    all=$(mktemp)
    cat "$@" >"$all" 2>/dev/null || true
    diffs=$(compare "$all" "$list" "")
    rm -f "$all"
    if [ -z "$diffs" ]; then
	echo "skips: every suite ran and skipped what $list expects"
	return 0
    fi
    echo "$diffs" | awk -v list="$list" '
	$1 ~ /^(new|more|missing)$/ { print "skips: not as " list " expects: " $0; next }
	$1 == "noted" { print "skips: more than " list " lists where that depends on the machine (not a failure): " $0; next }
	{ print "skips: less than " list " lists (not a failure): " $0 }'
    if echo "$diffs" | grep -q '^\(new\|more\|missing\) '; then
	echo "skips: a suite did not run, or skipped tests it is not expected to skip;" \
	    "if that is meant, change $list (lines: SUITE RUN CONSTRAINT COUNT)" >&2
	return 1
    fi
    return 0
}

case ${1:-} in
report) shift; report "$@" ;;
check) shift; check "$@" ;;
expected) expectedList ;;
*) echo "usage: sh tools/skips.sh report SUITE COUNTS-DIR [CTEST-OUTPUT [CTEST-LOG]] | check SKIPS-FILE... | expected" >&2; exit 2 ;;
esac
