# all.tcl --
#
#	Runs every *.test file of this directory (or those -file names), each
#	in its own tclsh with Tk, and exits non-zero when a test fails or a
#	file does not finish: a file that ends before it prints its summary
#	(an exit, a crash) counts as failed, whatever its exit code.
#
#	    tclsh all.tcl ?-counts FILE? ?tcltest options...?
#
#	-counts FILE writes each file's counts and its skips by constraint to
#	FILE, one record a line, for tools/skips.sh:
#	    file NAME.test TOTAL PASSED SKIPPED FAILED
#	    skip NAME.test CONSTRAINT COUNT
#	    unfinished NAME.test
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

package require tcltest 2.5
namespace import ::tcltest::*

set countsFile ""
set childArgs {}
foreach {option value} $argv {
    switch -- $option {
	-counts {set countsFile $value}
	-outfile {configure $option $value}
	default {lappend childArgs $option $value}
    }
}
configure -testdir [file dirname [file normalize [info script]]] {*}$childArgs

# testFiles --
#	The test files that -file and -notfile select, sorted.
proc testFiles {} {
    set files {}
    foreach pattern [matchFiles] {
	foreach f [glob -nocomplain -types f -directory [testsDirectory] $pattern] {
	    set skip 0
	    foreach notPattern [skipFiles] {
		if {[string match $notPattern [file tail $f]]} {
		    set skip 1
		}
	    }
	    if {!$skip} {
		lappend files $f
	    }
	}
    }
    lsort -unique $files
}

# runFile --
#	Runs one test file in a child tclsh with the options of this run,
#	passing its output through but for its summary lines. Returns a dict:
#	counts {Total Passed Skipped Failed} (empty when no summary came),
#	skips {constraint count ...}, error (the pipe's error, or empty).
proc runFile {file} {
    set result [dict create counts {} skips {} error {}]
    # A child that cannot be started at all (Wine's process creation fails
    # now and then, "invalid argument") is tried twice more before its
    # error stands.
    for {set try 1} {[catch {open [list | [interpreter] $file {*}$::childArgs] r} pipe]} {incr try} {
	if {$try >= 3} {
	    return -code error $pipe
	}
	after 500
    }
    if {[package vsatisfies [package provide Tcl] 8.7-]} {
	fconfigure $pipe -encoding utf-8
    }
    set inSkips 0
    while {[gets $pipe line] >= 0} {
	if {[regexp {^[^:]+:\tTotal\t(\d+)\tPassed\t(\d+)\tSkipped\t(\d+)\tFailed\t(\d+)} \
		$line -> total passed skipped failed]} {
	    dict set result counts [list $total $passed $skipped $failed]
	    set inSkips 0
	} elseif {$line eq "Number of tests skipped for each constraint:"} {
	    set inSkips 1
	} elseif {$inSkips && [regexp {^\t(\d+)\t(.+)$} $line -> count constraint]} {
	    dict lappend result skips $constraint $count
	} else {
	    set inSkips 0
	    puts [outputChannel] $line
	}
    }
    if {[catch {close $pipe} msg]} {
	dict set result error $msg
    }
    return $result
}

set totals {Total 0 Passed 0 Skipped 0 Failed 0}
set skips [dict create]
set failedFiles {}
set unfinished {}
set records {}
set files [testFiles]
puts [outputChannel] "Tests running in interp:  [interpreter]"
puts [outputChannel] "Temporary files stored in [temporaryDirectory]"
foreach file $files {
    set tail [file tail $file]
    puts [outputChannel] $tail
    flush [outputChannel]
    if {[catch {runFile $file} r]} {
	set r [dict create counts {} skips {} error $r]
    }
    if {[dict get $r error] ne ""} {
	puts [outputChannel] "Test file error: $tail: [dict get $r error]"
    }
    if {[llength [dict get $r counts]] == 0} {
	puts [outputChannel] "Test file error: $tail ended before its summary\
		(an exit or a crash before cleanupTests)"
	lappend unfinished $tail
	lappend records [list unfinished $tail]
	continue
    }
    lassign [dict get $r counts] total passed skipped failed
    foreach name {Total Passed Skipped Failed} n [dict get $r counts] {
	dict incr totals $name $n
    }
    lappend records [list file $tail {*}[dict get $r counts]]
    foreach {constraint count} [dict get $r skips] {
	dict incr skips $constraint $count
	lappend records [list skip $tail $constraint $count]
    }
    if {$failed > 0 || [dict get $r error] ne ""} {
	lappend failedFiles $tail
    }
}

puts [outputChannel] ""
puts [outputChannel] "all.tcl:\tTotal\t[dict get $totals Total]\tPassed\t[dict get $totals Passed]\tSkipped\t[dict get $totals Skipped]\tFailed\t[dict get $totals Failed]"
puts [outputChannel] "Sourced [llength $files] Test Files."
if {[dict size $skips]} {
    puts [outputChannel] "Number of tests skipped for each constraint:"
    foreach constraint [lsort [dict keys $skips]] {
	puts [outputChannel] "\t[dict get $skips $constraint]\t$constraint"
    }
}
if {[llength $failedFiles]} {
    puts [outputChannel] "Files with failing tests or errors: [join $failedFiles]"
}
if {[llength $unfinished]} {
    puts [outputChannel] "Files that ended before their summary: [join $unfinished]"
}
if {[llength $files] == 0} {
    puts [outputChannel] "No test file matches [matchFiles] in [testsDirectory]"
}
if {$countsFile ne ""} {
    set f [open $countsFile w]
    foreach record $records {
	puts $f [join $record " "]
    }
    close $f
}
exit [expr {[llength $failedFiles] || [llength $unfinished] || [llength $files] == 0}]
