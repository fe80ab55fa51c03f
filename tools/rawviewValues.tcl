# rawviewValues.tcl --
#
#	The stored values of the open file, as the data half gives them:
#	one pixel (the readout), a line (the profile), a rectangle (its
#	statistics) and the histogram. They are all read through
#	storedPixels, the one place that reads samples from the file.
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
    set size [sampleSize $opened(type)]
    set W $opened(width)
    set stored [expr {$opened(scanorder) eq "BottomUp" ? $opened(height) - 1 - $row : $row}]
    set frame [expr {$opened(headerLen) + $opened(offset)
		     + wide($opened(frame)) * $W * $opened(height) * $n * $size}]
    set intel [expr {$opened(byteorder) eq "Intel"}]
    set conv [dict get {byte cu short su float r int16 s int32 i uint32 iu float64 q} $opened(type)]
    if {!$intel} {
	set conv [string toupper [string index $conv 0]][string range $conv 1 end]
    }
    # Each channel's samples of the row: together per pixel (pixel
    # interleave: one run of samples), or a run of their own.
    if {$opened(interleave) eq "pixel" || $n == 1} {
	set runs [list [expr {$frame + (wide($stored) * $W + $col) * $n * $size}]]
	set stride $n
    } else {
	set runs {}
	for {set c 0} {$c < $n} {incr c} {
	    lappend runs [expr {$opened(interleave) eq "line"
		? $frame + (wide($stored) * $n + $c) * $W * $size + $col * $size
		: $frame + ((wide($c) * $opened(height) + $stored) * $W + $col) * $size}]
	}
	set stride 1
    }
    set channels {}
    foreach at $runs {
	seek $opened(chan) $at
	set bytes [read $opened(chan) [expr {(($count - 1) * $step + 1) * $stride * $size}]]
	set values {}
	for {set i 0} {$i < $count} {incr i} {
	    set off [expr {$i * $step * $stride * $size}]
	    if {$off + $stride * $size > [string length $bytes]} {
		break
	    }
	    binary scan $bytes @$off$conv$stride pix
	    if {$opened(type) eq "float"} {
		binary scan $bytes @$off[expr {$intel ? "iu" : "Iu"}]$stride bits
		set pix [lmap v $pix b $bits {
		    if {($b & 0x7f800000) != 0x7f800000} {
			set v
		    } elseif {$b & 0x7fffff} {
			string cat NaN
		    } else {
			expr {$b & 0x80000000 ? "-Inf" : "Inf"}
		    }
		}]
	    }
	    lappend values $pix
	}
	lappend channels $values
    }
    if {[llength $runs] == 1} {
	return [lindex $channels 0]
    }
    # Pixels whose samples all arrived, each a list of its channels'.
    set avail [tcl::mathfunc::min {*}[lmap v $channels {llength $v}]]
    set pixels {}
    for {set i 0} {$i < $avail} {incr i} {
	lappend pixels [lmap v $channels {lindex $v $i 0}]
    }
    return $pixels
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
    if {$opened(type) ne "float"} {
	# Integers, and doubles as Tcl writes them (NaN, Inf by name).
	return $pix
    }
    lmap v $pix {
	if {$v in {NaN Inf -Inf}} {
	    set v
	} else {
	    floatText $v
	}
    }
}

# rawview::readout --
#	The text of the readout for image pixel (col, row): position,
#	stored samples and the 8-bit colour shown.
proc ::rawview::readout {col row} {
    variable photo
    set values [sampleAt $col $row]
    if {$values eq ""} {
	return {}
    }
    lassign [$photo get $col $row] r g b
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

# rawview::computeHistogram --
#	Per-channel histogram of the stored samples, over the range of all
#	channels together. Large images are subsampled: every step-th
#	stored row and column, so that at most histLimit pixels are looked
#	at. NaN and Inf samples are left out. Fills histogram.
proc ::rawview::computeHistogram {} {
    variable opened
    variable histogram
    variable histLimit
    variable histBins
    set w $opened(width)
    set h $opened(height)
    set n $opened(nchan)
    set step 1
    while {wide(($w + $step - 1) / $step) * (($h + $step - 1) / $step) > $histLimit} {
	incr step
    }
    for {set c 0} {$c < $n} {incr c} {
	set vals($c) {}
    }
    set sampled 0
    set perRow [expr {($w + $step - 1) / $step}]
    # Rows by their stored order, so that data that end early are seen
    # up to where they end.
    for {set s 0} {$s < $h} {incr s $step} {
	set row [expr {$opened(scanorder) eq "BottomUp" ? $h - 1 - $s : $s}]
	set pixels [storedPixels 0 $row $perRow $step]
	foreach pix $pixels {
	    set c 0
	    foreach v $pix {
		if {$v ni {NaN Inf -Inf}} {
		    lappend vals($c) $v
		}
		incr c
	    }
	    incr sampled
	}
	if {[llength $pixels] < $perRow} {
	    break
	}
    }
    set all {}
    for {set c 0} {$c < $n} {incr c} {
	if {[llength $vals($c)]} {
	    set lo($c) [tcl::mathfunc::min {*}$vals($c)]
	    set hi($c) [tcl::mathfunc::max {*}$vals($c)]
	    lappend all $lo($c) $hi($c)
	} else {
	    set lo($c) 0
	    set hi($c) 0
	}
    }
    if {$all eq ""} {
	set all {0 0}
    }
    set histogram(lo) [tcl::mathfunc::min {*}$all]
    set histogram(hi) [tcl::mathfunc::max {*}$all]
    set span [expr {$histogram(hi) > $histogram(lo) ? double($histogram(hi) - $histogram(lo)) : 1.0}]
    set histogram(bins) {}
    set histogram(chanLo) {}
    set histogram(chanHi) {}
    for {set c 0} {$c < $n} {incr c} {
	set bins [lrepeat $histBins 0]
	foreach v $vals($c) {
	    set i [expr {min($histBins - 1, int(($v - $histogram(lo)) / $span * $histBins))}]
	    lset bins $i [expr {[lindex $bins $i] + 1}]
	}
	lappend histogram(bins) $bins
	lappend histogram(chanLo) $lo($c)
	lappend histogram(chanHi) $hi($c)
    }
    set histogram(sampled) $sampled
    set histogram(total) [expr {wide($w) * $h}]
    set histogram(step) $step
}
