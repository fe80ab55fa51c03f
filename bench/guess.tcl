# guess.tcl --
#
#	How long ::vup::raw::guess takes on a large header-less file, and
#	that time against reading the same file with the layout it finds.
#	Run with the build's packages on Tcl's path, under a display:
#
#	  TCLLIBPATH=build/lib xvfb-run -a tclsh8.6 bench/guess.tcl ?WIDTH HEIGHT?
#
#	(default 6000 x 4000 16-bit samples: 24 MP, 48 MB). The file is
#	written to the temporary directory and removed at the end.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

package require Tk
wm withdraw .
package require vup::raw

lassign [expr {$argc == 2 ? $argv : {6000 4000}}] w h
set path [file join [expr {[info exists env(TMPDIR)] ? $env(TMPDIR) : "/tmp"}] \
    vupraw-guess-bench-[pid].raw]

# A smooth scene with some texture: what a camera frame looks like to the
# guess, rows alike and samples of a 12-bit range. Rows are made from 64
# distinct ones, neighbouring rows a step apart.
set rows {}
for {set k 0} {$k < 64} {incr k} {
    set row {}
    for {set x 0} {$x < $w} {incr x} {
	lappend row [expr {int(2000 + 1500 * sin($x / 300.0) * cos($k / 40.0)
	    + 40 * sin($x / 7.0))}]
    }
    lappend rows [binary format s* $row]
}
set f [open $path wb]
for {set y 0} {$y < $h} {incr y} {
    set k [expr {$y % 128 < 64 ? $y % 128 : 127 - $y % 128}]
    puts -nonewline $f [lindex $rows $k]
}
close $f

set guesses [::vup::raw::guess -file $path]
set guessTime [lindex [time {::vup::raw::guess -file $path} 5] 0]
set best [lindex $guesses 0]
set fmt [list raw -useheader 0]
foreach key {width height channels pixeltype byteorder offset} \
	option {-width -height -nchan -pixeltype -byteorder -offset} {
    lappend fmt $option [dict get $best $key]
}
set p [image create photo]
set readTime [lindex [time {$p read $path -format $fmt} 3] 0]
image delete $p
file delete $path

puts [format "guess of %d x %d 16-bit samples (%.0f MB): %.3f s; best %s" \
    $w $h [expr {2.0 * $w * $h / 1e6}] [expr {$guessTime / 1e6}] \
    [dict remove $best score]]
puts [format "guess / read of the same file: %.2f" [expr {$guessTime / $readTime}]]
exit
