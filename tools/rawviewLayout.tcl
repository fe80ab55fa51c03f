# rawviewLayout.tcl --
#
#	The layout of a file as the library tells it: the words a layout
#	takes, what ::vup::raw::inspect says of a file (with its header, or
#	with a layout given), the candidates ::vup::raw::guess proposes for
#	a header-less one, and the format lists that read them.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::rawview {
    # The layout fields of a header-less file, in -form's order, with the
    # format option of each; offset and interleave may be left out.
    variable layoutFields {width -width height -height nchan -nchan type -pixeltype
	byteorder -byteorder scanorder -scanorder offset -offset interleave -interleave}
}

# rawview::layoutWords --
#	The words a layout takes, per field, as the format names them.
proc ::rawview::layoutWords {field} {
    dict get {nchan {1 3 4} type {byte short float int16 int32 uint32 float64}
	byteorder {Intel Motorola} scanorder {TopDown BottomUp}
	interleave {pixel line plane}} $field
}

# rawview::wordTexts --
#	What users call the words of a layout field (type, byteorder,
#	scanorder, interleave): a dict word -> text. The one table of them.
proc ::rawview::wordTexts {field} {
    dict get {
	type {byte {8-bit unsigned} short {16-bit unsigned} int16 {16-bit signed}
	    int32 {32-bit signed} uint32 {32-bit unsigned} float {32-bit float}
	    float64 {64-bit float} uint8 {8-bit unsigned} uint16 {16-bit unsigned}
	    float32 {32-bit float}}
	byteorder {Intel little-endian Motorola big-endian}
	scanorder {TopDown {top row first} BottomUp {bottom row first}}
	interleave {pixel {by pixel} line {by row} plane {by plane}}
    } $field
}

# rawview::wordText, textWord --
#	The users' text of a layout word, and the word of such a text (both
#	as given when the table has none).
proc ::rawview::wordText {field word} {
    set texts [wordTexts $field]
    expr {[dict exists $texts $word] ? [dict get $texts $word] : $word}
}
proc ::rawview::textWord {field text} {
    dict for {word t} [wordTexts $field] {
	if {$t eq $text} {
	    return $word
	}
    }
    return $text
}

# rawview::photoProblem --
#	Why a photo of width by height pixels cannot be made ({} when it
#	can): Tk's photos hold less than 2 GiB of pixels, 4 bytes each.
proc ::rawview::photoProblem {width height} {
    set bytes [expr {wide($width) * $height * 4}]
    if {$bytes < 2**31} {
	return {}
    }
    format "a photo of %s\u00d7%s pixels would take %.1f GiB, and Tk's photos hold less than 2 GiB" \
	$width $height [expr {$bytes / double(2**30)}]
}

# rawview::sampleSize --
#	Bytes per sample of a pixel type.
proc ::rawview::sampleSize {type} {
    dict get {byte 1 short 2 int16 2 float 4 int32 4 uint32 4 float64 8} $type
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

# rawview::layoutFormat --
#	The format list that describes a header-less file of layout (a dict
#	of the layoutFields; offset 0 and interleave pixel when left out).
proc ::rawview::layoutFormat {layout} {
    variable layoutFields
    set fmt {raw -useheader 0}
    foreach {key opt} $layoutFields {
	if {[dict exists $layout $key] && !($key eq "offset" && [dict get $layout $key] == 0)
		&& !($key eq "interleave" && [dict get $layout $key] eq "pixel")} {
	    lappend fmt $opt [dict get $layout $key]
	}
    }
    return $fmt
}

# rawview::inspectFile --
#	What inspect says of path: by its header when layout is {}, else as
#	a header-less file of layout. {} when path has no header and no
#	layout is given; a header that does not read is an error whose
#	message says which line and why.
proc ::rawview::inspectFile {path {layout {}}} {
    if {$layout ne ""} {
	return [::vup::raw::inspect -file $path -format [layoutFormat $layout]]
    }
    if {[catch {::vup::raw::inspect -file $path} info opts]} {
	# The first line is no Magic line: the file has no header at all.
	if {[lrange [dict get $opts -errorcode] 0 1] eq {VUPRAW HEADER}
		&& [string match "*header field Magic*" $info]} {
	    return {}
	}
	return -options $opts $info
    }
    return $info
}

# rawview::layoutPart --
#	The layout fields of a dict (a candidate's, with frames, score and
#	what states it), and nothing else.
proc ::rawview::layoutPart {d} {
    variable layoutFields
    dict filter $d key {*}[dict keys $layoutFields]
}

# rawview::layoutOf --
#	The layout (a dict of the layoutFields) of what inspect said.
proc ::rawview::layoutOf {info} {
    set layout {}
    foreach {key from} {width width height height nchan channels type pixeltype
	    byteorder byteorder scanorder scanorder offset offset interleave interleave} {
	dict set layout $key [dict get $info $from]
    }
    return $layout
}

# rawview::candidates --
#	The layouts guess proposes for the header-less file path, best
#	first, each a layout dict with frames and score; one a header
#	states (a FITS, numpy, vips, PNM or ENVI header) first, with what
#	states it (key stated) and the bytes after its frames (surplus).
proc ::rawview::candidates {path} {
    lmap g [::vup::raw::guess -file $path] {
	dict create width [dict get $g width] height [dict get $g height] \
	    nchan [dict get $g channels] type [dict get $g pixeltype] \
	    byteorder [dict get $g byteorder] scanorder [dict get $g scanorder] \
	    offset [dict get $g offset] interleave [dict get $g interleave] \
	    frames [dict get $g frames] score [dict get $g score] \
	    stated [dict get $g stated] surplus [dict get $g surplus]
    }
}

# rawview::statedText --
#	What states a layout, in words: "stated by the FITS header", or ""
#	for a guessed one.
proc ::rawview::statedText {layout} {
    if {![dict exists $layout stated] || [dict get $layout stated] eq ""} {
	return ""
    }
    set by [dict get {raw "the raw header" npy "the numpy header" fits "the FITS header"
	envi "the ENVI header beside the file" vips "the vips header" pnm "the PNM header"} \
	[dict get $layout stated]]
    return "stated by $by"
}

# rawview::layoutText --
#	A layout in a line, in users' words: "40×30, 1 channel, 16-bit
#	unsigned, little-endian, offset 512".
proc ::rawview::layoutText {layout} {
    set n [dict get $layout nchan]
    set text "[dict get $layout width]\u00d7[dict get $layout height], $n channel[expr {$n == 1 ? {} : {s}}], [wordText type [dict get $layout type]], [wordText byteorder [dict get $layout byteorder]]"
    if {[dict exists $layout offset] && [dict get $layout offset] != 0} {
	append text ", offset [dict get $layout offset]"
    }
    if {[dict exists $layout interleave] && [dict get $layout interleave] ne "pixel"} {
	append text ", [wordText interleave [dict get $layout interleave]]"
    }
    if {[dict exists $layout frames] && [dict get $layout frames] > 1} {
	append text ", [dict get $layout frames] frames"
    }
    if {[dict exists $layout surplus] && [dict get $layout surplus] > 0} {
	append text ", [dict get $layout surplus] bytes after"
    }
    if {[statedText $layout] ne ""} {
	append text "\n\u2605 [statedText $layout]"
    }
    return $text
}

# rawview::sizeText --
#	What inspect's info says of the bytes a layout needs and the file
#	holds: whole frames, surplus bytes after them, or missing ones.
proc ::rawview::sizeText {info} {
    set need [dict get $info framebytes]
    set have [dict get $info databytes]
    set frames [dict get $info frames]
    set text "The data hold $have bytes; a frame of this layout takes $need."
    if {$have == 0} {
	return "No data: the offset of [dict get $info offset] bytes lies at or past the end of the file; a frame of this layout takes $need bytes."
    }
    if {$frames == 0} {
	set rows [dict get $info rows]
	append text "\n[expr {$need - $have}] bytes are missing: only $rows of\
		[dict get $info height] rows are there, the rest stays black."
	return $text
    }
    append text "\n$frames whole frame[expr {$frames == 1 ? {} : {s}}]"
    set surplus [dict get $info surplus]
    if {$surplus > 0} {
	append text ", and $surplus bytes over after the last"
    }
    return "$text."
}
