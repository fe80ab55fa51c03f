# rawData.tcl --
#
#	Helpers for raw data, shared by the test files and the child
#	processes they start: header lines, scratch files, a photo's pixels.
#	Files go to the directory in ::scratch.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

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

# readPixels --
#	The pixels (as PPM data) of a photo of the size given that reads the
#	file with the options and region arguments. The photo is filled with
#	#123456 first (unless its size is 0 0), so a pixel that no put
#	reaches shows.
proc readPixels {file opts region {size {16 16}}} {
    lassign $size w h
    set p [image create photo -width $w -height $h]
    if {$w > 0 && $h > 0} {
	$p put #123456 -to 0 0 $w $h
    }
    try {
	$p read $file -format [list raw {*}$opts] {*}$region
	return [$p data -format ppm]
    } finally {
	image delete $p
    }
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

# throughFifo --
#	Runs script with @FIFO@ the path of a FIFO into which a child process
#	writes what the sh command writer prints; the writer is stopped and
#	the FIFO removed afterwards. Returns the script's result.
proc throughFifo {writer script} {
    set fifo [file join $::scratch through-fifo-[incr ::throughFifoCount]]
    exec mkfifo $fifo
    set pid [exec sh -c "$writer > '$fifo'" 2>@1 &]
    try {
	return [uplevel 1 [string map [list @FIFO@ [list $fifo]] $script]]
    } finally {
	catch {exec kill $pid}
	file delete $fifo
    }
}

# outcome --
#	"ok RESULT" of a script, or its error code's first two words and
#	message.
proc outcome {script} {
    if {[catch {uplevel 1 $script} msg opts]} {
	return [list [lrange [dict get $opts -errorcode] 0 1] $msg]
    }
    return [list ok $msg]
}

# Tcl's messages for EISDIR and EIO, which Tcl 9 words anew.
set ::eisdirText [expr {[package vsatisfies [info patchlevel] 9.0-]
	? "is a directory" : "illegal operation on a directory"}]
set ::eioText [expr {[package vsatisfies [info patchlevel] 9.0-]
	? "input/output error" : "I/O error"}]

# Whether reading /proc/self/mem at its first byte fails with EIO (no page
# is mapped there): a file whose reads fail from the first byte.
proc procMemFails {} {
    if {![file readable /proc/self/mem] || [catch {open /proc/self/mem rb} f]} {
	return 0
    }
    set failed [expr {[catch {read $f 1} msg opts]
	&& [lrange [dict get $opts -errorcode] 0 1] eq {POSIX EIO}}]
    close $f
    return $failed
}

# packSamples --
#	Sample values (W a row, unsigned, of the type's bits) stored as a
#	packed type stores them, from the published byte layouts: MIPI CSI-2
#	RAW10 (four high bytes, a byte of the four low 2-bit fields, the first
#	sample's lowest), RAW12 (two high bytes, a byte of two low nibbles),
#	RAW14 (four high bytes, three bytes of four low 6-bit fields, least
#	significant first), each row padded to a whole group with zeros; and
#	12-bit packed, the row's samples as one big-endian bit stream ending
#	at a whole byte.
proc packSamples {type values W} {
    set out {}
    for {set y 0} {$y * $W < [llength $values]} {incr y} {
	set row [lrange $values [expr {$y * $W}] [expr {($y + 1) * $W - 1}]]
	switch $type {
	    raw10 - raw14 {
		set bits [expr {$type eq "raw10" ? 2 : 6}]
		while {[llength $row] % 4} {lappend row 0}
		foreach {a b c d} $row {
		    set low 0
		    set k 0
		    foreach v [list $a $b $c $d] {
			append out [binary format cu [expr {$v >> $bits}]]
			set low [expr {$low | ($v & ((1 << $bits) - 1)) << ($k * $bits)}]
			incr k
		    }
		    for {set i 0} {$i < $bits / 2} {incr i} {
			append out [binary format cu [expr {($low >> (8 * $i)) & 255}]]
		    }
		}
	    }
	    raw12 {
		if {[llength $row] % 2} {lappend row 0}
		foreach {a b} $row {
		    append out [binary format cu3 [list [expr {$a >> 4}] [expr {$b >> 4}] \
			[expr {($a & 15) | ($b & 15) << 4}]]]
		}
	    }
	    packed12 {
		set n [llength $row]
		if {$n % 2} {lappend row 0}
		set bytes {}
		foreach {a b} $row {
		    lappend bytes [expr {$a >> 4}] [expr {($a & 15) << 4 | $b >> 8}] [expr {$b & 255}]
		}
		append out [binary format cu* [lrange $bytes 0 [expr {($n * 12 + 7) / 8 - 1}]]]
	    }
	}
    }
    return $out
}
