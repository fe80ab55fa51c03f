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
    # The layout fields of a header-less file, with the format option of
    # each: the six of -form first, then those that may be left out.
    variable layoutFields {width -width height -height nchan -nchan type -pixeltype
	byteorder -byteorder scanorder -scanorder offset -offset interleave -interleave
	order -order framegap -framegap mosaic -mosaic demosaic -demosaic yuv -yuv
	yuvmatrix -yuvmatrix yuvrange -yuvrange}
    # The fields that may be left out, with the value that means so (yuv
    # {}: no YUV frames). A layout kept before they came reads the same.
    variable layoutDefaults {offset 0 interleave pixel order rgb framegap 0 mosaic none
	demosaic bilinear yuv {} yuvmatrix bt601 yuvrange limited}
    # The words the package gave per field (packageWords), asked once.
    variable packageWordCache {}
}

# rawview::wordTexts --
#	What users call the words of a layout field (and of the mapping's
#	transfer and lut): a dict word -> text, in
#	the order the form offers them. The one table of them; the words the
#	package names itself but this table lacks show as they stand.
proc ::rawview::wordTexts {field} {
    dict get {
	nchan {1 1 3 3 4 4}
	type {byte {8-bit unsigned} short {16-bit unsigned} float {32-bit float}
	    int16 {16-bit signed} int32 {32-bit signed} uint32 {32-bit unsigned}
	    float64 {64-bit float} raw10 {10-bit packed (MIPI)}
	    raw12 {12-bit packed (MIPI)} raw14 {14-bit packed (MIPI)}
	    packed12 {12-bit packed (ImageJ)} uint8 {8-bit unsigned} uint16 {16-bit unsigned}
	    float32 {32-bit float}}
	byteorder {Intel little-endian Motorola big-endian}
	scanorder {TopDown {top row first} BottomUp {bottom row first}}
	interleave {pixel {by pixel} line {by row} plane {by plane}}
	order {rgb {red, green, blue} bgr {blue, green, red} rgba {red, green, blue, alpha}
	    bgra {blue, green, red, alpha} argb {alpha, red, green, blue}
	    abgr {alpha, blue, green, red}}
	mosaic {none {no colour mosaic} rggb {Bayer RGGB} bggr {Bayer BGGR}
	    grbg {Bayer GRBG} gbrg {Bayer GBRG}}
	demosaic {bilinear bilinear gradient {gradient-corrected}}
	yuv {{} {not YUV} i420 {I420 (yuv420p)} yv12 YV12 nv12 NV12 nv21 NV21
	    yuyv {YUYV (yuy2)} uyvy UYVY yvyu YVYU yuv422p {planar 4:2:2}
	    yuv444p {planar 4:4:4} yuv420p10 {10-bit planar 4:2:0} yuv422p10 {10-bit planar 4:2:2}
	    yuv444p10 {10-bit planar 4:4:4} p010 {P010 (10-bit NV12)} yuv420p {I420 (yuv420p)}
	    yuy2 {YUYV (yuy2)} yuv420p10le {10-bit planar 4:2:0} yuv422p10le {10-bit planar 4:2:2}
	    yuv444p10le {10-bit planar 4:4:4} p010le {P010 (10-bit NV12)}}
	yuvmatrix {bt601 BT.601 bt709 BT.709 bt2020 BT.2020}
	yuvrange {limited {limited (16-235)} full {full (0-255)}}
	transfer {linear linear log logarithmic sqrt {square root} squared squared
	    asinh asinh power power histeq {histogram equalised}}
	lut {grey grey invert {inverted grey} viridis viridis magma magma inferno inferno
	    plasma plasma cividis cividis coolwarm {coolwarm (diverging)}
	    twilight {twilight (cyclic)} gray grey}
    } $field
}

# rawview::layoutWords --
#	The words a layout field takes, each once by its first name: as the
#	package names them where it is loaded, else (the command line is
#	checked before it is) as wordTexts has them.
proc ::rawview::layoutWords {field} {
    variable layoutFields
    if {$field eq "nchan" || [package provide vup::raw] eq ""} {
	return [dict keys [wordTexts $field]]
    }
    # The words of the table first, in its order; then the others.
    set option [expr {[dict exists $layoutFields $field] ? [dict get $layoutFields $field] : "-$field"}]
    set words [packageWords $option]
    set known [lmap word [dict keys [wordTexts $field]] {
	if {$word ni $words && $word ne ""} continue
	set word
    }]
    concat $known [lmap word $words {
	if {$word in $known} continue
	set word
    }]
}

# rawview::distinctWords --
#	The words of layoutWords field that have texts of their own: an
#	alias (gray, of grey) is left out.
proc ::rawview::distinctWords {field} {
    set seen {}
    lmap word [layoutWords $field] {
	set text [wordText $field $word]
	if {$text in $seen} continue
	lappend seen $text
	set word
    }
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

# rawview::packageWords --
#	The words the package takes for option: those its message of a
#	wrong value lists, each once by the name inspect gives it (uint8 is
#	byte, yuy2 is yuyv). Asked once.
proc ::rawview::packageWords {option} {
    variable packageWordCache
    if {[dict exists $packageWordCache $option]} {
	return [dict get $packageWordCache $option]
    }
    catch {::vup::raw::inspect -data {} -format [list raw -useheader 0 $option \x7f]} msg
    # "... should be a, b or c", perhaps with more said after ", with".
    set list {}
    regexp -nocase {should be (.*)$} $msg -> list
    regsub {, with .*$} $list {} list
    set keys {-pixeltype pixeltype -yuv yuv}
    set key [expr {[dict exists $keys $option] ? [dict get $keys $option] : ""}]
    set words {}
    foreach word [split [string map {" or " ,} [string map {", " ,} $list]] ,] {
	if {$key ne "" && ![catch {::vup::raw::inspect -data {} \
		-format [list raw -useheader 0 $option $word]} info] && [dict exists $info $key]} {
	    set word [dict get $info $key]
	}
	if {$word ni $words} {
	    lappend words $word
	}
    }
    dict set packageWordCache $option $words
    return $words
}

# rawview::mappingWordProblem --
#	Why value is no -transfer (field transfer: a curve, then perhaps a
#	number above 0) or -lut (field lut) of the table ({} when it is one).
proc ::rawview::mappingWordProblem {field value} {
    set words [dict keys [wordTexts $field]]
    set bad [expr {[catch {llength $value} n] || $n < 1 || $n > 2 || [lindex $value 0] ni $words}]
    if {!$bad && $n == 2} {
	set a [lindex $value 1]
	set bad [expr {$field ne "transfer" || ![string is double -strict $a] || $a <= 0}]
    }
    if {!$bad} {
	return {}
    }
    set more [expr {$field eq "transfer" ? ", with a number above 0 after it where the curve takes one" : ""}]
    return "should be [join [lrange $words 0 end-1] {, }] or [lindex $words end]$more"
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

# rawview::sampleTable --
#	How the viewer reads a stored sample of a pixel type: a dict of
#	bytes (of a sample), conv (the binary scan conversions, Intel's
#	then Motorola's), bits (of floats, to name NaN and Inf) or, for
#	packed samples, pack {mipi bits samples bytes} (CSI-2 groups of
#	samples in bytes) or {bits bits} (one big-endian bit stream). {}
#	for a type it does not know.
proc ::rawview::sampleTable {type} {
    set table {
	byte {bytes 1 conv {cu cu}} uint8 {bytes 1 conv {cu cu}}
	short {bytes 2 conv {su Su}} uint16 {bytes 2 conv {su Su}}
	int16 {bytes 2 conv {s S}} int32 {bytes 4 conv {i I}} uint32 {bytes 4 conv {iu Iu}}
	float {bytes 4 conv {r R} bits {iu Iu}} float32 {bytes 4 conv {r R} bits {iu Iu}}
	float64 {bytes 8 conv {q Q} bits {wu Wu}}
	raw10 {pack {mipi 10 4 5}} raw12 {pack {mipi 12 2 3}} raw14 {pack {mipi 14 4 7}}
	packed12 {pack {bits 12}}
    }
    expr {[dict exists $table $type] ? [dict get $table $type] : {}}
}

# rawview::sampleSize --
#	Bytes per stored sample of a pixel type that is not packed.
proc ::rawview::sampleSize {type} {
    dict get [sampleTable $type] bytes
}

# rawview::isFloat --
#	1 when a pixel type holds floats.
proc ::rawview::isFloat {type} {
    dict exists [sampleTable $type] bits
}

# rawview::yuvFrames --
#	1 when a layout (or file record) is of YUV frames.
proc ::rawview::yuvFrames {layout} {
    expr {[dict exists $layout yuv] && [dict get $layout yuv] ne ""}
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
#	of the layoutFields; a field left out, or at its default, is not
#	given; the demosaic and the YUV matrix and range only with a mosaic
#	or YUV frames).
proc ::rawview::layoutFormat {layout} {
    variable layoutFields
    variable layoutDefaults
    set fmt {raw -useheader 0}
    set layout [dict merge $layoutDefaults $layout]
    foreach {key opt} $layoutFields {
	set v [dict get $layout $key]
	if {([dict exists $layoutDefaults $key] && $v eq [dict get $layoutDefaults $key])
		|| ($key eq "demosaic" && [dict get $layout mosaic] eq "none")
		|| ($key in {yuvmatrix yuvrange} && [dict get $layout yuv] eq "")} {
	    continue
	}
	lappend fmt $opt $v
    }
    return $fmt
}

# rawview::compactLayout --
#	A layout without the fields that came after offset and interleave
#	where they keep their defaults: a layout of the older fields is
#	written and compared as it always was.
proc ::rawview::compactLayout {layout} {
    variable layoutDefaults
    dict for {key value} $layoutDefaults {
	if {$key ni {offset interleave} && [dict exists $layout $key]
		&& [dict get $layout $key] eq $value} {
	    dict unset layout $key
	}
    }
    return $layout
}

# rawview::normalLayout --
#	A layout with the fields that do not apply at their defaults: a
#	YUV frame has three 8-bit channels by pixel of no order or mosaic,
#	the demosaic needs a mosaic, the YUV matrix and range YUV frames.
proc ::rawview::normalLayout {layout} {
    variable layoutDefaults
    dict for {key value} $layoutDefaults {
	if {![dict exists $layout $key]} {
	    dict set layout $key $value
	}
    }
    if {[yuvFrames $layout]} {
	dict set layout nchan [expr {[lindex [dict get $layout yuv] 1] eq "y" ? 1 : 3}]
	dict set layout type byte
	foreach key {interleave order mosaic} {
	    dict set layout $key [dict get $layoutDefaults $key]
	}
    } else {
	dict set layout yuvmatrix [dict get $layoutDefaults yuvmatrix]
	dict set layout yuvrange [dict get $layoutDefaults yuvrange]
    }
    if {[dict get $layout mosaic] eq "none"} {
	dict set layout demosaic [dict get $layoutDefaults demosaic]
    }
    return $layout
}

# rawview::parseForm --
#	The layout of -form's value: width height channels pixeltype
#	byteorder scanorder, then offset and interleave if needed, then
#	option and value pairs of the later fields (-framegap 64 -order
#	bgr). Fails with a message that names the part that is wrong.
proc ::rawview::parseForm {form} {
    variable layoutFields
    set usage "should be six words: width height channels pixeltype byteorder scanorder, then offset and interleave if needed, then -order, -framegap, -mosaic, -demosaic, -yuv, -yuvmatrix or -yuvrange with a value"
    if {[catch {llength $form} n]} {
	error $usage
    }
    # The words before the first option (a dash and a letter).
    set opts [lsearch -regexp $form {^-[a-z]}]
    set words [expr {$opts < 0 ? $form : [lrange $form 0 [expr {$opts - 1}]]}]
    set pairs [expr {$opts < 0 ? {} : [lrange $form $opts end]}]
    set n [llength $words]
    if {$n < 6 || $n > 8 || [llength $pairs] % 2} {
	error $usage
    }
    set layout {}
    foreach key {width height nchan type byteorder scanorder offset interleave} \
	    value [concat $words [lrange {0 pixel} [expr {$n - 6}] end]] {
	dict set layout $key $value
    }
    set later [lrange $layoutFields 16 end]
    foreach {opt value} $pairs {
	set at [lsearch -exact $later $opt]
	if {$at < 0 || $at % 2 == 0} {
	    error "\"$opt\": $usage"
	}
	dict set layout [lindex $later [expr {$at - 1}]] $value
    }
    foreach key {width height} {
	set v [dict get $layout $key]
	if {![string is integer -strict $v] || $v <= 0} {
	    error "$key \"$v\": should be a whole number above 0"
	}
    }
    foreach key {offset framegap} {
	if {[dict exists $layout $key]} {
	    set v [dict get $layout $key]
	    if {![string is wideinteger -strict $v] || $v < 0} {
		error "$key \"$v\": should be a whole number, 0 or above"
	    }
	}
    }
    foreach {key name} {nchan channels type {pixel type} byteorder {byte order}
	    scanorder {scan order} interleave interleave order order mosaic mosaic
	    demosaic demosaic yuv yuv yuvmatrix yuvmatrix yuvrange yuvrange} {
	if {![dict exists $layout $key]} {
	    continue
	}
	set words [lsearch -all -inline -not -exact [layoutWords $key] {}]
	set value [dict get $layout $key]
	# A YUV format may be followed by y: its Y alone.
	if {$key eq "yuv" && [llength $value] == 2 && [lindex $value 1] eq "y"} {
	    set value [lindex $value 0]
	}
	# Where the package is loaded, what it reads; else the table's words.
	if {$key eq "nchan" || [package provide vup::raw] eq ""} {
	    set bad [expr {$value ni [dict keys [wordTexts $key]]}]
	} else {
	    set bad [catch {::vup::raw::inspect -data {} -format [list raw -useheader 0 \
		[dict get $layoutFields $key] $value]}]
	}
	if {$bad || $value eq ""} {
	    error "$name \"[dict get $layout $key]\": should be [join [lrange $words 0 end-1] {, }] or [lindex $words end]"
	}
    }
    compactLayout [normalLayout $layout]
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
#	The layout (a dict of every one of the layoutFields) of what inspect
#	said, or of a guess's candidate: the fields either leaves out at
#	their defaults.
proc ::rawview::layoutOf {info} {
    variable layoutDefaults
    set layout {}
    foreach {key from} {width width height height nchan channels type pixeltype
	    byteorder byteorder scanorder scanorder} {
	dict set layout $key [dict get $info $from]
    }
    dict for {key value} $layoutDefaults {
	dict set layout $key [expr {[dict exists $info $key] ? [dict get $info $key] : $value}]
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
	dict merge [layoutOf $g] [dict filter $g key frames score stated surplus]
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
#	unsigned, little-endian, offset 512"; a YUV one by its format,
#	matrix and range.
proc ::rawview::layoutText {layout} {
    variable layoutDefaults
    set layout [dict merge $layoutDefaults $layout]
    set text "[dict get $layout width]\u00d7[dict get $layout height], "
    if {[dict get $layout yuv] ne ""} {
	append text "YUV [wordText yuv [lindex [dict get $layout yuv] 0]],\
		[wordText yuvmatrix [dict get $layout yuvmatrix]] [wordText yuvrange [dict get $layout yuvrange]]"
	if {[lindex [dict get $layout yuv] 1] eq "y"} {
	    append text ", its Y alone"
	}
    } else {
	set n [dict get $layout nchan]
	append text "$n channel[expr {$n == 1 ? {} : {s}}], [wordText type [dict get $layout type]]"
	if {![dict exists [sampleTable [dict get $layout type]] pack]} {
	    append text ", [wordText byteorder [dict get $layout byteorder]]"
	}
    }
    if {[dict get $layout offset] != 0} {
	append text ", offset [dict get $layout offset]"
    }
    if {[dict get $layout yuv] eq "" && [dict get $layout nchan] > 1} {
	if {[dict get $layout interleave] ne "pixel"} {
	    append text ", [wordText interleave [dict get $layout interleave]]"
	}
	if {[string range [dict get $layout order] 0 2] ne "rgb"} {
	    append text ", stored [wordText order [dict get $layout order]]"
	}
    }
    if {[dict get $layout mosaic] ne "none"} {
	append text ", [wordText mosaic [dict get $layout mosaic]]"
	if {[dict get $layout demosaic] ne "bilinear"} {
	    append text " ([wordText demosaic [dict get $layout demosaic]])"
	}
    }
    if {[dict get $layout framegap] != 0} {
	append text ", [dict get $layout framegap] bytes between frames"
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
