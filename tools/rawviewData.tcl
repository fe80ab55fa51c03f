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
    # opened: the open file, as inspect described it. path, header (1
    #    when it has one), headerLen (its bytes), size, width, height,
    #    nchan, type, byteorder, scanorder, offset, interleave (and the
    #    other layoutFields), index (the
    #    frame shown, from 0), frames (whole frames the file holds),
    #    frameBytes, info (inspect's dict), chan (kept open for stored
    #    values); stack, the files of a folder shown as frames, one each
    #    ({} for one file), and inFile, the frame shown within its file
    #    (index, or 0 in a stack); level, the step of the overview the
    #    photo holds (every level-th row and column; 1 holds the frame
    #    whole).
    variable opened
    array set opened {path {} chan {} header 1 headerLen 0 width 0 height 0
	nchan 1 type short byteorder Intel scanorder TopDown offset 0
	interleave pixel index 0 frames 0 frameBytes 0 info {} size 0 stack {} inFile 0
	order rgb framegap 0 mosaic none demosaic bilinear yuv {} yuvmatrix bt601 yuvrange limited
	level 1}
    # mapping: the tone mapping in force. mode is own, given or nomap;
    #    range (channel or all), clip (percent) and zscale (1: IRAF's
    #    limits) shape the own range; invert 1 swaps the ends of the range
    #    mapped from (one range for all channels then); transfer the curve
    #    ({word ?parameter?}), lut the colour map of one channel, nancolor
    #    the colour of NaN samples ({} for none).
    variable mapping
    array set mapping {mode own gamma 1.0 min 0 max 0 range channel clip 0 invert 0
	zscale 0 transfer linear lut grey nancolor {}}
    # lastRead: ms, the time the last read took.
    variable lastRead
    array set lastRead {ms 0}
    variable files {}			;# the files offered in the file list
    variable listeners {}		;# event -> commands (subscribe)

    variable photo rawviewImage		;# the photo the open file is read into
    variable photoCount 0		;# names of the photos read on Open
    variable pending {}			;# the scheduled reload
    variable lastFormat {}		;# the format list of the last read
    variable errors {}			;# every message reported, in order
    variable statsLimit 1048576		;# pixels a rectangle's statistics look at
    variable wideFrame {}		;# {key data}: the 8-bit frame shown, as 16-bit data
    variable settingsFile {}		;# {} for ~/.config/rawview/forms
    variable fitSize {}			;# {w h s}: the view an overview fills, and its
					;# smallest scale; {} holds frames whole
    variable pieceScratch rawviewPieceScratch ;# 8-bit pieces as stored, on their way to 16 bits
    variable forms			;# extension -> layout
}

# --- announcing changes ---------------------------------------------------

# rawview::subscribe --
#	Runs command (with the event's arguments appended) at every notify
#	of event. Events: opened, frame, read, openFailed, mapping, error,
#	results.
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

# rawview::describeFile --
#	The record of the open file for path from what inspect said of it
#	(info), reading frame index: a dict with the keys of opened.
proc ::rawview::describeFile {path info index} {
    set rec [dict merge [layoutOf $info] [dict create path $path chan {} \
	    size [file size $path] header [dict get $info header] \
	    headerLen [dict get $info headerbytes] index $index \
	    frameBytes [dict get $info framebytes] frames [dict get $info frames] \
	    info $info stack {} inFile $index]]
    return $rec
}

# rawview::stackFiles --
#	The files of folder dir that a stack shows, one a frame: its plain
#	files but hidden ones, in the order of their names (numbers in them
#	by value). Fails when there are none.
proc ::rawview::stackFiles {dir} {
    set files [lsort -dictionary [lmap f [glob -nocomplain -directory $dir -types f *] {
	if {[string match .* [file tail $f]]} continue
	set f
    }]]
    if {![llength $files]} {
	error "the folder \"$dir\" holds no files"
    }
    return $files
}

# rawview::stackRecord --
#	The record of frame index of the stack files, read with the layout
#	of the header-less ones (or their headers): the file of the frame,
#	its frame 0. Fails where the file does not read, or where its size
#	or pixel type differ from first (the record of the stack's first
#	frame; {} for it).
proc ::rawview::stackRecord {files layout index {first {}}} {
    set path [lindex $files $index]
    checkPath $path
    set info [inspectFile $path $layout]
    if {$info eq ""} {
	error "\"[file tail $path]\" has no raw header, unlike the stack's first file"
    }
    set rec [describeFile $path $info 0]
    if {$first ne "" && [layoutOf $info] ne [layoutOf [dict get $first info]]} {
	error "\"[file tail $path]\" has another layout than the stack's first file: [layoutText [layoutOf $info]]"
    }
    dict merge $rec [dict create stack $files frames [llength $files] index $index inFile 0]
}

# rawview::asStored --
#	1 when the 8-bit samples of a file record go to the photo as stored:
#	always for YUV frames (the format maps them by no range); else under
#	no mapping, or under the own range (which for 8-bit data is
#	0 to 255 unless clipped) with gamma 1, not inverted.
proc ::rawview::asStored {rec} {
    variable mapping
    expr {[dict get $rec type] eq "byte" && ([yuvFrames $rec] || (!$mapping(invert)
	&& ($mapping(mode) eq "nomap" || ($mapping(mode) eq "own" && $mapping(clip) == 0
	    && $mapping(gamma) == 1 && !$mapping(zscale) && $mapping(transfer) eq "linear"))))}
}

# rawview::widened --
#	1 when the frame of a file record is read from its 16-bit copy
#	(wideData): 8-bit samples that are mapped. The format maps 16-bit
#	samples only. A record without a type (the form's previews) is read
#	as the format reads it.
proc ::rawview::widened {rec} {
    expr {[dict exists $rec type] && [dict get $rec type] eq "byte" && ![asStored $rec]}
}

# rawview::formatList --
#	The -format list for a file record (default: the open file) and the
#	mapping in force. Mapped 8-bit samples are read from their 16-bit
#	copy (widened); an inverted range is given by its ends swapped.
proc ::rawview::formatList {{rec {}}} {
    variable opened
    if {$rec eq ""} {
	set rec [array get opened]
    }
    if {[asStored $rec]} {
	return [concat [layoutList $rec] -nomap 1 [colourOptions $rec]]
    }
    set byte [expr {[dict get $rec type] eq "byte"}]
    concat [expr {$byte ? [wideFormat $rec] : [layoutList $rec]}] [mapOptions $rec]
}

# rawview::mapOptions --
#	The options of formatList after the layout, for a record whose
#	samples are mapped (not asStored).
proc ::rawview::mapOptions {rec} {
    variable mapping
    set byte [expr {[dict get $rec type] eq "byte"}]
    set fmt {}
    if {$mapping(invert) || ($byte && $mapping(mode) eq "own" && $mapping(clip) == 0
	    && !$mapping(zscale))} {
	# The ends the format cannot work out by itself.
	lassign [lindex [mappedRange] 0] lo hi
	lappend fmt -min $lo -max $hi
    } else {
	switch -- $mapping(mode) {
	    nomap {lappend fmt -nomap 1}
	    given {lappend fmt -min $mapping(min) -max $mapping(max)}
	    own {
		if {$mapping(range) ne "channel"} {
		    lappend fmt -range $mapping(range)
		}
		if {$mapping(clip) != 0} {
		    lappend fmt -clip $mapping(clip)
		}
		if {$mapping(zscale)} {
		    lappend fmt -zscale 1
		}
	    }
	}
    }
    lappend fmt {*}[scaleOptions] {*}[colourOptions $rec] -gamma $mapping(gamma)
    return $fmt
}

# rawview::wideFormat --
#	The format list that reads the 16-bit copy of a record's frame, or
#	of its overview (by pixel, top row first) where the photo holds one.
proc ::rawview::wideFormat {rec} {
    set wide [dict merge $rec [dict create type short byteorder [hostOrder] offset 0 framegap 0]]
    set level [expr {[dict exists $rec level] ? [dict get $rec level] : 1}]
    if {$level > 1} {
	dict set wide width [overviewSide [dict get $rec width] $level]
	dict set wide height [overviewSide [dict get $rec height] $level]
	dict set wide interleave pixel
	dict set wide scanorder TopDown
	dict set wide order rgb
    }
    concat [layoutFormat $wide] -uuencode 0
}

# rawview::widen --
#	8-bit samples as 16-bit samples of the host's order: each byte
#	becomes one UTF-16 unit of the same value, in one pass of Tcl's
#	encodings.
proc ::rawview::widen {bytes} {
    encoding convertto unicode [encoding convertfrom iso8859-1 $bytes]
}

# rawview::pickedBytes --
#	The 8-bit samples of the open file's frame shown in the overview of
#	step level, its pixels x0..x1-1 and rows y0..y1-1, as the format
#	picks them: by pixel, top row first.
proc ::rawview::pickedBytes {level x0 y0 x1 y1} {
    variable opened
    variable pieceScratch
    set p $pieceScratch
    if {$p ni [image names]} {
	image create photo $p
    }
    $p blank
    $p configure -width 0 -height 0
    $p read $opened(path) -format [concat [layoutList] -decimate $level -nomap 1] \
	-from $x0 $y0 $x1 $y1 -shrink
    set data [binary decode base64 [$p data -format [list raw -nchan $opened(nchan)]]]
    # The raw writer's seven header lines first.
    set at -1
    for {set i 0} {$i < 7} {incr i} {
	set at [string first \n $data [expr {$at + 1}]]
    }
    string range $data [expr {$at + 1}] end
}

# rawview::wideData --
#	The 8-bit frame shown of a file record (or its overview, where the
#	photo holds one) as 16-bit samples of the host's order (widen), kept
#	while the frame stays.
proc ::rawview::wideData {rec} {
    variable wideFrame
    set start [frameStart $rec]
    set key [list [dict get $rec path] $start [dict get $rec frameBytes] [file mtime [dict get $rec path]]]
    set level [expr {[dict exists $rec level] ? [dict get $rec level] : 1}]
    lappend key $level
    if {[lindex $wideFrame 0] ne $key} {
	if {$level > 1} {
	    # The overview the photo holds, as the format picks it.
	    set bytes [pickedBytes $level 0 0 [overviewSide [dict get $rec width] $level] \
		[overviewSide [dict get $rec height] $level]]
	} else {
	    set f [open [dict get $rec path] rb]
	    try {
		seek $f $start
		set bytes [read $f [dict get $rec frameBytes]]
	    } finally {
		close $f
	    }
	}
	set wideFrame [list $key [widen $bytes]]
    }
    lindex $wideFrame 1
}

# rawview::overviewProblem --
#	Why the frame of a file record cannot be read as an overview ({}
#	when it can): the format decimates no mosaic, YUV frame or packed
#	samples.
proc ::rawview::overviewProblem {rec} {
    if {[dict get $rec type] in {raw10 raw12 raw14 packed12}} {
	return "packed samples are read whole"
    }
    foreach key {mosaic yuv} {
	if {[dict exists $rec $key] && [dict get $rec $key] ni {{} none}} {
	    return "a $key frame is read whole"
	}
    }
    return {}
}

# rawview::heldLevel --
#	The step of the overview the photo holds of a file record: 1 (the
#	frame whole) where the frame is shown at half its size or more when
#	it fits a view of fitSize, else the largest step at which the
#	overview still fills the view (at its smallest scale at least), and
#	at least the step that makes a photo Tk holds.
#	Frames are held whole without a view (fitSize {}) or where the format
#	cannot decimate them.
proc ::rawview::heldLevel {rec} {
    variable fitSize
    set w [dict get $rec width]
    set h [dict get $rec height]
    if {[llength $fitSize] != 3 || $w <= 0 || $h <= 0 || [overviewProblem $rec] ne ""} {
	return 1
    }
    lassign $fitSize cw ch least
    set s [expr {max($least, min(double($cw) / $w, double($ch) / $h))}]
    set level [expr {$s >= 0.5 ? 1 : int(floor(1.0 / $s + 1e-9))}]
    while {[photoProblem [overviewSide $w $level] [overviewSide $h $level]] ne ""} {
	incr level
    }
    return $level
}

# rawview::overviewSide --
#	The pixels of a side of n pixels in an overview of step level.
proc ::rawview::overviewSide {n level} {
    expr {($n + $level - 1) / $level}
}

# rawview::openFile --
#	Opens path: with its header, or with layout (a dict of the
#	layoutFields) when it has none, showing frame index (or the
#	layout's frame, as the form gives it). It is read into a photo of
#	its own first: only when that works does it replace the open file,
#	so a failed Open leaves the previous file as it was. A size Tk's
#	photos cannot hold is refused before the read. Announces opened;
#	returns 1, or 0 after reporting the error.
proc ::rawview::openFile {path {layout {}} {index 0} {stack {}}} {
    variable photo
    variable photoCount
    variable opened
    variable histogram
    variable files
    if {[dict exists $layout frame]} {
	set index [dict get $layout frame]
	set layout [dict remove $layout frame]
    }
    if {[llength $stack]} {
	# A folder: frame index is its index-th file.
	set index [expr {max(0, min($index, [llength $stack] - 1))}]
	if {[catch {stackRecord $stack $layout $index} rec]} {
	    return [openFailed $path $rec]
	}
    } elseif {[catch {checkPath $path; inspectFile $path $layout} info]} {
	return [openFailed $path $info]
    } elseif {$info eq ""} {
	return [openFailed $path "\"[file tail $path]\" has no raw header: give its layout"]
    } else {
	set rec [describeFile $path $info $index]
    }
    dict set rec level [heldLevel $rec]
    set problem [photoProblem [overviewSide [dict get $rec width] [dict get $rec level]] \
	[overviewSide [dict get $rec height] [dict get $rec level]]]
    if {$problem ne ""} {
	return [openFailed $path "cannot show \"[file tail $path]\": $problem"]
    }
    # The new file's record and statistics in place for the read; the
    # old ones back if it fails.
    set saved [list [array get opened] [array get histogram]]
    array unset opened
    array set opened $rec
    set trial [image create photo rawviewImage[incr photoCount]]
    set t0 [clock microseconds]
    if {[catch {
	computeHistogram
	set fmt [formatList]
	readImage $trial $rec $fmt
    } msg]} {
	image delete $trial
	array unset opened
	array unset histogram
	array set opened [lindex $saved 0]
	array set histogram [lindex $saved 1]
	return [openFailed $path $msg]
    }
    noteRead $t0 $fmt
    array set old [lindex $saved 0]
    if {$old(chan) ne ""} {
	close $old(chan)
    }
    set opened(chan) [open $opened(path) rb]
    set oldPhoto $photo
    set photo $trial
    if {$oldPhoto in [image names]} {
	image delete $oldPhoto
    }
    if {$path ni $files} {
	lappend files $path
    }
    startRange
    notify opened
    notify mapping
    notify read
    return 1
}

# rawview::startRange --
#	The given range starts as the own range of the data, over all
#	channels, where it is finite (a slider cannot reach an infinity);
#	else the histogram's.
proc ::rawview::startRange {} {
    variable mapping
    variable histogram
    set ends [concat {*}[mappedRange own]]
    if {$ends eq "" || ![allFinite $ends]} {
	set ends [list $histogram(lo) $histogram(hi)]
    }
    set mapping(min) [fmtNumber [tcl::mathfunc::min {*}$ends]]
    set mapping(max) [fmtNumber [tcl::mathfunc::max {*}$ends]]
}

# rawview::setFrame --
#	Shows frame index (from 0) of the open file's frames: read again
#	with the mapping in force, the histogram its own. Announces frame.
#	Returns 1, or 0 after reporting the error (the frame shown stays).
proc ::rawview::setFrame {index} {
    variable opened
    variable mapping
    if {$opened(path) eq "" || ![string is integer -strict $index]} {
	return 0
    }
    set index [expr {max(0, min($index, max(1, $opened(frames)) - 1))}]
    if {$index == $opened(index)} {
	return 1
    }
    set old [array get opened]
    # The frame's record (in a stack, its file's) and statistics first:
    # the read and every text use them.
    if {[catch {
	if {[llength $opened(stack)]} {
	    array set opened [stackRecord $opened(stack) [expr {$opened(header) ? {} : [layoutOf $opened(info)]}] \
		$index [array get opened]]
	    set opened(chan) [open $opened(path) rb]
	} else {
	    set opened(index) $index
	    set opened(inFile) $index
	}
	computeHistogram
    } msg]} {
	frameBack $old
	reportError $msg
	notify frame
	return 0
    }
    # The entries of the own range show this frame's.
    if {$mapping(mode) eq "own"} {
	startRange
    }
    if {![reload 1]} {
	frameBack $old
	notify mapping
	notify frame
	return 0
    }
    array set was $old
    if {$was(chan) ne $opened(chan)} {
	close $was(chan)
    }
    notify mapping
    notify frame
    return 1
}

# rawview::frameBack --
#	A frame could not be shown: the record old (as array get gave it)
#	of the frame shown before is back, with its statistics.
proc ::rawview::frameBack {old} {
    variable opened
    variable mapping
    array set was $old
    if {$opened(chan) ne $was(chan)} {
	catch {close $opened(chan)}
    }
    array set opened $old
    computeHistogram
    if {$mapping(mode) eq "own"} {
	startRange
    }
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
#	Reads the file of record rec into photo p with format list fmt.
#	Errors carry the format's message unchanged.
proc ::rawview::readImage {p rec fmt} {
    if {[widened $rec]} {
	$p blank
	$p configure -width 0 -height 0
	$p put [wideData $rec] -format $fmt
	return
    }
    $p read [dict get $rec path] -format $fmt -shrink
}

# rawview::pieceFormat --
#	The format list that reads pieces of the open file's frame shown at
#	overview step level as the photo is mapped: the range each channel
#	is mapped from given (-eachrange), so that no piece forms a range of
#	its own.
proc ::rawview::pieceFormat {level} {
    variable opened
    if {[asStored [array get opened]]} {
	return [concat [formatList] -decimate $level]
    }
    concat [layoutList] -decimate $level [pieceMapping]
}

# rawview::pieceMapping --
#	The mapping options of a piece of the open file's frame: those of
#	the photo's read, and the ranges it maps each channel from.
proc ::rawview::pieceMapping {} {
    variable opened
    variable mapping
    set fmt [mapOptions [array get opened]]
    set ranges [mappedRange]
    if {$ranges ne "" && $mapping(mode) ne "nomap"} {
	lappend fmt -eachrange $ranges
    }
    return $fmt
}

# rawview::piecesProblem --
#	Why the open file's frame is shown from its overview alone, without
#	pieces read at a finer step ({} when pieces read): histogram
#	equalisation counts the samples of the whole frame at each read.
proc ::rawview::piecesProblem {} {
    variable mapping
    if {[lindex $mapping(transfer) 0] eq "histeq"} {
	return "histogram equalised: shown from the overview"
    }
    return {}
}

# rawview::readPiece --
#	Reads pixels x0..x1-1, rows y0..y1-1 of the overview of step level
#	(1: the frame) of the open file's frame shown into photo p, mapped
#	as the photo is. Mapped 8-bit samples go through their 16-bit copy.
proc ::rawview::readPiece {p level x0 y0 x1 y1} {
    variable opened
    $p blank
    $p configure -width 0 -height 0
    if {![widened [array get opened]]} {
	$p read $opened(path) -format [pieceFormat $level] -from $x0 $y0 $x1 $y1 -shrink
	return
    }
    set piece [dict merge [array get opened] [dict create width [expr {$x1 - $x0}] \
	height [expr {$y1 - $y0}] level 1 interleave pixel scanorder TopDown order rgb]]
    $p put [widen [pickedBytes $level $x0 $y0 $x1 $y1]] \
	-format [concat [wideFormat $piece] [pieceMapping]]
}

# rawview::wholePhoto --
#	The photo of the frame shown whole, mapped as shown: the photo
#	itself, or where it holds an overview a new photo read whole, when
#	Tk can hold one (else the overview: the photo).
proc ::rawview::wholePhoto {} {
    variable opened
    variable photo
    if {$opened(path) eq "" || $opened(level) == 1
	    || [photoProblem $opened(width) $opened(height)] ne ""} {
	return $photo
    }
    set whole [image create photo]
    if {[catch {readPiece $whole 1 0 0 $opened(width) $opened(height)} msg opts]} {
	image delete $whole
	return -options $opts $msg
    }
    return $whole
}

# rawview::noteRead --
#	Keeps the time since t0 and the format list of a read that worked.
proc ::rawview::noteRead {t0 fmt} {
    variable lastRead
    variable lastFormat
    set lastRead(ms) [expr {([clock microseconds] - $t0) / 1000}]
    set lastFormat $fmt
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
    if {[catch {readImage $photo [array get opened] $fmt} msg]} {
	reportError $msg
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
    variable opened
    set later [expr {[lindex $args 0] eq "-later"}]
    if {$later} {
	set args [lrange $args 1 end]
    }
    set range $mapping(range)
    array set mapping $args
    if {$mapping(range) ne $range && $opened(path) ne ""} {
	computeHistogram
	notify frame
    }
    # The fields of the own range show the range in force (clipped too).
    if {$mapping(mode) eq "own" && $opened(path) ne ""} {
	startRange
    }
    notify mapping
    if {$later} {
	scheduleReload
    } else {
	reload
    }
}

# rawview::setGamma, setRange, setMode, setClip, setOneRange --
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
proc ::rawview::setClip {p} {
    setMapping clip $p mode own
}
proc ::rawview::setOneRange {how} {
    setMapping range $how mode own
}
proc ::rawview::setInvert {on} {
    setMapping invert [expr {!!$on}]
}

# rawview::autoContrast --
#	The auto-contrast preset: the own range leaving out prefs(autoClip)
#	percent of the samples at either end.
proc ::rawview::autoContrast {} {
    variable prefs
    setMapping mode own clip $prefs(autoClip)
}

# rawview::gammaProblem --
#	Why g is no gamma the format takes ({} when it is one).
proc ::rawview::gammaProblem {g} {
    if {![string is double -strict $g] || $g <= 0.01 || $g > 100} {
	return "should be a number above 0.01 and at most 100"
    }
    return {}
}

# rawview::clipProblem --
#	Why p is no clip percentage the format takes ({} when it is one).
proc ::rawview::clipProblem {p} {
    if {![string is double -strict $p] || $p < 0 || $p >= 50} {
	return "should be a percentage, 0 or above and below 50"
    }
    return {}
}

# rawview::fixRange --
#	Keeps the range the frame shown was mapped from for the frames to
#	come (the given range), or (fixed 0) lets each frame have its own.
proc ::rawview::fixRange {fixed} {
    variable mapping
    if {!$fixed} {
	setMode own
	return
    }
    if {$mapping(mode) eq "own"} {
	startRange
    }
    setMapping mode given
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
