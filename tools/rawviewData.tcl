# rawviewData.tcl --
#
#	The open file and its layout, the format list, reading into the
#	photo, the value readout, the histogram's counts, saving, remembered
#	forms and error reports.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

# --- the file and its layout ----------------------------------------------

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

# rawview::formatList --
#	The -format list for the open file and the current mapping.
proc ::rawview::formatList {} {
    variable F
    variable M
    set fmt [list raw]
    if {!$F(header)} {
	lappend fmt -useheader 0 -width $F(width) -height $F(height) \
	    -nchan $F(nchan) -pixeltype $F(type) -byteorder $F(byteorder) \
	    -scanorder $F(scanorder)
    }
    if {$F(type) eq "byte"} {
	# 8-bit samples reach the photo as stored whatever the mapping says;
	# -nomap only skips the statistics.
	lappend fmt -nomap 1
	return $fmt
    }
    switch -- $M(mode) {
	nomap {lappend fmt -nomap 1}
	given {lappend fmt -min $M(min) -max $M(max)}
    }
    lappend fmt -gamma $M(gamma)
    return $fmt
}

# rawview::openFile --
#	Opens path: with its header, or with layout (a dict of width,
#	height, nchan, type, byteorder, scanorder) when it has none. Reads
#	it into the photo, computes its histogram and shows it. Returns 1,
#	or 0 after reporting the error.
proc ::rawview::openFile {path {layout {}}} {
    variable photo
    variable F
    variable M
    variable V
    variable Hist
    if {[catch {readHeader $path} hdr]} {
	reportError $hdr
	return 0
    }
    if {$hdr eq "" && $layout eq ""} {
	reportError "\"[file tail $path]\" has no raw header: give its layout"
	return 0
    }
    if {$F(chan) ne ""} {
	close $F(chan)
    }
    array set F {chan {} width 0 height 0 nchan 1 type byte byteorder Intel scanorder TopDown}
    set F(path) $path
    set F(size) [file size $path]
    if {$hdr ne ""} {
	set F(header) 1
	set F(headerLen) [dict get $hdr headerLen]
	set F(headerLines) [dict get $hdr lines]
	foreach key {width height nchan type byteorder scanorder} {
	    if {[dict exists $hdr $key]} {
		set F($key) [dict get $hdr $key]
	    }
	}
    } else {
	set F(header) 0
	set F(headerLen) 0
	set F(headerLines) {}
	foreach key {width height nchan type byteorder scanorder} {
	    set F($key) [dict get $layout $key]
	}
    }
    if {$path ni $V(files)} {
	lappend V(files) $path
    }
    if {![reload 1]} {
	# Nothing is open then: the controls must not read it again.
	set F(path) {}
	$photo blank
	set V(status) "[file tail $path] could not be read"
	return 0
    }
    set F(chan) [open $path rb]
    computeHistogram
    set M(min) [fmtNumber $Hist(lo)]
    set M(max) [fmtNumber $Hist(hi)]
    # The given range starts as the own range: exact where Tk tells it.
    variable exact
    if {$M(mode) eq "own" && [info exists exact] && $exact ne ""} {
	set M(min) [fmtNumber [tcl::mathfunc::min {*}[lindex $exact 0]]]
	set M(max) [fmtNumber [tcl::mathfunc::max {*}[lindex $exact 1]]]
    }
    syncEntries
    updateControls
    drawHistogram
    refreshView
    return 1
}

# rawview::readImage --
#	Reads the open file into the photo with the current format list.
#	Errors carry the format's message unchanged.
proc ::rawview::readImage {} {
    variable F
    variable photo
    variable exact
    set exact {}
    if {[package vsatisfies [package provide Tk] 9.0-]} {
	# Tk 9 keeps what the format read in -metadata, but only for image
	# configure: among it the exact range each channel was mapped from.
	$photo configure -file $F(path) -format [formatList]
	set raw [dict get [$photo cget -metadata] raw]
	if {[dict exists $raw min]} {
	    set exact [list [dict get $raw min] [dict get $raw max]]
	}
    } else {
	$photo read $F(path) -format [formatList] -shrink
    }
}

# rawview::exactRange --
#	The range each channel was mapped from by the last read, as text
#	("21..65535 0..300 5..70"), where Tk tells it (Tk 9); else empty.
proc ::rawview::exactRange {} {
    variable exact
    if {![info exists exact] || $exact eq ""} {
	return ""
    }
    lassign $exact lo hi
    join [lmap a $lo b $hi {
	string cat [numberText $a] .. [numberText $b]
    }] " "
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
#	Reads the file again when the format list changed (always with
#	force), then refreshes the view. Returns 1, or 0 after reporting
#	the error.
proc ::rawview::reload {{force 0}} {
    variable F
    variable V
    variable lastFormat
    variable pending
    after cancel $pending
    set pending {}
    if {$F(path) eq ""} {
	return 1
    }
    set fmt [formatList]
    if {!$force && $fmt eq $lastFormat} {
	return 1
    }
    set lastFormat {}
    set t0 [clock microseconds]
    if {[catch readImage msg]} {
	set detail {}
	if {$F(header)} {
	    set detail "The file begins with these header lines:\n[join $F(headerLines) \n]"
	}
	reportError $msg $detail
	return 0
    }
    set ms [expr {([clock microseconds] - $t0) / 1000}]
    set lastFormat $fmt
    refreshView
    drawMarkers
    set V(status) "[file tail $F(path)]: $F(width)\u00d7$F(height), $F(nchan) channel[expr {$F(nchan) == 1 ? {} : {s}}], $F(type), $F(byteorder), $F(scanorder), [expr {$F(header) ? "header of $F(headerLen) bytes" : "no header"}]; read in $ms ms"
    set range [exactRange]
    if {$range ne ""} {
	append V(status) "; mapped from $range"
    }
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

# rawview::gText --
#	format %.<digits>g of v with two exponent digits at least, as on
#	every system: Windows' C library writes three.
proc ::rawview::gText {digits v} {
    regsub {e([-+])0(\d\d)$} [format %.${digits}g $v] {e\1\2} s
    return $s
}

# rawview::fmtNumber --
#	A number as short text: integers stay integers.
proc ::rawview::fmtNumber {v} {
    if {$v == entier($v) && abs($v) < 1e15} {
	return [expr {entier($v)}]
    }
    return [gText 6 $v]
}

# --- the value readout ------------------------------------------------------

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

# rawview::decodeSamples --
#	The values of n samples of type in byteorder held in bytes, exactly:
#	integers, floats as their shortest text, NaN and Inf by name.
proc ::rawview::decodeSamples {bytes n type byteorder} {
    set intel [expr {$byteorder eq "Intel"}]
    switch -- $type {
	byte {
	    binary scan $bytes cu$n values
	}
	short {
	    binary scan $bytes [expr {$intel ? "su" : "Su"}]$n values
	}
	float {
	    binary scan $bytes [expr {$intel ? "r" : "R"}]$n floats
	    binary scan $bytes [expr {$intel ? "iu" : "Iu"}]$n bits
	    set values {}
	    foreach v $floats b $bits {
		if {($b & 0x7f800000) == 0x7f800000} {
		    if {$b & 0x7fffff} {
			lappend values NaN
		    } else {
			lappend values [expr {$b & 0x80000000 ? "-Inf" : "Inf"}]
		    }
		} else {
		    lappend values [floatText $v]
		}
	    }
	}
    }
    return $values
}

# rawview::sampleAt --
#	The stored samples of image pixel (col, row), read from the file at
#	header + (stored row * width + col) * channels * sample size, where
#	the stored row counts from the bottom for BottomUp data. {} outside
#	the image or past the end of the data.
proc ::rawview::sampleAt {col row} {
    variable F
    if {$F(chan) eq "" || $col < 0 || $row < 0 || $col >= $F(width) || $row >= $F(height)} {
	return {}
    }
    set stored [expr {$F(scanorder) eq "BottomUp" ? $F(height) - 1 - $row : $row}]
    set size [sampleSize $F(type)]
    set count [expr {$F(nchan) * $size}]
    seek $F(chan) [expr {$F(headerLen) + (wide($stored) * $F(width) + $col) * $count}]
    set bytes [read $F(chan) $count]
    if {[string length $bytes] < $count} {
	return {}
    }
    return [decodeSamples $bytes $F(nchan) $F(type) $F(byteorder)]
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

# --- the histogram ----------------------------------------------------------

# rawview::computeHistogram --
#	Per-channel histogram of the stored samples, over the range of all
#	channels together. Large images are subsampled: every step-th
#	stored row and column, so that at most histLimit pixels are looked
#	at. NaN and Inf samples are left out. Fills Hist.
proc ::rawview::computeHistogram {} {
    variable F
    variable Hist
    variable histLimit
    variable histBins
    variable V
    set w $F(width)
    set h $F(height)
    set n $F(nchan)
    set step 1
    while {wide(($w + $step - 1) / $step) * (($h + $step - 1) / $step) > $histLimit} {
	incr step
    }
    set size [sampleSize $F(type)]
    set pixBytes [expr {$n * $size}]
    set rowBytes [expr {wide($w) * $pixBytes}]
    set intel [expr {$F(byteorder) eq "Intel"}]
    set conv [dict get [list byte cu short [expr {$intel ? "su" : "Su"}] \
	    float [expr {$intel ? "r" : "R"}]] $F(type)]
    set bitsConv [expr {$intel ? "iu" : "Iu"}]
    for {set c 0} {$c < $n} {incr c} {
	set vals($c) {}
    }
    set sampled 0
    for {set s 0} {$s < $h} {incr s $step} {
	seek $F(chan) [expr {$F(headerLen) + $s * $rowBytes}]
	set row [read $F(chan) $rowBytes]
	set avail [expr {[string length $row] / $pixBytes}]
	for {set x 0} {$x < $avail} {incr x $step} {
	    set off [expr {$x * $pixBytes}]
	    binary scan $row @$off$conv$n pix
	    if {$F(type) eq "float"} {
		binary scan $row @$off$bitsConv$n bits
	    }
	    set c 0
	    foreach v $pix {
		if {$F(type) ne "float" || ([lindex $bits $c] & 0x7f800000) != 0x7f800000} {
		    lappend vals($c) $v
		}
		incr c
	    }
	    incr sampled
	}
	if {$avail < $w} {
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
    set Hist(lo) [tcl::mathfunc::min {*}$all]
    set Hist(hi) [tcl::mathfunc::max {*}$all]
    set span [expr {$Hist(hi) > $Hist(lo) ? double($Hist(hi) - $Hist(lo)) : 1.0}]
    set Hist(bins) {}
    set Hist(chanLo) {}
    set Hist(chanHi) {}
    for {set c 0} {$c < $n} {incr c} {
	set bins [lrepeat $histBins 0]
	foreach v $vals($c) {
	    set i [expr {min($histBins - 1, int(($v - $Hist(lo)) / $span * $histBins))}]
	    lset bins $i [expr {[lindex $bins $i] + 1}]
	}
	lappend Hist(bins) $bins
	lappend Hist(chanLo) $lo($c)
	lappend Hist(chanHi) $hi($c)
    }
    set Hist(sampled) $sampled
    set Hist(total) [expr {wide($w) * $h}]
    set Hist(step) $step
    if {$step > 1} {
	set V(histNote) "subsample: rows and columns in steps of $step, $sampled of $Hist(total) pixels"
    } else {
	set V(histNote) "all $sampled pixels"
    }
}

# --- saving -----------------------------------------------------------------

# rawview::save --
#	Writes the photo shown: kind raw (opts are the writer's format
#	options, e.g. {-nchan 3 -scanorder BottomUp}) or png.
proc ::rawview::save {path kind {opts {}}} {
    variable photo
    switch -- $kind {
	raw {$photo write $path -format [list raw {*}$opts]}
	png {$photo write $path -format png}
	default {error "unknown kind \"$kind\": should be raw or png"}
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
	chan configure $f -encoding utf-8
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
	# The same bytes on every system: UTF-8, lines ended by LF alone.
	set f [open $path.new w]
	chan configure $f -encoding utf-8 -translation lf
	puts $f $forms
	close $f
	file rename -force $path.new $path
    }]}]
}

# --- errors -----------------------------------------------------------------

# rawview::reportError --
#	Shows a message exactly as given, in a dialog (kept in errors when
#	testing). Without dialogs (-save, -screenshot) it goes to the
#	standard error and the viewer exits with 1.
proc ::rawview::reportError {msg {detail {}}} {
    variable errors
    variable batch
    lappend errors $msg
    if {[info exists ::rawview::testing]} {
	return
    }
    if {$batch} {
	puts stderr "rawview: $msg[expr {$detail eq "" ? "" : "\n$detail"}]"
	exit 1
    }
    tk_messageBox -parent . -icon error -title rawview -message $msg -detail $detail
}
