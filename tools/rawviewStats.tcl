# rawviewStats.tcl --
#
#	The statistics of the frame shown, as ::vup::raw::inspect gathers
#	them with the read's own pipeline: per channel the minimum, maximum
#	and the counts of NaN and infinite samples, the histogram, and the
#	range the read maps from; and the curve and colours it maps with.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::rawview {
    # histogram: of the frame shown. bins (per channel, the counts over
    #    its span), spans (per channel {lo hi}: the data's own range, per
    #    channel or over all as the mapping's range says), lo and hi (the
    #    smallest and largest end of the spans), min, max, nan and inf
    #    (per channel), pixels (the frame's pixels whose samples the file
    #    holds), rows (its whole rows there), complete (1 when the frame
    #    is all there), surplus (bytes after the last whole frame),
    #    clipped (the own range with the mapping's clip: {key range} of
    #    the last asked for).
    variable histogram
    array set histogram {}
    variable histBins 128		;# the histogram's bins per channel
}

# rawview::layoutList --
#	The format list of a file record (default: the open file) that
#	reads its frame shown (the overview of it the photo holds), without
#	any mapping.
proc ::rawview::layoutList {{rec {}}} {
    variable opened
    if {$rec eq ""} {
	set rec [array get opened]
    }
    if {[dict get $rec header]} {
	set fmt [list raw]
	if {[dict get $rec offset] != 0} {
	    lappend fmt -offset [dict get $rec offset]
	}
    } else {
	set fmt [layoutFormat $rec]
    }
    if {[dict get $rec inFile] != 0} {
	lappend fmt -index [dict get $rec inFile]
    }
    if {[dict exists $rec level] && [dict get $rec level] > 1} {
	lappend fmt -decimate [dict get $rec level]
    }
    return $fmt
}

# rawview::perChannel --
#	A value inspect gives per channel as a list of n; n empty values
#	where it gave none. Numbers of one channel come as they stand, its
#	range and histogram (lists themselves) in a list of one.
proc ::rawview::perChannel {info key n} {
    if {![dict exists $info $key]} {
	return [lrepeat $n {}]
    }
    set v [dict get $info $key]
    expr {$n == 1 && $key ni {range histogram} ? [list $v] : $v}
}

# rawview::computeHistogram --
#	Gathers the statistics of the open file's frame shown into
#	histogram: every sample, over the data's own range (one for all
#	channels where the mapping's range is all).
proc ::rawview::computeHistogram {} {
    variable opened
    variable mapping
    variable histogram
    variable histBins
    set fmt [layoutList]
    if {$mapping(range) ne "channel"} {
	lappend fmt -range $mapping(range)
    }
    set n $opened(nchan)
    if {[yuvFrames [array get opened]]} {
	set info [yuvStatistics $fmt]
    } else {
	set info [::vup::raw::inspect -file $opened(path) -format $fmt -statistics 1 \
	    -histogram $histBins]
    }
    array unset histogram
    foreach key {min max} {
	set histogram($key) [perChannel $info $key $n]
    }
    foreach key {nan inf} {
	set histogram($key) [lmap v [perChannel $info $key $n] {expr {$v eq "" ? 0 : $v}}]
    }
    set histogram(spans) [lmap s [perChannel $info range $n] {
	expr {$s eq "" ? {0 0} : $s}
    }]
    set histogram(bins) [lmap b [perChannel $info histogram $n] {
	expr {$b eq "" ? [lrepeat $histBins 0] : $b}
    }]
    # An infinite end (an Inf sample in the own range) has no place on
    # the axis: the finite ends span it.
    set ends [lmap v [concat {*}$histogram(spans)] {
	if {![allFinite $v]} continue
	set v
    }]
    if {$ends eq ""} {
	set ends {0 0}
    }
    set histogram(lo) [tcl::mathfunc::min {*}$ends]
    set histogram(hi) [tcl::mathfunc::max {*}$ends]
    # The pixels counted are those the file holds: inspect's counts.
    set histogram(pixels) [expr {[tcl::mathop::+ 0 {*}[lindex $histogram(bins) 0]]
	+ [lindex $histogram(nan) 0] + [lindex $histogram(inf) 0]}]
    foreach key {rows complete surplus} {
	set histogram($key) [dict get $info $key]
    }
    set histogram(clipped) {}
}

# rawview::yuvStatistics --
#	What inspect says of the open file's YUV frame read with fmt, with
#	the statistics of the RGB samples the frame converts to (inspect
#	takes none of the frame itself): the frame read into a photo and
#	its bytes asked.
proc ::rawview::yuvStatistics {fmt} {
    variable opened
    variable histBins
    set info [::vup::raw::inspect -file $opened(path) -format $fmt]
    set p [image create photo]
    try {
	$p read $opened(path) -format $fmt -shrink
	set n [expr {$opened(nchan) == 1 ? 1 : 3}]
	set rgb [::vup::raw::inspect -data [$p data -format [list raw -nchan $n]] -statistics 1 \
	    -histogram $histBins]
    } finally {
	image delete $p
    }
    # Pixels past the end of the data are black, not counted.
    set missing [expr {(wide($opened(height)) - [dict get $info rows]) * $opened(width)}]
    if {$missing > 0} {
	dict set rgb histogram [lmap bins [dict get $rgb histogram] {
	    lset bins 0 [expr {max(0, [lindex $bins 0] - $missing)}]
	}]
    }
    dict merge $info [dict filter $rgb key min max nan inf range histogram]
}

# rawview::mappedRange --
#	The range the read maps each channel from under the mapping in
#	force, or under mode (own, given, nomap) and the mapping's other
#	parts: a list of {lo hi} per channel, one range for all with its
#	ends swapped where inverted; {} where 8-bit samples are shown as
#	stored. The own range of 8-bit data is 0 to 255 unless clipped.
proc ::rawview::mappedRange {{mode {}}} {
    variable opened
    variable mapping
    if {[array get opened] eq "" || ![info exists ::rawview::histogram(spans)]} {
	return {}
    }
    if {$mode eq ""} {
	if {[asStored [array get opened]]} {
	    return {}
	}
	set mode $mapping(mode)
    }
    set ranges [baseRange $mode]
    if {!$mapping(invert)} {
	return $ranges
    }
    set ends [concat {*}$ranges]
    lrepeat $opened(nchan) [list [tcl::mathfunc::max {*}$ends] [tcl::mathfunc::min {*}$ends]]
}

# rawview::baseRange --
#	The range per channel the read maps from under mode, not inverted.
proc ::rawview::baseRange {mode} {
    variable opened
    variable mapping
    variable histogram
    set n $opened(nchan)
    switch -- $mode {
	nomap {
	    return [lrepeat $n {0 255}]
	}
	given {
	    # A range of 0 to 0 is the data's own.
	    if {$mapping(min) != 0 || $mapping(max) != 0} {
		return [lrepeat $n [list $mapping(min) $mapping(max)]]
	    }
	}
    }
    set byte [expr {$opened(type) eq "byte"}]
    if {$mapping(clip) == 0 && !$mapping(zscale)} {
	return [expr {$byte ? [lrepeat $n {0 255}] : $histogram(spans)}]
    }
    # The clipped range costs a pass of its own: kept for the frame.
    set key [list $mapping(clip) $mapping(range) $mapping(zscale)]
    if {[lindex $histogram(clipped) 0] ne $key} {
	set opts [list -range $mapping(range) -clip $mapping(clip) -zscale $mapping(zscale)]
	if {$byte} {
	    set info [::vup::raw::inspect -data [wideData [array get opened]] \
		-format [concat [wideFormat [array get opened]] $opts] -statistics 1]
	} else {
	    set info [::vup::raw::inspect -file $opened(path) -format [concat [layoutList] $opts] \
		-statistics 1]
	}
	set histogram(clipped) [list $key [perChannel $info range $n]]
    }
    lindex $histogram(clipped) 1
}

# rawview::scaleOptions --
#	The format options of the mapping's curve: -transfer where it is not
#	linear.
proc ::rawview::scaleOptions {} {
    variable mapping
    expr {$mapping(transfer) eq "linear" ? {} : [list -transfer $mapping(transfer)]}
}

# rawview::setTransfer, setLut, setNanColor, setZscale --
#	Change the curve ({word ?parameter?}), the colour map, the colour of
#	NaN samples ({} for none) and whether the own range is zscale's.
proc ::rawview::setTransfer {curve} {
    setMapping transfer $curve
}
proc ::rawview::setLut {lut} {
    setMapping lut $lut
}
proc ::rawview::setNanColor {colour} {
    setMapping nancolor $colour
}
proc ::rawview::setZscale {on} {
    setMapping zscale [expr {!!$on}] mode own
}

# rawview::transferProblem --
#	Why curve is no value of -transfer ({} when it is one): the
#	package's message.
proc ::rawview::transferProblem {curve} {
    if {[catch {::vup::raw::inspect -data {} -format [list raw -useheader 0 -transfer $curve]} msg]} {
	return $msg
    }
    return {}
}

# rawview::transferParams --
#	The curves of -transfer that take a parameter, as the package's
#	message of a wrong curve names them ("... with a number above 0
#	after log, asinh (optional) or power").
proc ::rawview::transferParams {} {
    catch {::vup::raw::inspect -data {} -format {raw -useheader 0 -transfer \x7f}} msg
    if {![regexp {after (.*)$} $msg -> list]} {
	return {}
    }
    regsub -all { \([^)]*\)} $list {} list
    split [string map {" or " , ", " ,} $list] ,
}

# rawview::lutApplies, nanApplies --
#	1 when a file record's samples can be shown in a colour map (one
#	channel, no mosaic: the Y alone of YUV frames too), and when they can hold NaN (floats of
#	one channel).
proc ::rawview::lutApplies {rec} {
    expr {[dict get $rec nchan] == 1 && [dict get $rec mosaic] eq "none"}
}
proc ::rawview::nanApplies {rec} {
    expr {[lutApplies $rec] && [isFloat [dict get $rec type]]}
}

# rawview::colourOptions --
#	The format options of the mapping's colours for a file record: the
#	map and the NaN colour, where they apply.
proc ::rawview::colourOptions {rec} {
    variable mapping
    set opts {}
    if {$mapping(lut) ne "grey" && [lutApplies $rec]} {
	lappend opts -lut $mapping(lut)
    }
    if {$mapping(nancolor) ne "" && [nanApplies $rec]} {
	lappend opts -nancolor $mapping(nancolor)
    }
    return $opts
}

# rawview::rangeText --
#	The range each channel is mapped from, as text ("21..65535 0..300"),
#	or {} where the samples are shown as stored.
proc ::rawview::rangeText {} {
    join [lmap s [mappedRange] {
	lassign $s a b
	string cat [numberText $a] .. [numberText $b]
    }] " "
}

# rawview::gapText --
#	What the frame shown lacks: "only R of H rows are in the file", or
#	"the file ends before it"; {} when it is whole.
proc ::rawview::gapText {} {
    variable opened
    variable histogram
    if {![info exists histogram(complete)] || $histogram(complete)} {
	return {}
    }
    if {$histogram(pixels) == 0} {
	return "the file ends before it"
    }
    return "only $histogram(rows) of $opened(height) rows are in the file"
}

# rawview::missingText --
#	What the status line says of the data the frame shown lacks, or of
#	the bytes after the last frame; {} when there is nothing to say.
proc ::rawview::missingText {} {
    variable histogram
    set gap [gapText]
    if {$gap ne "" && $histogram(pixels) == 0} {
	return "no data: the file ends before this frame"
    } elseif {$gap ne ""} {
	return "frame incomplete: $gap, the rest is black"
    }
    if {[info exists histogram(surplus)] && $histogram(surplus) > 0} {
	return "$histogram(surplus) bytes over after the last frame"
    }
    return {}
}
