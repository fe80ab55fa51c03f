# common.tcl --
#
#	Shared set-up of the behaviour tests: Tk and vup::raw from the build
#	tree (TCLLIBPATH), a scratch directory, and small helpers for raw data.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

package require tcltest 2.5
namespace import -force ::tcltest::*
package require Tk
wm withdraw .
package require vup::raw

set ::scratch [makeDirectory scratch-[pid]]

# The version both packages are built with (CMake's project version).
set ::vuprawVersion $::env(VUPRAW_VERSION)

# Tcl/Tk 9 (one build runs under one major): a few expected values are
# Tcl's or Tk's own and differ between 8.6 and 9.
set ::tk9 [package vsatisfies [package provide Tk] 9.0-]
testConstraint tk9 $::tk9
testConstraint tk8 [expr {!$::tk9}]

set ::testsDir [file dirname [file normalize [info script]]]
source [file join $::testsDir rawData.tcl]

# withSettings --
#	Runs a script in a Tk interpreter of this thread into which vup::raw
#	was loaded under the environment variables given as a dict (the
#	package reads its settings when it is loaded): made once per dict,
#	kept for the next call, with the helpers of rawData.tcl. Returns the
#	script's result.
proc withSettings {settings script} {
    if {![info exists ::settingsInterp($settings)]} {
	set saved [array get ::env]
	foreach {name value} $settings {
	    set ::env($name) $value
	}
	set i [interp create]
	try {
	    load {} Tk $i
	    $i eval {wm withdraw .}
	    $i eval [list set auto_path $::auto_path]
	    $i eval {package require vup::raw}
	    $i eval [list set ::scratch $::scratch]
	    $i eval [list source [file join $::testsDir rawData.tcl]]
	} finally {
	    foreach {name value} $settings {
		if {[dict exists $saved $name]} {
		    set ::env($name) [dict get $saved $name]
		} else {
		    unset ::env($name)
		}
	    }
	}
	set ::settingsInterp($settings) $i
    }
    # The script as new text: Tcl 9.0 fails an apply, without a message,
    # whose lambda object another interpreter has run before.
    $::settingsInterp($settings) eval "$script "
}

# childRun --
#	Runs a script in a fresh tclsh with Tk, vup::raw and the helpers of
#	rawData.tcl; returns its standard output (stderr joined) and exit
#	code as {code output}.
proc childRun {script} {
    set path [file join $::scratch child-[incr ::childCount].tcl]
    set f [open $path w]
    puts $f "package require Tk; wm withdraw .; package require vup::raw"
    puts $f [list set ::scratch $::scratch]
    puts $f [list source [file join $::testsDir rawData.tcl]]
    puts $f $script
    puts $f "exit 0"
    close $f
    set code [catch {exec [info nameofexecutable] $path 2>@1} out opts]
    if {$code} {
	set status [lindex [dict get $opts -errorcode] end]
	return [list $status $out]
    }
    return [list 0 $out]
}
