# makesample.tcl --
#
#	Writes the viewer's built-in samples with [binary format]:
#	    scene.raw   16-bit RGB with header: a wide dynamic range (an
#	                exposure wedge of factor-4 steps down to 1/16384 of
#	                full scale and a bright glow), where gamma matters
#	    field.raw   float field with header, Motorola byte order,
#	                negative and positive values
#	    frame.bin   header-less 16-bit grey camera frame, 12-bit values,
#	                Intel byte order, stored bottom row first
#
#	Usage: tclsh makesample.tcl ?directory?   (prints the paths written)
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::makesample {}

# makesample::header --
#	The seven header lines of an image.
proc ::makesample::header {w h nchan type {byteorder Intel} {scanorder TopDown}} {
    return "Magic=RAW\nWidth=$w\nHeight=$h\nNumChan=$nchan\nByteOrder=$byteorder\nScanOrder=$scanorder\nPixelType=$type\n"
}

# makesample::rgb16 --
#	The 16-bit RGB scene. Linear light on a full scale of 1.0: a dim
#	colour gradient, a wedge of eight patches each a quarter of the one
#	before (1 down to 1/16384), and a white glow whose brightness falls
#	off with the square of the distance. Returns the path.
proc ::makesample::rgb16 {path {w 640} {h 400}} {
    set hues {{1 .25 .1} {1 .8 .1} {.3 1 .2} {.1 .9 1} {.2 .3 1} {.8 .2 1} {1 .2 .5} {1 1 1}}
    set px0 [expr {$w / 16}]
    set pw [expr {($w - 2 * $px0) / 8}]
    set py0 [expr {$h * 11 / 20}]
    set py1 [expr {$h * 17 / 20}]
    set gx [expr {$w * 0.7}]
    set gy [expr {$h * 0.27}]
    set r0 [expr {$h / 40.0}]
    set f [open $path wb]
    puts -nonewline $f [header $w $h 3 short]
    for {set y 0} {$y < $h} {incr y} {
	set row {}
	for {set x 0} {$x < $w} {incr x} {
	    # Background: about 1/500 to 1/100 of full scale.
	    set r [expr {0.002 + 0.008 * $x / $w}]
	    set g [expr {0.002 + 0.006 * $y / $h}]
	    set b [expr {0.010 - 0.008 * $y / $h}]
	    set p [expr {($x - $px0) / $pw}]
	    if {$y >= $py0 && $y < $py1 && $x >= $px0 && $p < 8} {
		set level [expr {pow(0.25, 7 - $p)}]
		lassign [lindex $hues $p] hr hg hb
		set r [expr {$level * $hr}]
		set g [expr {$level * $hg}]
		set b [expr {$level * $hb}]
	    }
	    set d2 [expr {(($x - $gx) ** 2 + ($y - $gy) ** 2) / ($r0 * $r0)}]
	    set glow [expr {1.0 / (1.0 + $d2)}]
	    foreach v [list [expr {$r + $glow}] [expr {$g + 0.9 * $glow}] \
		    [expr {$b + 0.7 * $glow}]] {
		lappend row [expr {min(65535, int($v * 65535.0 + 0.5))}]
	    }
	}
	puts -nonewline $f [binary format su* $row]
    }
    close $f
    return $path
}

# makesample::field --
#	A float field, about -15 to 35: ripples and a peak, stored in
#	Motorola byte order. Returns the path.
proc ::makesample::field {path {w 256} {h 256}} {
    set f [open $path wb]
    puts -nonewline $f [header $w $h 1 float Motorola]
    for {set y 0} {$y < $h} {incr y} {
	set row {}
	for {set x 0} {$x < $w} {incr x} {
	    set d2 [expr {(($x - 0.6 * $w) ** 2 + ($y - 0.4 * $h) ** 2) / ($w * $w / 64.0)}]
	    lappend row [expr {10.0 * sin($x / 9.0) * cos($y / 13.0) + 25.0 * exp(-$d2)}]
	}
	puts -nonewline $f [binary format R* $row]
    }
    close $f
    return $path
}

# makesample::frame --
#	A header-less camera frame: 16-bit grey, 12-bit values (0 to 4095),
#	Intel byte order, bottom row stored first. Returns the path.
proc ::makesample::frame {path {w 320} {h 240}} {
    set f [open $path wb]
    for {set s 0} {$s < $h} {incr s} {
	set y [expr {$h - 1 - $s}]
	set row {}
	for {set x 0} {$x < $w} {incr x} {
	    set v [expr {200 + 3000.0 * $x / $w * (0.5 + 0.5 * cos($y / 17.0))}]
	    lappend row [expr {int($v)}]
	}
	puts -nonewline $f [binary format su* $row]
    }
    close $f
    return $path
}

# makesample::all --
#	Writes the three samples into dir; returns their paths. The build
#	writes them into samples/ and installs them in share/vupraw/samples.
proc ::makesample::all {dir} {
    file mkdir $dir
    list [rgb16 [file join $dir scene.raw]] [field [file join $dir field.raw]] \
	[frame [file join $dir frame.bin]]
}

if {[info exists argv0] && [file normalize $argv0] eq [file normalize [info script]]} {
    puts [join [::makesample::all [lindex [concat $argv .] 0]] \n]
}
