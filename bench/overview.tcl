# overview.tcl --
#
#	Benchmark of overview reads (-decimate): a picking overview of a
#	50000^2 16-bit raster (5 GB, a sparse file: its pages are holes the
#	system serves from memory, so the figure is that of a raster in the
#	page cache) to 1000^2 (N = 50), against the time of one full row read
#	per overview row as the floor; and the peak memory the read adds
#	beyond the result photo, from /proc/self/status of a separate
#	process. Each case runs once to warm up, then --repeat times; the
#	median counts.
#
#	With --cold 1 the raster is a real file of its size written in the
#	directory (default /var/tmp: a disk), and before each run the page
#	cache is dropped (sync; echo 3 > /proc/sys/vm/drop_caches, which
#	needs root), so that the overview's rows come from the disk; the
#	floor is then cold as well, and the file is deleted after.
#
#	Then (not with --cold) an averaging overview (-decimate {4 mean}) of
#	a --mean^2 16-bit RGB raster with -gamma 2.2 and its own range into
#	an existing photo, against the raster re-read whole into an existing
#	photo, the runs taking turns; and the peak memory of each beyond its
#	photo (--mean 0 leaves it out).
#
#	Usage: wish overview.tcl ?--dir scratch? ?--size 50000? ?--step 50?
#	       ?--repeat 5? ?--keep 1? ?--cold 1? ?--mean 4096?
#	(the directory defaults to /dev/shm, else the system's temporary one)
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

package require Tk
wm withdraw .
package require vup::raw

array set opt {--dir {} --size 50000 --step 50 --repeat 5 --keep 0 --child {} --cold 0
    --mean 4096 --childformat {}}
foreach {key value} $argv {
    if {![info exists opt($key)]} {
	puts stderr "unknown option $key: use --dir D --size N --step S --repeat R --keep 1 --cold 1 --mean N"
	exit 2
    }
    set opt($key) $value
}
set size $opt(--size)
set step $opt(--step)
set fmt [list raw -useheader 0 -width $size -height $size -pixeltype short -byteorder Intel \
	-min 0 -max 65535 -decimate $step]

# status --
#	A field of /proc/self/status in KiB ("" where there is none).
proc status {field} {
    if {[catch {open /proc/self/status} f]} {
	return ""
    }
    set text [read $f]
    close $f
    return [expr {[regexp "$field:\\s+(\\d+)" $text - v] ? $v : ""}]
}

# The child: one read, then the memory it added.
if {$opt(--child) ne ""} {
    set before [status VmRSS]
    if {$opt(--childformat) ne ""} {
	set fmt $opt(--childformat)
    }
    image create photo p -file $opt(--child) -format $fmt
    puts "[status VmHWM] $before [image width p] [image height p]"
    exit 0
}

# median --
#	The median of the times (in microseconds) script takes, after one run.
proc median {repeat script} {
    uplevel 1 $script
    set times {}
    for {set i 0} {$i < $repeat} {incr i} {
	lappend times [lindex [uplevel 1 [list time $script]] 0]
    }
    return [lindex [lsort -integer $times] [expr {$repeat / 2}]]
}

set dir $opt(--dir)
if {$dir eq ""} {
    set dir [expr {$opt(--cold) ? "/var/tmp" : [file isdirectory /dev/shm] ? "/dev/shm" : [file tempdir]}]
}
set path [file join $dir overview-[pid].raw]
set f [open $path wb]
if {$opt(--cold)} {
    # Every byte written: 64 rows of samples that differ, over and over.
    set values {}
    for {set i 0} {$i < $size * 64} {incr i} {
	lappend values [expr {($i * 7919) % 65536}]
    }
    set block [binary format s* $values]
    set start [clock milliseconds]
    for {set y 0} {$y < $size} {incr y 64} {
	puts -nonewline $f [string range $block 0 [expr {min(64, $size - $y) * $size * 2 - 1}]]
    }
    close $f
    exec sync
    puts [format "wrote %.1f GB in %.0f s" [expr {[file size $path] / 1e9}] \
	    [expr {([clock milliseconds] - $start) / 1e3}]]
} else {
    chan seek $f [expr {$size * $size * 2 - 2}]
    puts -nonewline $f \x01\x00
    close $f
}

# dropCache --
#	Before a cold run: the dirty pages written, then every clean page of
#	the page cache dropped. An error where the system does not permit it.
proc dropCache {} {
    exec sh -c {sync && echo 3 > /proc/sys/vm/drop_caches}
}
if {$opt(--cold)} {
    if {[catch dropCache msg]} {
	file delete $path
	puts "a cold read is not measured: the page cache cannot be dropped here ($msg)"
	exit 1
    }
}

# coldMedian --
#	The median of the times script takes, each run (the warm-up too)
#	after the cache was dropped; the times are printed.
proc coldMedian {repeat script} {
    set times {}
    for {set i 0} {$i <= $repeat} {incr i} {
	dropCache
	set t [lindex [uplevel 1 [list time $script]] 0]
	if {$i > 0} {
	    lappend times $t
	}
    }
    puts "  cold runs (us): $times"
    return [lindex [lsort -integer $times] [expr {$repeat / 2}]]
}
set timed [expr {$opt(--cold) ? "coldMedian" : "median"}]

try {
    set p [image create photo]
    set pick [$timed $opt(--repeat) {
	$p blank
	$p read $path -format $fmt
    }]
    # Of a file on disk, the same read with its rows in the cache.
    set warm [median $opt(--repeat) {
	$p blank
	$p read $path -format $fmt
    }]
    set w [image width $p]
    set h [image height $p]

    # The floor: the bytes of the overview's rows read alone, one seek
    # and one read of a full row each, through a channel.
    set ch [open $path rb]
    set rowBytes [expr {$size * 2}]
    set floor [$timed $opt(--repeat) {
	for {set y 0} {$y < $size} {incr y $step} {
	    chan seek $ch [expr {$y * $rowBytes}]
	    read $ch $rowBytes
	}
    }]
    close $ch

    set child [exec [info nameofexecutable] [info script] --child $path --size $size --step $step]
    lassign $child hwm rss cw ch
    set photoKiB [expr {$cw * $ch * 4 / 1024}]
    puts [format "overview by picking of %d^2 16-bit (%.1f GB, %s in %s) to %dx%d (N = %d):" \
	    $size [expr {$size * $size * 2 / 1e9}] [expr {$opt(--cold) ? "cold from disk" : "sparse"}] \
	    $dir $w $h $step]
    puts [format "  read %.3f s, floor (one row read per overview row) %.3f s, ratio %.2f" \
	    [expr {$pick / 1e6}] [expr {$floor / 1e6}] [expr {double($pick) / $floor}]]
    if {$opt(--cold)} {
	puts [format "  the same read warm (its rows in the page cache) %.3f s" [expr {$warm / 1e6}]]
    }
    puts [format "  peak memory added %.1f MiB, the result photo %.1f MiB, beyond it %.1f MiB" \
	    [expr {($hwm - $rss) / 1024.0}] [expr {$photoKiB / 1024.0}] \
	    [expr {($hwm - $rss - $photoKiB) / 1024.0}]]
} finally {
    if {!$opt(--keep)} {
	file delete $path
    }
}
if {$opt(--cold) || $opt(--mean) < 4} {
    exit 0
}

# peakBeyond --
#	MiB a separate process's read of file with format adds beyond its
#	photo.
proc peakBeyond {file format} {
    lassign [exec [info nameofexecutable] [info script] --child $file --childformat $format] hwm rss w h
    return [expr {($hwm - $rss - $w * $h * 4 / 1024) / 1024.0}]
}

set M $opt(--mean)
set rgb [file join $dir mean-[pid].raw]
set f [open $rgb wb]
set values {}
for {set i 0} {$i < $M * 6} {incr i} {
    lappend values [expr {($i * 7919) % 65536}]
}
set row [binary format s* $values]
for {set y 0} {$y < $M} {incr y} {
    set k [expr {($y * 37 % $M) * 6}]
    puts -nonewline $f [string range $row $k [expr {$k + $M * 6 - 1}]]
}
close $f
try {
    set full [list raw -useheader 0 -width $M -height $M -nchan 3 -pixeltype short -gamma 2.2]
    set mean [list {*}$full -decimate {4 mean}]
    set p [image create photo -file $rgb -format $full]
    set q [image create photo -file $rgb -format $mean]
    set tFull {}
    set tMean {}
    for {set i 0} {$i <= $opt(--repeat)} {incr i} {
	set a [lindex [time {$p read $rgb -format $full}] 0]
	set b [lindex [time {$q read $rgb -format $mean}] 0]
	if {$i > 0} {
	    lappend tFull $a
	    lappend tMean $b
	}
    }
    set mid [expr {$opt(--repeat) / 2}]
    set a [lindex [lsort -integer $tFull] $mid]
    set b [lindex [lsort -integer $tMean] $mid]
    puts [format "averaging overview of %d^2 16-bit RGB by 4 into an existing photo: %.1f ms, the whole re-read %.1f ms, ratio %.2f" \
	    $M [expr {$b / 1e3}] [expr {$a / 1e3}] [expr {double($b) / $a}]]
    puts [format "  peak memory beyond the photo: the overview %.1f MiB, the whole read %.1f MiB" \
	    [peakBeyond $rgb $mean] [peakBeyond $rgb $full]]
} finally {
    file delete $rgb
}
exit 0
