# rawviewBench.tcl --
#
#	The viewer driven as a user drives it, timed: a 16-bit RGB stack of
#	two frames (WIDTH x HEIGHT, default 8000 x 6000) and an 8-bit frame
#	of the same size are written into DIR, then the first picture, a
#	gamma change, a range change, a frame change, a zoom step and the
#	8-bit data stretched are timed, each to the picture on the screen.
#	Prints one line per step in milliseconds; no pass or fail.
#
#	Usage: tclsh rawviewBench.tcl DIR ?WIDTH HEIGHT?   (under a display)
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

lassign $argv dir width height
if {$width eq ""} {
    lassign {8000 6000} width height
}
namespace eval ::rawview {variable testing 1}
source [file join [file dirname [info script]] rawview]
set ::rawview::settingsFile [file join $dir rawview-bench-forms]
rawview::init
wm geometry . 1120x760+0+0
update

# A row of a smooth ramp, repeated: the file's bytes cost no time here.
proc writeStack {path nchan type frames} {
    global width height
    set f [open $path wb]
    set conv [expr {$type eq "byte" ? "cu" : "su"}]
    set row {}
    for {set x 0} {$x < $width * $nchan} {incr x} {
	lappend row [expr {$type eq "byte" ? ($x * 7) % 256 : ($x * 37) % 65536}]
    }
    set row [binary format $conv* $row]
    for {set k 0} {$k < $frames * $height} {incr k} {
	puts -nonewline $f $row
    }
    close $f
}
set rgb [file join $dir bench-rgb16.bin]
set grey [file join $dir bench-grey8.bin]
writeStack $rgb 3 short 2
writeStack $grey 1 byte 1
set rgbLayout [list width $width height $height nchan 3 type short byteorder Intel \
    scanorder TopDown offset 0 interleave pixel]

# timed --
#	Runs script and the redraw it causes; prints the milliseconds.
proc timed {what script} {
    set t0 [clock microseconds]
    uplevel #0 $script
    update
    puts [format "%-40s %8.1f ms" $what [expr {([clock microseconds] - $t0) / 1000.0}]]
}

timed "first picture (${width}x$height 16-bit RGB)" {rawview::openFile $rgb $rgbLayout}
timed "gamma 2.2" {rawview::setGamma 2.2}
timed "range 1000 to 30000" {rawview::setRange 1000 30000}
timed "own range again" {rawview::setMode own}
timed "frame 1" {rawview::setFrame 1}
timed "zoom in a step (fractional)" {rawview::zoomKey in}
timed "zoom 1.5" {rawview::setZoom 1.5}
timed "fit" {rawview::setZoom fit}
timed "first picture (${width}x$height 8-bit)" {
    rawview::openFile $grey [dict merge $rgbLayout {nchan 1 type byte}]
}
timed "8-bit stretched (auto contrast)" {rawview::autoContrast}
timed "8-bit gamma 1.6" {rawview::setGamma 1.6}
close $::rawview::opened(chan)
file delete $rgb $grey $::rawview::settingsFile
exit
