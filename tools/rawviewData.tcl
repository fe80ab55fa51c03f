# rawviewData.tcl --
#
#	The data half of the viewer: the open file and its layout, the
#	mapping in force, reading into the photo and error reports; its
#	stored values are in rawviewValues.tcl, saving and remembered forms
#	in rawviewStore.tcl. It never calls the window: it announces what
#	changed (notify), and the window listens (subscribe).
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::rawview {
    # opened: the open file. path, header (1 when it has one), headerLen,
    #    headerLines, size, width, height, nchan, type (a pixel type of
    #    the format), byteorder, scanorder, offset, frame (the -index read),
    #    interleave, chan (kept open for stored values).
    variable opened
    array set opened {path {} chan {} header 1 headerLen 0 headerLines {} width 0
	height 0 nchan 1 type short byteorder Intel scanorder TopDown size 0
	offset 0 frame 0 interleave pixel}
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
    dict get {nchan {1 3 4} type {byte short float int16 int32 uint32 float64}
	byteorder {Intel Motorola} scanorder {TopDown BottomUp}
	interleave {pixel line plane}} $field
}

# rawview::sampleSize --
#	Bytes per sample of a pixel type.
proc ::rawview::sampleSize {type} {
    return [dict get {float 4 short 2 byte 1 int16 2 int32 4 uint32 4 float64 8} $type]
}

# rawview::isFloat --
#	Whether samples of the pixel type are floating-point numbers.
proc ::rawview::isFloat {type} {
    expr {$type in {float float64}}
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
	    nchan 1 type byte byteorder Intel scanorder TopDown offset 0 frame 0 \
	    interleave pixel]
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
    foreach key {offset frame interleave} {
	if {[dict exists $layout $key]} {
	    dict set rec $key [dict get $layout $key]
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
    foreach {opt key default} {-offset offset 0 -index frame 0 -interleave interleave pixel} {
	if {[dict exists $rec $key] && [dict get $rec $key] ne $default} {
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
    if {[catch {expr {entier($v)}} whole]} {
	# NaN and the infinities have no whole part: they stay as they are.
	return $v
    }
    if {$v == $whole && abs($v) < 1e15} {
	return $whole
    }
    return [gText 6 $v]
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

# --- errors -----------------------------------------------------------------

# rawview::reportError --
#	Keeps a message exactly as given in errors and announces error;
#	the window shows it (or prints it and exits, without dialogs).
proc ::rawview::reportError {msg {detail {}}} {
    variable errors
    lappend errors $msg
    notify error $msg $detail
}
