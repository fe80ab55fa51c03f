# rawviewPanels.tcl --
#
#	The widgets around the view: the toolbar, and the sections of the
#	side panel (mapping, frame, histogram, the pixel under the pointer,
#	the rectangle's statistics), each with the tooltips that name the
#	options behind its controls, and what the curve, colour map and NaN
#	colour controls do with the colour bar they show. What the others do
#	is in rawviewWindow.tcl.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

# rawview::toolbar --
#	The toolbar tb: open and save, the file list (which alone gives way
#	when the window is narrow), the zoom and its level, and the tool of
#	a drag with button 1.
proc ::rawview::toolbar {tb} {
    ttk::frame $tb -padding {4 3}
    # As wide as their texts: themes give buttons a width of their own.
    ttk::button $tb.open -text Open\u2026 -width 0 -command ::rawview::openDialog
    ttk::button $tb.raw -text "Save raw\u2026" -width 0 -command {::rawview::saveDialog raw}
    ttk::button $tb.png -text "Save PNG\u2026" -width 0 -command {::rawview::saveDialog png}
    ttk::combobox $tb.files -textvariable ::rawview::opened(path) -width 8 -state readonly \
	-postcommand [list $tb.files configure -values $::rawview::files]
    bind $tb.files <<ComboboxSelected>> [list apply {{w} {::rawview::openPath [$w get]}} $tb.files]
    ttk::separator $tb.s1 -orient vertical
    ttk::button $tb.zout -text \u2212 -style Toolbutton -width 2 -command {::rawview::zoomKey out}
    ttk::button $tb.zin -text + -style Toolbutton -width 2 -command {::rawview::zoomKey in}
    foreach {z label} {fit fit 1 1:1} {
	ttk::radiobutton $tb.z$z -text $label -value $z -variable ::rawview::viewing(zoom) \
	    -style Toolbutton -command ::rawview::refreshView
    }
    # The level in force; a factor typed there (150, 37.5%) zooms to it.
    ttk::entry $tb.level -textvariable ::rawview::window(level) -width 7 -justify right
    bind $tb.level <Return> {::rawview::typedZoom $::rawview::window(level)}
    bind $tb.level <FocusOut> {::rawview::zoomShown}
    ttk::separator $tb.s2 -orient vertical
    foreach {tool label} {pan pan profile profile stats statistics} {
	ttk::radiobutton $tb.t$tool -text $label -value $tool -variable ::rawview::viewing(tool) \
	    -style Toolbutton
    }
    set col 0
    foreach w {open raw png files s1 zout zin zfit z1 level s2 tpan tprofile tstats} {
	grid $tb.$w -row 0 -column $col -padx 2 -sticky [expr {$w in {files} ? "ew" : $w in {s1 s2} ? "ns" : ""}]
	incr col
    }
    grid columnconfigure $tb [lsearch {open raw png files} files] -weight 1
    foreach {w text} {
	open "Open a raw file (Control-O)"
	raw "Save the 8-bit picture shown as raw data behind a header (Control-S)"
	png "Save the picture shown as PNG, GIF or PPM"
	files "The files of the command line and those opened"
	zout "Zoom out (key \u2212)"
	zin "Zoom in (key +)"
	zfit "Fit the window (key 0); -zoom fit"
	z1 "Actual size (key 1); -zoom 1"
	level "The zoom in force; type a percentage and Return for any other (-zoom takes the factor)"
	tpan "A drag with the left button moves the image"
	tprofile "A drag draws a line and plots its stored values (also Shift-drag)"
	tstats "A drag draws a rectangle and gives its statistics (also Control-drag)"
    } {
	tip $tb.$w $text
    }
}

# rawview::sidePanels --
#	The sections beside the view, each folding: mapping, frame,
#	histogram, the pixel under the pointer and the rectangle's
#	statistics.
proc ::rawview::sidePanels {} {
    set m [section .side.map Mapping]
    mappingControls $m
    frameControls [section .side.frames "Frame" "Page Up, Page Down"]
    set h [section .side.hist "Histogram of the stored samples"]
    canvas $h.c -width 330 -height 52 -background white -highlightthickness 0
    ttk::label $h.lo
    ttk::label $h.hi
    ttk::label $h.note -textvariable ::rawview::window(histNote) -wraplength 330 -justify left
    grid $h.c - -sticky ew
    grid $h.lo $h.hi
    grid configure $h.lo -sticky w
    grid configure $h.hi -sticky e
    grid $h.note - -sticky w
    tip $h.c "Counts on a logarithmic scale; dashed: the range mapped from"

    set p [section .side.px "Pixel under the pointer"]
    ttk::label $p.v -textvariable ::rawview::window(readout) -justify left -width 40 \
	-font TkFixedFont
    grid $p.v -sticky w
    set s [section .side.stats Rectangle "Control-drag draws it"]
    ttk::label $s.v -textvariable ::rawview::measure(statsText) -justify left -width 42 \
	-font TkFixedFont
    ttk::frame $s.acts
    ttk::button $s.results -text "Results\u2026" -width 0 -style Toolbutton -command ::rawview::showResults
    ttk::button $s.data -text "Save data\u2026" -width 0 -style Toolbutton -command ::rawview::saveRegionDialog
    pack $s.results $s.data -in $s.acts -side left
    grid $s.v -sticky w
    place $s.acts -in $s.head -relx 1.0 -x 8 -rely 0.5 -anchor w
    tip $s.results "Every rectangle and line drawn, to copy or save as CSV (Control-R)"
    tip $s.data "The rectangle's stored samples as a raw file of their own type, behind a header"
    foreach w {map frames hist px stats} {
	grid .side.$w -sticky ew -padx {6 4} -pady 2
    }
    grid columnconfigure .side 0 -weight 1
}

# rawview::mappingControls --
#	The mapping panel m: the range (the data's own, a fixed one, or
#	none), a slider and an entry each for the range's ends, gamma and
#	clip, the curve (transfer) and the colour map with their colour bar,
#	one range for all channels, inversion, zscale, the auto-contrast
#	preset (and whether it is the default), and the note that explains
#	what does not apply.
proc ::rawview::mappingControls {m} {
    ttk::label $m.lmode -text Range
    ttk::frame $m.modes
    foreach {mode label} {own "data's own" given fixed nomap none} {
	ttk::radiobutton $m.$mode -text $label -value $mode \
	    -variable ::rawview::mapping(mode) -command ::rawview::modeChanged
	pack $m.$mode -in $m.modes -side left -padx {0 8}
    }
    grid $m.lmode $m.modes - -sticky w -pady {0 2}
    foreach {key label from to} {min from 0 1 max to 0 1 gamma gamma 0.1 5.0
	    clip {clip %} 0 10} {
	ttk::label $m.l$key -text $label
	ttk::scale $m.${key}s -orient horizontal -from $from -to $to -length 170 \
	    -variable ::rawview::controls(${key}Slider) -command [list ::rawview::sliderMoved $key]
	ttk::entry $m.${key}e -textvariable ::rawview::controls($key) -width 9
	bind $m.${key}e <Return> ::rawview::applyEntries
	bind $m.${key}e <FocusOut> ::rawview::applyEntries
	grid $m.l$key $m.${key}s $m.${key}e -sticky w
	grid configure $m.${key}s -sticky ew -padx 4
    }
    # The curve between range and gamma with its parameter; the colour
    # map of one channel with the colour of NaN samples.
    foreach {key label field chosen entry small} {
	scale scale transfer ::rawview::transferChosen param a
	lut colours lut ::rawview::lutChosen nan NaN} {
	ttk::label $m.l$key -text $label
	ttk::combobox $m.$key -textvariable ::rawview::controls(${field}Text) -state readonly \
	    -width 14 -values [lmap w [distinctWords $field] {wordText $field $w}]
	bind $m.$key <<ComboboxSelected>> $chosen
	ttk::frame $m.${entry}s
	ttk::label $m.l$entry -text $small
	ttk::entry $m.$entry -textvariable ::rawview::controls([dict get {param transferParam nan nancolor} $entry]) -width 6
	pack $m.l$entry $m.$entry -in $m.${entry}s -side left -padx {0 2}
	bind $m.$entry <Return> [expr {$entry eq "nan" ? "::rawview::nanChosen" : $chosen}]
	bind $m.$entry <FocusOut> [expr {$entry eq "nan" ? "::rawview::nanChosen" : $chosen}]
	grid $m.l$key $m.$key $m.${entry}s -sticky w
	grid configure $m.$key -sticky ew -padx 4
    }
    # The colour bar: the colours of the range mapped from, its ends and
    # ticks in numbers.
    canvas $m.bar -width 330 -height 25 -highlightthickness 0
    grid $m.bar - - -sticky ew
    ttk::frame $m.checks
    ttk::checkbutton $m.rall -text "one range for all" -onvalue all -offvalue channel \
	-variable ::rawview::mapping(range) -command {::rawview::setOneRange $::rawview::mapping(range)}
    ttk::checkbutton $m.invert -text invert -variable ::rawview::mapping(invert) \
	-command {::rawview::setInvert $::rawview::mapping(invert)}
    ttk::checkbutton $m.zscale -text zscale -variable ::rawview::mapping(zscale) \
	-command {::rawview::setZscale $::rawview::mapping(zscale)}
    pack $m.rall $m.invert $m.zscale -in $m.checks -side left -padx {0 8}
    grid $m.checks - - -sticky w
    ttk::frame $m.preset
    ttk::button $m.auto -text "Auto contrast" -style Small.TButton -command ::rawview::autoContrast
    ttk::checkbutton $m.autodef -text "for every file" -variable ::rawview::prefs(autoContrast) \
	-command ::rawview::autoContrastDefault
    pack $m.auto $m.autodef -in $m.preset -side left -padx {0 8}
    grid $m.preset - - -sticky w
    ttk::label $m.note -textvariable ::rawview::window(mapNote) -wraplength 330 \
	-style Note.TLabel -justify left
    grid $m.note - - -sticky w
    grid remove $m.note
    grid columnconfigure $m 1 -weight 1
    foreach {w text} {
	own "Map from the frame's own smallest to largest sample, per channel; clip leaves out a few percent at either end (-clip)"
	given "Map from the range given in the fields (-min, -max)"
	nomap "Put the samples into the picture as they are, clamped to 0..255 (-nomap)"
	mins "The sample shown black (-min)"
	maxs "The sample shown white (-max)"
	gammas "Gamma of the mapping, 0.1 to 5 here, above 0.01 to 100 typed (-gamma)"
	clips "Percent of the samples left out at either end of the own range (-clip)"
	rall "One range over all channels instead of one per channel (-range all)"
	invert "High samples dark, low ones light (the range's ends swapped: -min above -max)"
	auto "The own range leaving out the darkest and brightest samples (-clip)"
	autodef "Open every file with auto contrast (kept in the viewer's settings)"
	scale "The curve between the range and the gamma: [join [distinctWords transfer] {, }] (-transfer)"
	param "The curve's parameter: a of log (1000) and asinh (0.1), the exponent of power (-transfer {curve a})"
	lut "The colours one channel is shown in: [join [distinctWords lut] {, }] (-lut)"
	nan "The colour NaN samples of one-channel float data are shown in, any colour Tk takes; empty for none (-nancolor)"
	zscale "The own range from IRAF's zscale limits, as astropy's ZScaleInterval (-zscale 1)"
	bar "The colours of the range mapped from, low to high"
    } {
	tip $m.$w $text
    }
    foreach key {min max gamma clip} {
	tip $m.${key}e [tipText $m.${key}s]
    }
    subscribe opened ::rawview::scaleShown
    subscribe mapping ::rawview::scaleShown
}

# rawview::frameControls --
#	The frame panel f: a slider and a spinbox over the frames, their
#	count, and whether the range is each frame's own or fixed.
proc ::rawview::frameControls {f} {
    ttk::scale $f.s -orient horizontal -from 0 -to 1 -length 170 \
	-variable ::rawview::controls(frameSlider) -command ::rawview::frameSliderMoved
    ttk::spinbox $f.e -from 0 -to 0 -width 6 -textvariable ::rawview::controls(frame) \
	-command {::rawview::setFrame $::rawview::controls(frame)}
    bind $f.e <Return> {::rawview::setFrame [string trim $::rawview::controls(frame)]}
    ttk::label $f.count -text "of 0"
    ttk::frame $f.modes
    ttk::radiobutton $f.own -text "own range per frame" -value own \
	-variable ::rawview::controls(frames) -command {::rawview::fixRange 0}
    ttk::radiobutton $f.fixed -text "range fixed" -value fixed \
	-variable ::rawview::controls(frames) -command {::rawview::fixRange 1}
    pack $f.own $f.fixed -in $f.modes -side left -padx {0 8}
    grid $f.s $f.e $f.count -sticky w -pady 1
    grid configure $f.s -sticky ew -padx {0 4}
    grid $f.modes - - -sticky w
    grid columnconfigure $f 0 -weight 1
    tip $f.fixed "Keep the range this frame was mapped from for the frames to come"
    tip $f.own "Each frame mapped from its own range"
}

# --- the curve, the colours and the colour bar ------------------------------

# rawview::transferChosen, lutChosen, nanChosen --
#	A curve chosen or its parameter typed, a colour map chosen, a NaN
#	colour typed: applied where the format takes it.
proc ::rawview::transferChosen {} {
    variable controls
    set word [textWord transfer $controls(transferText)]
    set a [string trim $controls(transferParam)]
    set curve [expr {$a eq "" || $word ni [transferParams] ? $word : [list $word $a]}]
    tryMapping transfer $curve [transferProblem $curve]
}
proc ::rawview::lutChosen {} {
    variable controls
    setLut [textWord lut $controls(lutText)]
}
proc ::rawview::nanChosen {} {
    variable controls
    set colour [string trim $controls(nancolor)]
    set problem [expr {$colour ne "" && [catch {winfo rgb . $colour}]
	? "\"$colour\" is no colour Tk knows: a name such as red, or #ff8000" : ""}]
    tryMapping nancolor $colour $problem
}

# rawview::tryMapping --
#	Sets the mapping's key to value; where problem is not {} (why the
#	format would refuse it) the note says it instead, and the controls
#	show the mapping in force again.
proc ::rawview::tryMapping {key value problem} {
    variable mapping
    variable window
    if {$problem ne ""} {
	set window(mapNote) $problem
	grid .side.map.note
	scaleShown
    } elseif {$value ne $mapping($key)} {
	setMapping $key $value
    }
}

# rawview::scaleShown --
#	The curve, colour map and NaN colour controls show the mapping in
#	force and are enabled where they apply; the colour bar follows.
proc ::rawview::scaleShown {} {
    variable mapping
    variable controls
    variable opened
    if {![winfo exists .side.map.bar]} {
	return
    }
    set m .side.map
    set controls(transferText) [wordText transfer [lindex $mapping(transfer) 0]]
    set controls(transferParam) [lindex $mapping(transfer) 1]
    set controls(lutText) [wordText lut $mapping(lut)]
    set controls(nancolor) $mapping(nancolor)
    set rec [array get opened]
    set yuv [yuvFrames $rec]
    foreach {w on} [list scale [expr {!$yuv}] zscale [expr {!$yuv}] \
	    param [expr {!$yuv && [lindex $mapping(transfer) 0] in [transferParams]}] \
	    lut [expr {$opened(path) eq "" || [lutApplies $rec]}] \
	    nan [expr {$opened(path) eq "" || [nanApplies $rec]}]] {
	$m.$w state [expr {$on ? "!disabled" : "disabled"}]
    }
    drawColourBar
}

# rawview::barRange --
#	The range the colour bar shows {lo hi} (as mapped from: lo above hi
#	where inverted) and whether the samples are put as stored (1); {}
#	where there is no one range to show.
proc ::rawview::barRange {} {
    variable opened
    if {$opened(path) eq "" || [yuvFrames [array get opened]]} {
	return {}
    }
    set ranges [mappedRange]
    if {$ranges eq ""} {
	return {{0 255} 1}
    }
    if {[llength [lsort -unique $ranges]] != 1 || ![allFinite [lindex $ranges 0]]} {
	return {}
    }
    list [lindex $ranges 0] 0
}

# rawview::barColours --
#	Photo p gets the colours a read gives count samples spread evenly
#	from the lower end of range to its upper one, as the open file's
#	samples are mapped: of bytes where they are put as stored, else as
#	doubles mapped from the range with the curve, gamma and colour map
#	in force.
proc ::rawview::barColours {p count range stored} {
    variable mapping
    variable opened
    lassign $range a b
    set lo [expr {min($a, $b)}]
    set hi [expr {max($a, $b)}]
    set fmt [list raw -useheader 0 -uuencode 0 -width $count -height 1]
    set lut [expr {$mapping(lut) ne "grey" && [lutApplies [array get opened]]
	? [list -lut $mapping(lut)] : {}}]
    if {$stored} {
	set data [binary format cu* [lmap i [lsearch -all [lrepeat $count x] x] {
	    expr {$i * 256 / $count}
	}]]
	lappend fmt -nomap 1 {*}$lut
    } else {
	set values [lmap i [lsearch -all [lrepeat $count x] x] {
	    expr {$lo + ($hi - $lo) * $i / double(max(1, $count - 1))}
	}]
	set curve [scaleOptions]
	if {[lindex $mapping(transfer) 0] eq "histeq"} {
	    # Equalised: each value goes where its share of the frame's
	    # samples below it puts it, a linear ramp from there.
	    set values [lmap t [histogramShares $lo $hi $values] {expr {$lo + ($hi - $lo) * $t}}]
	    set curve {}
	}
	set data [binary format q* $values]
	lappend fmt -pixeltype float64 -byteorder [hostOrder] -min $a -max $b {*}$curve \
	    {*}$lut -gamma $mapping(gamma)
    }
    $p blank
    $p put $data -format $fmt
}

# rawview::histogramShares --
#	For each of values, the share of the frame's samples from lo to hi
#	that lie at or below it, as the histogram of its first channel
#	counts them (each bin spread evenly over its span).
proc ::rawview::histogramShares {lo hi values} {
    variable histogram
    lassign [lindex $histogram(spans) 0] slo shi
    set bins [lindex $histogram(bins) 0]
    set width [expr {$shi > $slo ? double($shi - $slo) / [llength $bins] : 1.0}]
    set below [lmap v [concat $values [list $hi]] {
	set n 0.0
	set b 0
	foreach count $bins {
	    set from [expr {max($lo, $slo + $b * $width)}]
	    set to [expr {min($v, $slo + ($b + 1) * $width)}]
	    if {$to > $from} {
		set n [expr {$n + $count * ($to - $from) / $width}]
	    }
	    incr b
	}
	set n
    }]
    set all [lindex $below end]
    lmap n [lrange $below 0 end-1] {expr {$all > 0 ? $n / $all : 0.0}}
}

# rawview::niceTicks --
#	Round numbers between lo and hi, a few of them, for the colour bar.
proc ::rawview::niceTicks {lo hi} {
    set span [expr {double($hi - $lo)}]
    if {$span <= 0} {
	return {}
    }
    set step [expr {10.0 ** floor(log10($span / 4))}]
    foreach k {1 2 5 10} {
	if {$span / ($k * $step) <= 5} {
	    set step [expr {$k * $step}]
	    break
	}
    }
    set ticks {}
    for {set v [expr {ceil($lo / $step) * $step}]} {$v <= $hi} {set v [expr {$v + $step}]} {
	lappend ticks [fmtNumber $v]
    }
    return $ticks
}

# rawview::drawColourBar --
#	The colour bar of the mapping panel: the colours of the range mapped
#	from, low values left, its ends' numbers below them and ticks at
#	round numbers between; a word where there is no one range.
proc ::rawview::drawColourBar {} {
    set c .side.map.bar
    $c delete all
    set shown [barRange]
    set width [winfo reqwidth $c]
    if {$shown eq ""} {
	variable opened
	if {$opened(path) ne ""} {
	    $c create text 4 8 -anchor w -font TkTooltipFont -tags note -text [expr {
		[yuvFrames [array get opened]] ? "YUV frames are shown as converted, unmapped"
		: "a range per channel: see the histogram"}]
	}
	return
    }
    lassign $shown range stored
    set inner [expr {$width - 8}]
    if {"rawviewBar" ni [image names]} {
	image create photo rawviewBar
	image create photo rawviewBarRow
    }
    if {[catch {barColours rawviewBarRow $inner $range $stored}]} {
	return
    }
    rawviewBar blank
    rawviewBar copy rawviewBarRow -to 0 0 $inner 11
    $c create image 4 0 -anchor nw -image rawviewBar -tags colours
    set lo [expr {min([lindex $range 0], [lindex $range 1])}]
    set hi [expr {max([lindex $range 0], [lindex $range 1])}]
    set font TkTooltipFont
    $c create text 4 13 -anchor nw -text [numberText $lo] -font $font -tags {end tick}
    $c create text [expr {$width - 4}] 13 -anchor ne -text [numberText $hi] -font $font -tags {end tick}
    set span [expr {$hi > $lo ? double($hi - $lo) : 1.0}]
    # Ticks at round numbers; a number where it leaves the ends room.
    set left [expr {4 + [font measure $font [numberText $lo]] + 8}]
    set right [expr {$width - 4 - [font measure $font [numberText $hi]] - 8}]
    foreach v [niceTicks $lo $hi] {
	set x [expr {4 + ($v - $lo) / $span * ($inner - 1)}]
	$c create line $x 11 $x 14 -tags mark
	set half [expr {[font measure $font $v] / 2 + 4}]
	if {$x - $half > $left && $x + $half < $right} {
	    $c create text $x 13 -anchor n -text $v -font $font -tags tick
	    set left [expr {$x + $half}]
	}
    }
}
