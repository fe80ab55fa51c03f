# write_vs_ppm.tcl --
#
#	Writing a 4096x4096 colour photo as raw data (-nchan 3) against Tk's
#	own PPM writer on the same photo, to a file and as string data, in one
#	run. Prints the best of several runs of each and the ratios.
#
#	TCLLIBPATH=build/lib xvfb-run -a tclsh8.6 bench/write_vs_ppm.tcl ?size? ?dir?
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

package require Tk
wm withdraw .
package require vup::raw

set size [expr {$argc > 0 ? [lindex $argv 0] : 4096}]
set dir [expr {$argc > 1 ? [lindex $argv 1] : [file join /tmp vupraw-bench-[pid]]}]
file mkdir $dir

# A photo whose rows all differ: a byte ramp shifted by one pixel per row,
# loaded through the raw reader.
set ramp {}
for {set i 0} {$i < 3 * $size} {incr i} {
    lappend ramp [expr {($i * 7 + $i / 3) & 255}]
}
set ramp [binary format c* $ramp]
set ramp $ramp$ramp
set data "Magic=RAW\nWidth=$size\nHeight=$size\nNumChan=3\nByteOrder=Intel\nScanOrder=TopDown\nPixelType=byte\n"
for {set y 0} {$y < $size} {incr y} {
    set at [expr {3 * $y}]
    append data [string range $ramp $at [expr {$at + 3 * $size - 1}]]
}
set src [file join $dir source.raw]
set f [open $src wb]
puts -nonewline $f $data
close $f
unset data ramp
set p [image create photo -file $src]
file delete $src

# best --
#	The shortest of n runs of script, in milliseconds.
proc best {n script} {
    set min Inf
    for {set i 0} {$i < $n} {incr i} {
	set t0 [clock microseconds]
	uplevel 1 $script
	set t [expr {([clock microseconds] - $t0) / 1000.0}]
	if {$t < $min} {
	    set min $t
	}
    }
    return $min
}

set rawFile [file join $dir out.raw]
set ppmFile [file join $dir out.ppm]
set raw1 [best 5 {$p write $rawFile -format {raw -nchan 1}}]
set raw3 [best 5 {$p write $rawFile -format {raw -nchan 3}}]
set raw4 [best 5 {$p write $rawFile -format {raw -nchan 4}}]
set ppm [best 2 {$p write $ppmFile -format ppm}]
set rawData [best 3 {set d [$p data -format {raw -nchan 3}]}]
set ppmData [best 2 {set d [$p data -format ppm]}]
unset d

puts "photo ${size}x$size, best of several runs, files in $dir"
puts [format "file   raw -nchan 1  %8.1f ms" $raw1]
puts [format "file   raw -nchan 3  %8.1f ms" $raw3]
puts [format "file   raw -nchan 4  %8.1f ms" $raw4]
puts [format "file   ppm           %8.1f ms" $ppm]
puts [format "string raw -nchan 3  %8.1f ms" $rawData]
puts [format "string ppm           %8.1f ms" $ppmData]
puts [format "raw -nchan 3 / ppm: file %.3f (%.1fx faster), string %.3f (%.1fx faster)" \
	[expr {$raw3 / $ppm}] [expr {$ppm / $raw3}] \
	[expr {$rawData / $ppmData}] [expr {$ppmData / $rawData}]]
file delete -force $dir
exit
