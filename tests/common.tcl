# common.tcl --
#
#	Shared set-up of the behaviour tests: Tk and vup::raw from the build
#	tree (TCLLIBPATH), a scratch directory, and small helpers for raw data.

package require tcltest 2.5
namespace import -force ::tcltest::*
package require Tk
wm withdraw .
package require vup::raw

set ::scratch [makeDirectory scratch-[pid]]

# Tcl/Tk 9 (one build runs under one major): a few expected values are
# Tcl's or Tk's own and differ between 8.6 and 9.
set ::tk9 [package vsatisfies [package provide Tk] 9.0-]
testConstraint tk9 $::tk9
testConstraint tk8 [expr {!$::tk9}]

# rawHeader --
#	The seven header lines for an image.
proc rawHeader {w h {nchan 1} {type byte} {order TopDown} {bo Intel}} {
    return "Magic=RAW\nWidth=$w\nHeight=$h\nNumChan=$nchan\nByteOrder=$bo\nScanOrder=$order\nPixelType=$type\n"
}

# writeBin --
#	Writes bytes to a scratch file and returns its path.
proc writeBin {name bytes} {
    set path [file join $::scratch $name]
    set f [open $path wb]
    puts -nonewline $f $bytes
    close $f
    return $path
}

# readBin --
#	The bytes of a file.
proc readBin {path} {
    set f [open $path rb]
    set data [read $f]
    close $f
    return $data
}

# pixels --
#	The photo's pixels as a flat list of {r g b} triples, row by row.
proc pixels {photo} {
    set out {}
    foreach row [$photo data] {
	foreach color $row {
	    scan $color "#%2x%2x%2x" r g b
	    lappend out [list $r $g $b]
	}
    }
    return $out
}

# childRun --
#	Runs a script in a fresh tclsh with Tk and vup::raw; returns its
#	standard output (stderr joined) and exit code as {code output}.
proc childRun {script} {
    set path [file join $::scratch child-[incr ::childCount].tcl]
    set f [open $path w]
    puts $f "package require Tk; wm withdraw .; package require vup::raw"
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
