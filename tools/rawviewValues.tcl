# rawviewValues.tcl --
#
#	The stored values of the open file, as the data half gives them:
#	one pixel (the readout), a line (the profile) and a rectangle (its
#	mean and deviation, which inspect does not give). They are all read
#	through storedPixels, the one place that reads samples from the
#	file; the frame's statistics are inspect's (rawviewStats.tcl).
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

# rawview::storedPixels --
#	The stored samples of count pixels of image row row, from column
#	col on, every step-th column: a list of pixels, each a list of one
#	value per channel in the photo's order (red, green, blue, alpha
#	whatever the stored order; Y, U and V of a YUV frame; integers,
#	floats as doubles, non-finite floats as NaN, Inf or -Inf). Pixels
#	outside the image or past the end of the data are left out, and so
#	is every pixel of a type the viewer cannot read. Every stored value
#	the viewer shows comes through here.
proc ::rawview::storedPixels {col row count {step 1}} {
    variable opened
    if {$opened(chan) eq "" || $row < 0 || $row >= $opened(height) || $col < 0} {
	return {}
    }
    set count [expr {min($count, ($opened(width) - $col + $step - 1) / $step)}]
    set table [sampleTable $opened(type)]
    if {$count <= 0 || $table eq ""} {
	return {}
    }
    if {$opened(yuv) ne ""} {
	set chans [yuvChannels $col $row $count $step]
    } elseif {[dict exists $table pack]} {
	set chans [list [packedSamples [dict get $table pack] $col $row $count $step]]
    } else {
	set chans [plainChannels $table $col $row $count $step]
    }
    # Pixels for which every channel has its sample.
    set have [tcl::mathfunc::min {*}[lmap v $chans {llength $v}]]
    set pixels {}
    for {set i 0} {$i < $have} {incr i} {
	lappend pixels [lmap v $chans {lindex $v $i}]
    }
    return $pixels
}

# rawview::channelNames --
#	The names of the stored values storedPixels gives a pixel: Y (one
#	channel), R G B (A), or Y U V of a YUV frame.
proc ::rawview::channelNames {} {
    variable opened
    if {[yuvFrames [array get opened]]} {
	return [expr {[lumaOnly [array get opened]] ? {Y} : {Y U V}}]
    }
    expr {$opened(nchan) == 1 ? {Y} : [lrange {R G B A} 0 [expr {$opened(nchan) - 1}]]}
}

# rawview::plainChannels --
#	Per channel (in the photo's order) the samples of whole bytes that
#	storedPixels asks for, as far as the data hold them.
proc ::rawview::plainChannels {table col row count step} {
    variable opened
    set s [dict get $table bytes]
    set i [expr {$opened(byteorder) eq "Intel" ? 0 : 1}]
    set conv [lindex [dict get $table conv] $i]
    set bitsConv [expr {[dict exists $table bits] ? [lindex [dict get $table bits] $i] : ""}]
    set chans {}
    for {set c 0} {$c < $opened(nchan)} {incr c} {
	lassign [samplePlace $c $col $row] start stride
	seek $opened(chan) $start
	set bytes [read $opened(chan) [expr {(($count - 1) * $step) * $stride + $s}]]
	# Every sample of the span in one scan; every k-th is this channel's.
	set k [expr {$step * $stride / $s}]
	binary scan $bytes $conv* all
	set values [everyKth $all $k]
	if {$bitsConv ne ""} {
	    binary scan $bytes $bitsConv* bits
	    set values [namedFloats $values [everyKth $bits $k] [expr {8 * $s}]]
	}
	lappend chans $values
    }
    return $chans
}

# rawview::everyKth --
#	Every k-th element of list, from the first.
proc ::rawview::everyKth {list k} {
    if {$k == 1} {
	return $list
    }
    set out {}
    for {set i 0} {$i < [llength $list]} {incr i $k} {
	lappend out [lindex $list $i]
    }
    return $out
}

# rawview::frameStart --
#	The byte of the file where the frame shown of a file record begins:
#	after the header and offset, frame k past k frames and their gaps.
proc ::rawview::frameStart {rec} {
    set gap [expr {[dict exists $rec framegap] ? [dict get $rec framegap] : 0}]
    expr {[dict get $rec headerLen] + [dict get $rec offset]
	+ wide([dict get $rec inFile]) * ([dict get $rec frameBytes] + $gap)}
}

# rawview::storedRow --
#	The row of the frame shown as stored where image row row is shown.
proc ::rawview::storedRow {row} {
    variable opened
    expr {$opened(scanorder) eq "BottomUp" ? $opened(height) - 1 - $row : $row}
}

# rawview::storedChannel --
#	Where channel c of the photo (red, green, blue, alpha) stands among
#	the stored channels of a pixel, by the record's -order.
proc ::rawview::storedChannel {c} {
    variable opened
    set order [string tolower $opened(order)]
    if {$opened(nchan) < 3} {
	return $c
    }
    if {$opened(nchan) == 4 && [string length $order] == 3} {
	append order a
    }
    string first [string index rgba $c] $order
}

# rawview::samplePlace --
#	Where channel c (of the photo's order) of image pixel (col, row) of
#	the frame shown is stored: {byte stride}, stride the bytes to the
#	same channel of the next pixel of the row.
proc ::rawview::samplePlace {c col row} {
    variable opened
    set n $opened(nchan)
    set w $opened(width)
    set s [sampleSize $opened(type)]
    set c [storedChannel $c]
    set stored [storedRow $row]
    set frame [frameStart [array get opened]]
    switch -- $opened(interleave) {
	line {
	    set at [expr {(wide($stored) * $n + $c) * $w + $col}]
	    return [list [expr {$frame + $at * $s}] $s]
	}
	plane {
	    set at [expr {(wide($c) * $opened(height) + $stored) * $w + $col}]
	    return [list [expr {$frame + $at * $s}] $s]
	}
	default {
	    set at [expr {(wide($stored) * $w + $col) * $n + $c}]
	    return [list [expr {$frame + $at * $s}] [expr {$n * $s}]]
	}
    }
}

# rawview::packedSamples --
#	The packed samples storedPixels asks for (one channel), unpacked
#	as pack (of sampleTable) lays them: CSI-2 groups hold the high
#	bytes of their samples, then the low bits, the first sample's
#	lowest; a bit stream holds each sample's bits, highest first.
#	Rows follow one another, frameBytes / height bytes each.
proc ::rawview::packedSamples {pack col row count step} {
    variable opened
    lassign $pack how bits per bytes
    set rowBytes [expr {$opened(frameBytes) / $opened(height)}]
    set rowAt [expr {[frameStart [array get opened]] + wide([storedRow $row]) * $rowBytes}]
    set last [expr {$col + ($count - 1) * $step}]
    # The row's bytes from the first sample's group to the last's.
    if {$how eq "mipi"} {
	set first [expr {$col / $per * $bytes}]
	set end [expr {($last / $per + 1) * $bytes}]
    } else {
	set first [expr {$col * $bits / 8}]
	set end [expr {($last * $bits + $bits + 7) / 8}]
    }
    seek $opened(chan) [expr {$rowAt + $first}]
    binary scan [read $opened(chan) [expr {$end - $first}]] cu* b
    set low [expr {$bits - 8}]
    set values {}
    for {set x $col} {$x <= $last} {incr x $step} {
	if {$how eq "mipi"} {
	    set g [expr {$x / $per * $bytes - $first}]
	    set i [expr {$x % $per}]
	    if {$g + $bytes > [llength $b]} {
		break
	    }
	    # The low parts, least significant byte first.
	    set lows 0
	    for {set k [expr {$bytes - 1}]} {$k >= $per} {incr k -1} {
		set lows [expr {($lows << 8) | [lindex $b [expr {$g + $k}]]}]
	    }
	    lappend values [expr {([lindex $b [expr {$g + $i}]] << $low)
		| (($lows >> ($low * $i)) & ((1 << $low) - 1))}]
	} else {
	    set at [expr {$x * $bits}]
	    set k [expr {$at / 8 - $first}]
	    set need [expr {($at + $bits + 7) / 8 - $first}]
	    if {$need > [llength $b]} {
		break
	    }
	    set v 0
	    for {set j $k} {$j < $need} {incr j} {
		set v [expr {($v << 8) | [lindex $b $j]}]
	    }
	    lappend values [expr {($v >> ((8 - ($at + $bits) % 8) % 8)) & ((1 << $bits) - 1)}]
	}
    }
    return $values
}

# rawview::yuvPlaces --
#	How a YUV format lies: {planar sx sy UV|VU bytes} (three planes,
#	chroma of blocks of sx by sy pixels), {semi 2 2 UV|VU bytes} (a Y
#	plane and one of chroma pairs), or {packed Y0 U Y1 V} (the byte of
#	each in a pair of pixels of one row); bytes of a sample, 2 for the
#	10-bit formats (little-endian). {} for a format the viewer does not
#	know.
proc ::rawview::yuvPlaces {format} {
    set table {
	i420 {planar 2 2 UV 1} yv12 {planar 2 2 VU 1} yuv422p {planar 2 1 UV 1}
	yuv444p {planar 1 1 UV 1} nv12 {semi 2 2 UV 1} nv21 {semi 2 2 VU 1}
	yuyv {packed 0 1 2 3} uyvy {packed 1 0 3 2} yvyu {packed 0 3 2 1}
	yuv420p10 {planar 2 2 UV 2} yuv422p10 {planar 2 1 UV 2} yuv444p10 {planar 1 1 UV 2}
	p010 {semi 2 2 UV 2}
    }
    expr {[dict exists $table $format] ? [dict get $table $format] : {}}
}

# rawview::lumaOnly --
#	1 when a file record reads the Y of its YUV frames alone ({format y}).
proc ::rawview::lumaOnly {rec} {
    expr {[yuvFrames $rec] && [lindex [dict get $rec yuv] 1] eq "y"}
}

# rawview::yuvChannels --
#	The Y, U and V samples storedPixels asks for of a YUV frame, each
#	pixel with the chroma of its block; a list of the three channels.
proc ::rawview::yuvChannels {col row count step} {
    variable opened
    set places [yuvPlaces [lindex $opened(yuv) 0]]
    if {$places eq ""} {
	return {{} {} {}}
    }
    set w $opened(width)
    set h $opened(height)
    set sr [storedRow $row]
    set frame [frameStart [array get opened]]
    set last [expr {$col + ($count - 1) * $step}]
    lassign $places kind
    if {$kind eq "packed"} {
	lassign $places - y0 u y1 v
	set b [storedRun [expr {$frame + wide($sr) * 2 * $w}] [expr {2 * $w}] 1]
	set chans {{} {} {}}
	for {set x $col} {$x <= $last} {incr x $step} {
	    set pair [expr {$x / 2 * 4}]
	    set at [lmap k [list [expr {$x % 2 ? $y1 : $y0}] $u $v] {expr {$pair + $k}}]
	    if {[tcl::mathfunc::max {*}$at] >= [llength $b]} {
		break
	    }
	    foreach c {0 1 2} k $at {
		lset chans $c end+1 [lindex $b $k]
	    }
	}
	return $chans
    }
    lassign $places - sx sy which s
    set cw [expr {($w + $sx - 1) / $sx}]
    set ch [expr {($h + $sy - 1) / $sy}]
    set ys [storedRun [expr {$frame + wide($sr) * $w * $s}] $w $s]
    set chroma [expr {$frame + wide($w) * $h * $s}]
    set cr [expr {$sr / $sy}]
    if {$kind eq "semi"} {
	set pairs [storedRun [expr {$chroma + wide($cr) * 2 * $cw * $s}] [expr {2 * $cw}] $s]
	set first [expr {$which eq "UV" ? 0 : 1}]
	set us [everyKth [lrange $pairs $first end] 2]
	set vs [everyKth [lrange $pairs [expr {1 - $first}] end] 2]
    } else {
	set one [storedRun [expr {$chroma + wide($cr) * $cw * $s}] $cw $s]
	set two [storedRun [expr {$chroma + (wide($cw) * $ch + wide($cr) * $cw) * $s}] $cw $s]
	lassign [expr {$which eq "UV" ? [list $one $two] : [list $two $one]}] us vs
    }
    set chans {{} {} {}}
    for {set x $col} {$x <= $last} {incr x $step} {
	set k [expr {$x / $sx}]
	if {$x >= [llength $ys] || $k >= [llength $us] || $k >= [llength $vs]} {
	    break
	}
	foreach c {0 1 2} v [list [lindex $ys $x] [lindex $us $k] [lindex $vs $k]] {
	    lset chans $c end+1 $v
	}
    }
    # The Y alone: one channel.
    expr {[lumaOnly [array get opened]] ? [lrange $chans 0 0] : $chans}
}

# rawview::storedRun --
#	The samples (as numbers) of the open file from byte start on, count
#	at most, of bytes each (1, or 2 little-endian): fewer where the data
#	end.
proc ::rawview::storedRun {start count {bytes 1}} {
    variable opened
    seek $opened(chan) $start
    binary scan [read $opened(chan) [expr {$count * $bytes}]] [expr {$bytes == 2 ? "su" : "cu"}]* b
    return $b
}

# rawview::namedFloats --
#	Float samples (values) of the given bits (their patterns, of size
#	32 or 64), with NaN, Inf or -Inf by name where the exponent is all
#	ones.
proc ::rawview::namedFloats {values bits size} {
    if {$size == 32} {
	lassign {0x7f800000 0x7fffff 0x80000000} exp frac sign
    } else {
	lassign {0x7ff0000000000000 0xfffffffffffff 0x8000000000000000} exp frac sign
    }
    lmap v $values b $bits {
	if {($b & $exp) != $exp} {
	    set v
	} elseif {$b & $frac} {
	    string cat NaN
	} else {
	    expr {$b & $sign ? "-Inf" : "Inf"}
	}
    }
}

# rawview::floatText --
#	The shortest text that reads back as the same 32-bit float.
proc ::rawview::floatText {v} {
    set want [binary format r $v]
    for {set p 6} {$p < 9} {incr p} {
	set s [gText $p $v]
	if {[binary format r $s] eq $want} {
	    return $s
	}
    }
    return [gText 9 $v]
}

# rawview::sampleAt --
#	The stored samples of image pixel (col, row) exactly, as text:
#	integers, floats as their shortest text, NaN and Inf by name. {}
#	outside the image or past the end of the data.
proc ::rawview::sampleAt {col row} {
    variable opened
    set pix [lindex [storedPixels $col $row 1] 0]
    if {![isFloat $opened(type)]} {
	return $pix
    }
    lmap v $pix {
	if {$v in {NaN Inf -Inf}} {
	    set v
	} elseif {[sampleSize $opened(type)] == 4} {
	    floatText $v
	} else {
	    string cat $v
	}
    }
}

# rawview::readout --
#	The text of the readout for image pixel (col, row): position,
#	stored samples and the 8-bit colour shown.
proc ::rawview::readout {col row} {
    set values [sampleAt $col $row]
    if {$values eq ""} {
	return {}
    }
    lassign [shownColour $col $row] r g b
    return "x $col  y $row\nstored: [join $values {  }]\nshown: $r $g $b"
}

# rawview::profile --
#	The stored values along the line from image pixel (x0, y0) to
#	(x1, y1): one point per pixel step of the longer axis, the nearest
#	pixel at each. A dict: points (col row of each point), values (per
#	channel, the list of its values along the line; {} where a sample
#	is missing).
proc ::rawview::profile {x0 y0 x1 y1} {
    variable opened
    set steps [expr {max(abs($x1 - $x0), abs($y1 - $y0))}]
    set points {}
    set values [lrepeat $opened(nchan) {}]
    for {set i 0} {$i <= $steps} {incr i} {
	set t [expr {$steps ? double($i) / $steps : 0.0}]
	set col [expr {int(round($x0 + ($x1 - $x0) * $t))}]
	set row [expr {int(round($y0 + ($y1 - $y0) * $t))}]
	lappend points [list $col $row]
	set pix [lindex [storedPixels $col $row 1] 0]
	for {set c 0} {$c < $opened(nchan)} {incr c} {
	    lset values $c [list {*}[lindex $values $c] [lindex $pix $c]]
	}
    }
    dict create points $points values $values
}

# rawview::regionStats --
#	Statistics of the stored values in the image rectangle of columns
#	c0..c1 and rows r0..r1 (inclusive, in any order, clipped to the
#	image): a dict with region {c0 r0 c1 r1}, pixels (looked at), step
#	(rows and columns; above 1 when the rectangle holds more than
#	statsLimit pixels) and per channel lists min, max, mean and sd (the
#	standard deviation of the population). NaN and infinite samples
#	are left out and counted in nonFinite.
proc ::rawview::regionStats {c0 r0 c1 r1} {
    variable opened
    variable statsLimit
    lassign [list [expr {min($c0, $c1)}] [expr {max($c0, $c1)}] \
	    [expr {min($r0, $r1)}] [expr {max($r0, $r1)}]] c0 c1 r0 r1
    set c0 [expr {max(0, $c0)}]
    set r0 [expr {max(0, $r0)}]
    set c1 [expr {min($opened(width) - 1, $c1)}]
    set r1 [expr {min($opened(height) - 1, $r1)}]
    set w [expr {$c1 - $c0 + 1}]
    set h [expr {$r1 - $r0 + 1}]
    set step 1
    while {wide(($w + $step - 1) / $step) * (($h + $step - 1) / $step) > $statsLimit} {
	incr step
    }
    set n $opened(nchan)
    set count [lrepeat $n 0]
    set sum [lrepeat $n 0.0]
    set lo [lrepeat $n {}]
    set hi [lrepeat $n {}]
    set pixels 0
    set nonFinite 0
    # Welford's running mean and sum of squared deviations: exact enough
    # for 16-bit and float samples alike.
    set mean [lrepeat $n 0.0]
    set m2 [lrepeat $n 0.0]
    if {$w > 0 && $h > 0} {
	for {set r $r0} {$r <= $r1} {incr r $step} {
	    foreach pix [storedPixels $c0 $r [expr {($w + $step - 1) / $step}] $step] {
		incr pixels
		set c 0
		foreach v $pix {
		    if {$v in {NaN Inf -Inf}} {
			incr nonFinite
		    } else {
			set k [expr {[lindex $count $c] + 1}]
			lset count $c $k
			set d [expr {$v - [lindex $mean $c]}]
			set mu [expr {[lindex $mean $c] + $d / $k}]
			lset mean $c $mu
			lset m2 $c [expr {[lindex $m2 $c] + $d * ($v - $mu)}]
			if {$k == 1 || $v < [lindex $lo $c]} {
			    lset lo $c $v
			}
			if {$k == 1 || $v > [lindex $hi $c]} {
			    lset hi $c $v
			}
		    }
		    incr c
		}
	    }
	}
    }
    set sd [lmap q $m2 k $count {expr {$k ? sqrt($q / $k) : 0.0}}]
    set mean [lmap mu $mean k $count {expr {$k ? $mu : {}}}]
    dict create region [list $c0 $r0 $c1 $r1] pixels $pixels step $step \
	min $lo max $hi mean $mean sd [lmap s $sd k $count {expr {$k ? $s : {}}}] \
	nonFinite $nonFinite
}
