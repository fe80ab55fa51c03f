# yuv.tcl --
#
#	The YUV frames' bench rows, apart from bench.tcl's table: a 1920x1080
#	I420 frame read into an existing photo against an 8-bit RGB read of
#	the same pixels, frame K of a stack against frame 0, and successive
#	frames read into one photo (frames a second, the RGB re-read's rate
#	beside); 10-bit frames (yuv420p10, p010) and the Y alone against the
#	8-bit I420 read, and successive 10-bit frames. Medians of a few runs
#	after a warm-up; ratios are printed, nothing is judged.
#
#	TCLLIBPATH=build/lib sh tests/with-display.sh tclsh8.6 bench/yuv.tcl \
#	    ?--dir DIR? ?--frames N? ?--repeat R?
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

package require Tk
wm withdraw .
package require vup::raw

array set opt {--dir /tmp --frames 60 --repeat 15}
array set opt $argv
set W 1920
set H 1080
set dir $opt(--dir)

# median --
#	The median of the microseconds body takes, over R runs after one.
proc median {body} {
    uplevel 1 $body
    set times {}
    for {set i 0} {$i < $::opt(--repeat)} {incr i} {
	lappend times [lindex [time {uplevel 1 $body}] 0]
    }
    lindex [lsort -real $times] [expr {[llength $times] / 2}]
}

# medians --
#	The medians of the microseconds each body takes, the bodies run in
#	turn R times after one round, so that a busy machine's swings fall
#	on all of them alike.
proc medians {args} {
    foreach body $args {
	uplevel 1 $body
    }
    set times [lrepeat [llength $args] {}]
    for {set i 0} {$i < $::opt(--repeat)} {incr i} {
	set k 0
	foreach body $args {
	    lset times $k end+1 [lindex [time {uplevel 1 $body}] 0]
	    incr k
	}
    }
    lmap t $times {lindex [lsort -real $t] [expr {[llength $t] / 2}]}
}

# A stack of I420 frames, each its own ramp, and one RGB frame.
set frameBytes [expr {$W * $H * 3 / 2}]
set yuv [file join $dir vupraw-bench-[pid].i420]
set rgb [file join $dir vupraw-bench-[pid].rgb]
set f [open $yuv wb]
set row [binary format cu* [lmap x [lrepeat $W 0] {expr {[incr ::c] % 220 + 16}}]]
set chroma [binary format cu* [lmap x [lrepeat [expr {$W / 2}] 0] {expr {[incr ::c] % 200 + 28}}]]
set frame [string cat [string repeat $row $H] [string repeat $chroma $H]]
for {set k 0} {$k < $opt(--frames)} {incr k} {
    puts -nonewline $f $frame
}
close $f
# Four frames of each 10-bit form: the I420 frame's codes times 4, in the
# low bits and in the high bits.
set frames10 4
set yuv10 [file join $dir vupraw-bench-[pid].yuv420p10]
set p010 [file join $dir vupraw-bench-[pid].p010]
binary scan $row cu* ys
binary scan $chroma cu* cs
set row10 [binary format su* [lmap v $ys {expr {4 * $v}}]]
set chroma10 [binary format su* [lmap v $cs {expr {4 * $v}}]]
set rowP [binary format su* [lmap v $ys {expr {$v << 8}}]]
set chromaP [binary format su* [lmap v $cs {expr {$v << 8}}]]
foreach {path frame} [list $yuv10 [string cat [string repeat $row10 $H] [string repeat $chroma10 $H]] \
	$p010 [string cat [string repeat $rowP $H] [string repeat [string cat $chromaP $chromaP] [expr {$H / 2}]]]] {
    set f [open $path wb]
    for {set k 0} {$k < $frames10} {incr k} {
	puts -nonewline $f $frame
    }
    close $f
}
set f [open $rgb wb]
puts -nonewline $f [string repeat [binary format cu* [lmap x [lrepeat [expr {$W * 3}] 0] {expr {[incr ::c] % 256}}]] $H]
close $f

set p [image create photo -width $W -height $H]
set yuvFmt [list raw -useheader 0 -width $W -height $H -yuv i420]
set rgbFmt [list raw -useheader 0 -width $W -height $H -nchan 3]
set last [expr {$opt(--frames) - 1}]

set tYuv [median {$p read $yuv -format $yuvFmt}]
set tRgb [median {$p read $rgb -format $rgbFmt}]
set tLast [median {$p read $yuv -format [list {*}$yuvFmt -index $last]}]
set k 0
set tStep [median {$p read $yuv -format [list {*}$yuvFmt -index [expr {[incr k] % $::opt(--frames)}]]}]

# The 10-bit and Y-only reads in turn with the 8-bit one they are set
# against; successive frames of each in turn.
lassign [medians {$p read $yuv -format $yuvFmt} \
    {$p read $yuv10 -format [list {*}$yuvFmt -yuv yuv420p10]} \
    {$p read $p010 -format [list {*}$yuvFmt -yuv p010]} \
    {$p read $yuv -format [list {*}$yuvFmt -yuv {i420 y}]}] t8 t10 tP tY
set k 0
lassign [medians {$p read $yuv -format [list {*}$yuvFmt -index [expr {$k % $::frames10}]]} \
    {$p read $p010 -format [list {*}$yuvFmt -yuv p010 -index [expr {[incr k] % $::frames10}]]}] tStep8 tStep10

puts [format "1080p I420 into an existing photo   %7.2f ms   8-bit RGB read %7.2f ms   ratio %.2f" \
    [expr {$tYuv / 1000.0}] [expr {$tRgb / 1000.0}] [expr {double($tYuv) / $tRgb}]]
puts [format "frame %d of %d against frame 0       %7.2f ms   frame 0 %7.2f ms           ratio %.2f" \
    $last $opt(--frames) [expr {$tLast / 1000.0}] [expr {$tYuv / 1000.0}] [expr {double($tLast) / $tYuv}]]
puts [format "successive frames into one photo    %7.1f frames/s   8-bit RGB re-read %7.1f frames/s" \
    [expr {1e6 / $tStep}] [expr {1e6 / $tRgb}]]
foreach {name t} [list "1080p yuv420p10" $t10 "1080p p010" $tP "1080p I420 Y alone" $tY] {
    puts [format "%-18s against 8-bit I420 %7.2f ms   I420 %7.2f ms      ratio %.2f" \
	$name [expr {$t / 1000.0}] [expr {$t8 / 1000.0}] [expr {double($t) / $t8}]]
}
puts [format "successive p010 frames into one photo %7.1f frames/s   8-bit I420 %7.1f frames/s" \
    [expr {1e6 / $tStep10}] [expr {1e6 / $tStep8}]]
file delete $yuv $rgb $yuv10 $p010
exit
