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
#	value per channel (integers, floats as doubles, non-finite floats
#	as NaN, Inf or -Inf). Pixels outside the image or past the end of
#	the data are left out. Every stored value the viewer shows comes
#	through here.
proc ::rawview::storedPixels {col row count {step 1}} {
    variable opened
    if {$opened(chan) eq "" || $row < 0 || $row >= $opened(height) || $col < 0} {
	return {}
    }
    set count [expr {min($count, ($opened(width) - $col + $step - 1) / $step)}]
    if {$count <= 0} {
	return {}
    }
    set n $opened(nchan)
    set s [sampleSize $opened(type)]
    lassign [sampleConv $opened(type) $opened(byteorder)] conv bitsConv
    set chans {}
    for {set c 0} {$c < $n} {incr c} {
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
    # Pixels for which every channel has its sample.
    set have [tcl::mathfunc::min {*}[lmap v $chans {llength $v}]]
    set pixels {}
    for {set i 0} {$i < $have} {incr i} {
	lappend pixels [lmap v $chans {lindex $v $i}]
    }
    return $pixels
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

# rawview::samplePlace --
#	Where channel c of image pixel (col, row) of the frame shown is
#	stored: {byte stride}, stride the bytes to the same channel of the
#	next pixel of the row.
proc ::rawview::samplePlace {c col row} {
    variable opened
    set n $opened(nchan)
    set w $opened(width)
    set s [sampleSize $opened(type)]
    set stored [expr {$opened(scanorder) eq "BottomUp" ? $opened(height) - 1 - $row : $row}]
    set frame [expr {$opened(headerLen) + $opened(offset) + wide($opened(inFile)) * $opened(frameBytes)}]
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

# rawview::sampleConv --
#	The binary scan conversions of one sample of a pixel type and byte
#	order: {value bits}, bits only for floats (to name NaN and Inf).
proc ::rawview::sampleConv {type byteorder} {
    set i [expr {$byteorder eq "Intel"}]
    switch -- $type {
	byte {list cu {}}
	short {list [expr {$i ? "su" : "Su"}] {}}
	int16 {list [expr {$i ? "s" : "S"}] {}}
	int32 {list [expr {$i ? "i" : "I"}] {}}
	uint32 {list [expr {$i ? "iu" : "Iu"}] {}}
	float {list [expr {$i ? "r" : "R"}] [expr {$i ? "iu" : "Iu"}]}
	float64 {list [expr {$i ? "q" : "Q"}] [expr {$i ? "wu" : "Wu"}]}
    }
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
    if {$opened(type) ni {float float64}} {
	return $pix
    }
    lmap v $pix {
	if {$v in {NaN Inf -Inf}} {
	    set v
	} elseif {$opened(type) eq "float"} {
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
