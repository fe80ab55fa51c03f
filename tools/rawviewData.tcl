# rawviewData.tcl --
#
#	The data half of the viewer: the open file and its layout, the
#	mapping in force, reading into the photo, the stored values (the
#	readout, the histogram, profiles and rectangles), saving, remembered
#	forms and error reports. It never calls the window: it announces
#	what changed (notify), and the window listens (subscribe).
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::rawview {
    # opened: the open file. path, header (1 when it has one), headerLen,
    #    headerLines, size, width, height, nchan, type (float, short,
    #    byte), byteorder, scanorder, chan (kept open for stored values).
    variable opened
    array set opened {path {} chan {} header 1 headerLen 0 headerLines {} width 0
	height 0 nchan 1 type short byteorder Intel scanorder TopDown size 0}
    # mapping: the tone mapping in force. mode is own, given or nomap.
    variable mapping
    array set mapping {mode own gamma 1.0 min 0 max 0}
    # histogram: the counts of the open file (computeHistogram).
    variable histogram
    array set histogram {}
    # lastRead: ms (the time the last read took) and exact (the range
    #    each channel was mapped from, where Tk tells it; else empty).
    variable lastRead
    array set lastRead {ms 0 exact {}}
    variable files {}			;# the files offered in the file list
    variable listeners {}		;# event -> commands (subscribe)

    variable photo rawviewImage		;# the photo the open file is read into
    variable photoCount 0		;# names of the photos read on Open
    variable pending {}			;# the scheduled reload
    variable lastFormat {}		;# the format list of the last read
    variable errors {}			;# every message reported, in order
    variable histLimit 65536		;# pixels the histogram looks at
    variable histBins 128
    variable statsLimit 1048576		;# pixels a rectangle's statistics look at
    variable settingsFile {}		;# {} for ~/.config/rawview/forms
    variable forms			;# extension -> layout
}

# --- announcing changes ---------------------------------------------------

# rawview::subscribe --
#	Runs command (with the event's arguments appended) at every notify
#	of event. Events: opened, read, openFailed, mapping, error.
proc ::rawview::subscribe {event command} {
    variable listeners
    dict lappend listeners $event $command
}

# rawview::notify --
#	Announces event to every command subscribed to it.
proc ::rawview::notify {event args} {
    variable listeners
    if {[dict exists $listeners $event]} {
	foreach command [dict get $listeners $event] {
	    uplevel #0 [list {*}$command {*}$args]
	}
    }
}

# --- the file and its layout ----------------------------------------------

# rawview::layoutWords --
#	The words a layout takes, per field, as the format names them.
proc ::rawview::layoutWords {field} {
    dict get {nchan {1 3 4} type {byte short float} byteorder {Intel Motorola}
	scanorder {TopDown BottomUp}} $field
}

# rawview::sampleSize --
#	Bytes per sample of a pixel type.
proc ::rawview::sampleSize {type} {
    return [dict get {float 4 short 2 byte 1} $type]
}

# rawview::hostOrder --
#	Intel on a little-endian machine, Motorola on a big-endian one.
proc ::rawview::hostOrder {} {
    expr {$::tcl_platform(byteOrder) eq "littleEndian" ? "Intel" : "Motorola"}
}

# rawview::checkPath --
#	Fails with a message naming path unless it is a readable file.
proc ::rawview::checkPath {path} {
    if {[file isdirectory $path]} {
	error "\"$path\" is a directory, not a file"
    }
    if {![file exists $path]} {
	error "\"$path\" does not exist"
    }
    if {![file readable $path]} {
	error "\"$path\" cannot be read: permission denied"
    }
}

# rawview::readHeader --
#	The layout from a file's seven header lines, as a dict with width,
#	height, nchan, type, byteorder, scanorder, headerLen and lines (the
#	header text). {} when the file does not begin with "Magic=". Lines
#	that do not read leave their key out: the format itself decides.
proc ::rawview::readHeader {path} {
    set f [open $path rb]
    set head [read $f 1024]
    close $f
    if {![string match Magic=* $head]} {
	return {}
    }
    set d [dict create headerLen 0 lines {}]
    set pos 0
    foreach {field key conv} {Magic magic %s Width width %d Height height %d
	    NumChan nchan %d ByteOrder byteorder %s ScanOrder scanorder %s
	    PixelType type %s} {
	set nl [string first \n $head $pos]
	if {$nl < 0} {
	    break
	}
	set line [string range $head $pos [expr {$nl - 1}]]
	dict lappend d lines $line
	if {[scan $line "$field=$conv" value] == 1} {
	    dict set d $key $value
	}
	set pos [expr {$nl + 1}]
    }
    dict set d headerLen $pos
    return $d
}

# rawview::describeFile --
#	The record of the open file for path, from its header hdr or, when
#	it has none, from layout: a dict with the keys of opened.
proc ::rawview::describeFile {path hdr layout} {
    set rec [dict create path $path chan {} size [file size $path] width 0 height 0 \
	    nchan 1 type byte byteorder Intel scanorder TopDown]
    if {$hdr ne ""} {
	dict set rec header 1
	dict set rec headerLen [dict get $hdr headerLen]
	dict set rec headerLines [dict get $hdr lines]
	set from $hdr
    } else {
	dict set rec header 0
	dict set rec headerLen 0
	dict set rec headerLines {}
	set from $layout
    }
    foreach key {width height nchan type byteorder scanorder} {
	if {[dict exists $from $key]} {
	    dict set rec $key [dict get $from $key]
	}
    }
    return $rec
}

# rawview::formatList --
#	The -format list for a file record (default: the open file) and the
#	mapping in force.
proc ::rawview::formatList {{rec {}}} {
    variable opened
    variable mapping
    if {$rec eq ""} {
	set rec [array get opened]
    }
    set fmt [list raw]
    if {![dict get $rec header]} {
	lappend fmt -useheader 0
	foreach {opt key} {-width width -height height -nchan nchan -pixeltype type
		-byteorder byteorder -scanorder scanorder} {
	    lappend fmt $opt [dict get $rec $key]
	}
    }
    if {[dict get $rec type] eq "byte"} {
	# 8-bit samples reach the photo as stored whatever the mapping says;
	# -nomap only skips the statistics.
	lappend fmt -nomap 1
	return $fmt
    }
    switch -- $mapping(mode) {
	nomap {lappend fmt -nomap 1}
	given {lappend fmt -min $mapping(min) -max $mapping(max)}
    }
    lappend fmt -gamma $mapping(gamma)
    return $fmt
}

# rawview::openFile --
#	Opens path: with its header, or with layout (a dict of width,
#	height, nchan, type, byteorder, scanorder) when it has none. It is
#	read into a photo of its own first: only when that works does it
#	replace the open file, so a failed Open leaves the previous file as
#	it was. Announces opened; returns 1, or 0 after reporting the error.
proc ::rawview::openFile {path {layout {}}} {
    variable photo
    variable photoCount
    variable opened
    variable mapping
    variable histogram
    variable files
    variable lastFormat
    if {[catch {checkPath $path; readHeader $path} hdr]} {
	return [openFailed $path $hdr]
    }
    if {$hdr eq "" && $layout eq ""} {
	return [openFailed $path "\"[file tail $path]\" has no raw header: give its layout"]
    }
    set rec [describeFile $path $hdr $layout]
    set fmt [formatList $rec]
    set trial [image create photo rawviewImage[incr photoCount]]
    set t0 [clock microseconds]
    if {[catch {readImage $trial $path $fmt} msg]} {
	image delete $trial
	set detail {}
	if {[dict get $rec header]} {
	    set detail "The file begins with these header lines:\n[join [dict get $rec headerLines] \n]"
	}
	return [openFailed $path $msg $detail]
    }
    noteRead $t0 $fmt
    if {$opened(chan) ne ""} {
	close $opened(chan)
    }
    array unset opened
    array set opened $rec
    set opened(chan) [open $path rb]
    set old $photo
    set photo $trial
    if {$old in [image names]} {
	image delete $old
    }
    if {$path ni $files} {
	lappend files $path
    }
    computeHistogram
    # The given range starts as the own range: exact where Tk tells it and
    # it is finite (a slider cannot reach an infinity).
    set range [list $histogram(lo) $histogram(hi)]
    variable lastRead
    if {$mapping(mode) eq "own" && [exactRange] ne "" && [allFinite {*}$lastRead(exact)]} {
	lassign $lastRead(exact) lo hi
	set range [list [tcl::mathfunc::min {*}$lo] [tcl::mathfunc::max {*}$hi]]
    }
    lassign $range mapping(min) mapping(max)
    set mapping(min) [fmtNumber $mapping(min)]
    set mapping(max) [fmtNumber $mapping(max)]
    notify opened
    notify mapping
    notify read
    return 1
}

# rawview::openFailed --
#	Reports why path could not be opened and announces openFailed; the
#	open file stays as it was. Returns 0.
proc ::rawview::openFailed {path msg {detail {}}} {
    reportError $msg $detail
    notify openFailed $path
    return 0
}

# rawview::readImage --
#	Reads path into photo p with format list fmt; keeps what Tk tells of
#	the range each channel was mapped from in lastRead(exact). Errors
#	carry the format's message unchanged.
proc ::rawview::readImage {p path fmt} {
    variable lastRead
    set lastRead(exact) {}
    if {[package vsatisfies [package provide Tk] 9.0-]} {
	# Tk 9 keeps what the format read in -metadata, but only for image
	# configure: among it the exact range each channel was mapped from.
	$p configure -file $path -format $fmt
	set raw [dict get [$p cget -metadata] raw]
	if {[dict exists $raw min]} {
	    set lastRead(exact) [list [dict get $raw min] [dict get $raw max]]
	}
    } else {
	$p read $path -format $fmt -shrink
    }
}

# rawview::noteRead --
#	Keeps the time since t0 and the format list of a read that worked.
proc ::rawview::noteRead {t0 fmt} {
    variable lastRead
    variable lastFormat
    set lastRead(ms) [expr {([clock microseconds] - $t0) / 1000}]
    set lastFormat $fmt
}

# rawview::exactRange --
#	The range each channel was mapped from by the last read, as text
#	("21..65535 0..300 5..70"), where Tk tells it (Tk 9); else empty.
proc ::rawview::exactRange {} {
    variable lastRead
    if {$lastRead(exact) eq ""} {
	return ""
    }
    lassign $lastRead(exact) lo hi
    join [lmap a $lo b $hi {
	string cat [numberText $a] .. [numberText $b]
    }] " "
}

# rawview::allFinite --
#	1 when every value of the lists given is a finite number.
proc ::rawview::allFinite {args} {
    foreach v [concat {*}$args] {
	if {[catch {expr {entier($v)}}]} {
	    return 0
	}
    }
    return 1
}

# rawview::numberText --
#	fmtNumber, or the value as it stands where fmtNumber has no answer
#	(NaN, an infinity).
proc ::rawview::numberText {v} {
    if {[catch {fmtNumber $v} text]} {
	return $v
    }
    return $text
}

# rawview::reload --
#	Reads the open file again when the format list changed (always with
#	force) and announces read. Returns 1, or 0 after reporting the error.
proc ::rawview::reload {{force 0}} {
    variable opened
    variable photo
    variable lastFormat
    variable pending
    after cancel $pending
    set pending {}
    if {$opened(path) eq ""} {
	return 1
    }
    set fmt [formatList]
    if {!$force && $fmt eq $lastFormat} {
	return 1
    }
    set lastFormat {}
    set t0 [clock microseconds]
    if {[catch {readImage $photo $opened(path) $fmt} msg]} {
	set detail {}
	if {$opened(header)} {
	    set detail "The file begins with these header lines:\n[join $opened(headerLines) \n]"
	}
	reportError $msg $detail
	return 0
    }
    noteRead $t0 $fmt
    notify read
    return 1
}

# rawview::scheduleReload --
#	Reads again once the events queued now are handled: a slider that
#	moves many steps costs one read per round of the event loop.
proc ::rawview::scheduleReload {args} {
    variable pending
    if {$pending eq ""} {
	set pending [after idle [namespace code {reload}]]
    }
}

# rawview::fmtNumber --
#	A number as short text: integers stay integers.
proc ::rawview::fmtNumber {v} {
    if {[catch {expr {entier($v)}} whole]} {
	# NaN and the infinities have no whole part: they stay as they are.
	return $v
    }
    if {$v == $whole && abs($v) < 1e15} {
	return $whole
    }
    return [format %.6g $v]
}

# --- the mapping ------------------------------------------------------------

# rawview::setMapping --
#	Changes the mapping (key value ...: mode, gamma, min, max), announces
#	it and reads again: at once, or with -later once the events queued
#	now are handled (a slider that moves many steps costs one read).
proc ::rawview::setMapping {args} {
    variable mapping
    set later [expr {[lindex $args 0] eq "-later"}]
    if {$later} {
	set args [lrange $args 1 end]
    }
    array set mapping $args
    notify mapping
    if {$later} {
	scheduleReload
    } else {
	reload
    }
}

# rawview::setGamma, setRange, setMode --
#	Change one part of the mapping. A range end given as {} takes the
#	open file's own value there.
proc ::rawview::setGamma {g} {
    setMapping gamma $g
}
proc ::rawview::setRange {lo hi} {
    variable histogram
    foreach end {lo hi} {
	if {[set $end] eq ""} {
	    set $end [expr {[info exists histogram($end)] ? [fmtNumber $histogram($end)] : 0}]
	}
    }
    setMapping min $lo max $hi mode given
}
proc ::rawview::setMode {mode} {
    setMapping mode $mode
}

# rawview::gammaProblem --
#	Why g is no gamma the format takes ({} when it is one).
proc ::rawview::gammaProblem {g} {
    if {![string is double -strict $g] || $g <= 0.01 || $g > 100} {
	return "should be a number above 0.01 and at most 100"
    }
    return {}
}

# --- stored values ----------------------------------------------------------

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
    set pixBytes [expr {$n * [sampleSize $opened(type)]}]
    set stored [expr {$opened(scanorder) eq "BottomUp" ? $opened(height) - 1 - $row : $row}]
    seek $opened(chan) [expr {$opened(headerLen) + (wide($stored) * $opened(width) + $col) * $pixBytes}]
    set bytes [read $opened(chan) [expr {(($count - 1) * $step + 1) * $pixBytes}]]
    set intel [expr {$opened(byteorder) eq "Intel"}]
    set conv [dict get [list byte cu short [expr {$intel ? "su" : "Su"}] \
	    float [expr {$intel ? "r" : "R"}]] $opened(type)]
    set float [expr {$opened(type) eq "float"}]
    set bitsConv [expr {$intel ? "iu" : "Iu"}]
    set avail [expr {min($count, ([string length $bytes] / $pixBytes + $step - 1) / $step)}]
    set pixels {}
    for {set i 0} {$i < $avail} {incr i} {
	set off [expr {$i * $step * $pixBytes}]
	if {$off + $pixBytes > [string length $bytes]} {
	    break
	}
	binary scan $bytes @$off$conv$n pix
	if {$float} {
	    binary scan $bytes @$off$bitsConv$n bits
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
	lappend pixels $pix
    }
    return $pixels
}

# rawview::floatText --
#	The shortest text that reads back as the same 32-bit float.
proc ::rawview::floatText {v} {
    set want [binary format r $v]
    for {set p 6} {$p < 9} {incr p} {
	set s [format %.${p}g $v]
	if {[binary format r $s] eq $want} {
	    return $s
	}
    }
    return [format %.9g $v]
}

# rawview::sampleAt --
#	The stored samples of image pixel (col, row) exactly, as text:
#	integers, floats as their shortest text, NaN and Inf by name. {}
#	outside the image or past the end of the data.
proc ::rawview::sampleAt {col row} {
    variable opened
    set pix [lindex [storedPixels $col $row 1] 0]
    if {$opened(type) ne "float"} {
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

# --- saving -----------------------------------------------------------------

# rawview::saveKind --
#	The kind of file a name asks for, by its extension: png, gif, ppm
#	(Tk's own formats) or raw (ours). Fails for any other.
proc ::rawview::saveKind {path} {
    set ext [string tolower [file extension $path]]
    set kinds {.png png .gif gif .ppm ppm .raw raw}
    if {![dict exists $kinds $ext]} {
	set what [expr {$ext eq "" ? "no extension" : "cannot write \"$ext\" files"}]
	error "$what: the name should end in .png, .gif, .ppm or .raw"
    }
    dict get $kinds $ext
}

# rawview::saveChannels --
#	The channel count Save raw writes by default: the open file's own.
proc ::rawview::saveChannels {} {
    variable opened
    expr {$opened(nchan) in [layoutWords nchan] ? $opened(nchan) : 3}
}

# rawview::save --
#	Writes the photo shown: kind raw (opts are the writer's format
#	options, e.g. {-nchan 3 -scanorder BottomUp}), png, gif or ppm. A
#	file left half-written by a refusing writer is removed.
proc ::rawview::save {path kind {opts {}}} {
    variable photo
    switch -- $kind {
	raw {set fmt [list raw {*}$opts]}
	png - gif - ppm {set fmt $kind}
	default {error "unknown kind \"$kind\": should be raw, png, gif or ppm"}
    }
    set existed [file exists $path]
    if {[catch {$photo write $path -format $fmt} msg]} {
	if {!$existed} {
	    file delete $path
	}
	if {$kind eq "gif" && $msg eq "too many colors"} {
	    set msg "too many colors for GIF (at most 256): save as .png"
	}
	error "cannot save \"$path\": $msg"
    }
}

# --- remembered forms -------------------------------------------------------

# rawview::settingsPath --
#	The file that keeps the last form per extension.
proc ::rawview::settingsPath {} {
    variable settingsFile
    if {$settingsFile ne ""} {
	return $settingsFile
    }
    if {[info exists ::env(XDG_CONFIG_HOME)] && $::env(XDG_CONFIG_HOME) ne ""} {
	set base $::env(XDG_CONFIG_HOME)
    } else {
	# Tcl 9 no longer expands "~" in file names.
	set base [file join $::env(HOME) .config]
    }
    return [file join $base rawview forms]
}

# rawview::loadForms --
#	The remembered forms, read once; a missing or broken file gives none.
proc ::rawview::loadForms {} {
    variable forms
    if {[info exists forms]} {
	return
    }
    set forms [dict create]
    catch {
	set f [open [settingsPath] r]
	set text [read $f]
	close $f
	if {[dict size $text] >= 0} {
	    set forms $text
	}
    }
}

# rawview::recallForm --
#	The last layout given for files with extension ext, or the format's
#	defaults.
proc ::rawview::recallForm {ext} {
    variable forms
    loadForms
    set layout [dict create width 128 height 128 nchan 1 type byte \
	    byteorder [hostOrder] scanorder TopDown]
    if {[dict exists $forms $ext]} {
	set layout [dict merge $layout [dict get $forms $ext]]
    }
    return $layout
}

# rawview::rememberForm --
#	Keeps layout for extension ext, in memory and in the settings file.
#	Returns 0 when the file could not be written (the viewer goes on).
proc ::rawview::rememberForm {ext layout} {
    variable forms
    loadForms
    dict set forms $ext $layout
    set path [settingsPath]
    return [expr {![catch {
	file mkdir [file dirname $path]
	set f [open $path.new w]
	puts $f $forms
	close $f
	file rename -force $path.new $path
    }]}]
}

# --- errors -----------------------------------------------------------------

# rawview::reportError --
#	Keeps a message exactly as given in errors and announces error;
#	the window shows it (or prints it and exits, without dialogs).
proc ::rawview::reportError {msg {detail {}}} {
    variable errors
    lappend errors $msg
    notify error $msg $detail
}
