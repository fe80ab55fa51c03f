# rawviewBench.tcl --
#
#	The viewer driven as a user drives it, timed: a 16-bit RGB stack of
#	two frames (WIDTH x HEIGHT, default 8000 x 6000) and an 8-bit frame
#	of the same size are written into DIR, then the first picture, a
#	gamma change, a range change, a frame change, a zoom step and the
#	8-bit data stretched are timed, each to the picture on the screen;
#	then a raster of BIG x BIG 16-bit samples (default 50000: 5 GB, a
#	sparse file with a header, a ramp in every 97th row) opens, is
#	zoomed in step by step to 1:1 and panned, each step timed until
#	every tile in sight has arrived. Prints one line per step in
#	milliseconds and its share of the step's target; no pass or fail.
#	Run it twice: the second run has the files in the page cache.
#
#	Usage: tclsh rawviewBench.tcl DIR ?WIDTH HEIGHT ?BIG??   (under a display)
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

lassign $argv dir width height big
if {$width eq ""} {
    lassign {8000 6000} width height
}
if {$big eq ""} {
    set big 50000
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
#	Runs script and the redraw it causes (every tile read included);
#	prints the milliseconds and their share of target (ms; 0: none).
proc timed {what target script} {
    set t0 [clock microseconds]
    uplevel #0 $script
    update
    set ms [expr {([clock microseconds] - $t0) / 1000.0}]
    set share [expr {$target > 0 ? [format "%5.2f of %d ms" [expr {$ms / $target}] $target] : ""}]
    puts [format "%-44s %8.1f ms  %s" $what $ms $share]
}

timed "first picture (${width}x$height 16-bit RGB)" 300 {rawview::openFile $rgb $rgbLayout}
timed "gamma 2.2" 150 {rawview::setGamma 2.2}
timed "range 1000 to 30000" 150 {rawview::setRange 1000 30000}
timed "own range again" 150 {rawview::setMode own}
timed "frame 1" 200 {rawview::setFrame 1}
timed "frame 0" 200 {rawview::setFrame 0}
timed "zoom in a step (fractional)" 300 {rawview::zoomKey in}
timed "zoom 1.5" 300 {rawview::setZoom 1.5}
timed "pan right" 300 {rawview::panKey 1 0}
timed "fit" 300 {rawview::setZoom fit}
timed "first picture (${width}x$height 8-bit)" 300 {
    rawview::openFile $grey [dict merge $rgbLayout {nchan 1 type byte}]
}
timed "8-bit stretched (auto contrast)" 150 {rawview::autoContrast}
timed "8-bit gamma 1.6" 150 {rawview::setGamma 1.6}
timed "8-bit zoom 1" 300 {rawview::setZoom 1}
rawview::setZoom fit
rawview::setMapping mode own clip 0 gamma 1.0
file delete $rgb $grey

# The large raster: a header, then holes but for a ramp in every 97th row
# and the last.
set huge [file join $dir bench-huge16.raw]
set f [open $huge wb]
puts -nonewline $f "Magic=RAW\nWidth=$big\nHeight=$big\nNumChan=1\nByteOrder=Intel\nScanOrder=TopDown\nPixelType=short\n"
set start [tell $f]
set row {}
for {set x 0} {$x < $big} {incr x} {
    lappend row [expr {($x * 37) % 65536}]
}
set row [binary format su* $row]
for {set y 0} {$y < $big} {incr y [expr {$y + 97 < $big ? 97 : max(1, $big - 1 - $y)}]} {
    seek $f [expr {$start + wide($y) * $big * 2}]
    puts -nonewline $f $row
}
close $f
timed "first picture (${big}x$big 16-bit, [expr {wide($big) * $big * 2 / 1000000}] MB)" 1000 {
    rawview::openFile $huge
}
puts "  held: 1:$::rawview::opened(level) overview, [image width $::rawview::photo]x[image height $::rawview::photo]"
# Zoom steps about the middle down to 1:1, then pans.
while {$::rawview::viewing(scale) < 1.0} {
    set from [rawview::zoomText $::rawview::viewing(scale)]
    timed "zoom in $from -> [rawview::zoomText [rawview::zoomStep $::rawview::viewing(scale) 1]]" 300 {
	rawview::zoomKey in
    }
}
foreach {dx dy} {1 0 0 1 -1 0 0 -1} {
    timed "pan $dx $dy at 1:1" 300 [list rawview::panKey $dx $dy]
}
timed "zoom out a step" 300 {rawview::zoomKey out}
timed "fit" 300 {rawview::setZoom fit}
timed "gamma 2.2 (${big}x$big)" 300 {rawview::setGamma 2.2}
close $::rawview::opened(chan)
file delete $huge $::rawview::settingsFile
exit
