# rawviewWindow.tcl --
#
#	The window half of the viewer: its widgets, the mapping controls,
#	the pointer readout and the histogram's drawing (the view, zoom and
#	pan are in rawviewView.tcl). It listens to the data half's
#	announcements (init subscribes).
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::rawview {
    # controls: the texts in the mapping entries (gamma, min, max, clip)
    #    and the sliders' values (gammaSlider, minSlider, maxSlider,
    #    clipSlider); frame and frameSlider, the frame shown; frames, how
    #    the range goes with the frames (own per frame, or fixed).
    variable controls
    array set controls {gamma 1.0 min 0 max 0 clip 0 gammaSlider 1.0 minSlider 0
	maxSlider 0 clipSlider 0 frame 0 frameSlider 0 frames own}
    # window: the texts shown: status, readout, mapNote, histNote, level
    #    (the zoom); pointer, the image pixel {col row} the readout is of
    #    ({} when the pointer is not over the view).
    variable window
    array set window {status {} readout {} mapNote {} histNote {} level {} pointer {}}
}

# --- what the data half announces -----------------------------------------

# rawview::fileShown --
#	A file was opened: its histogram and controls.
proc ::rawview::fileShown {} {
    variable opened
    # A single frame needs no frame controls: folded until there are more.
    if {$::rawview::built} {
	foldSection .side.frames [expr {$opened(frames) > 1}]
    }
    clearMeasures
    drawHistogram
    updateControls
    frameShown
}

# rawview::frameShown --
#	Another frame is shown: the frame controls, the histogram, and the
#	profile and statistics of the same line and rectangle in it.
proc ::rawview::frameShown {} {
    variable opened
    variable controls
    variable measure
    if {!$::rawview::built} {
	return
    }
    set controls(frame) $opened(index)
    set controls(frameSlider) $opened(index)
    set last [expr {max(0, $opened(frames) - 1)}]
    .side.frames.s configure -to [expr {max(1, $last)}]
    .side.frames.e configure -to $last
    foreach w {s e own fixed} {
	.side.frames.$w state [expr {$last > 0 ? "!disabled" : "disabled"}]
    }
    .side.frames.count configure -text [expr {$opened(frames) > 0 ? "of $opened(frames)" : "(incomplete)"}]
    histogramNote
    drawHistogram
    readoutShown
    textsShown
    if {[winfo exists .profile] && $measure(line) ne ""} {
	showProfile {*}$measure(line)
    }
    if {$measure(stats) ne ""} {
	showStats {*}$measure(rect)
    }
}

# rawview::imageShown --
#	The photo was read again: the view, the markers and the texts.
proc ::rawview::imageShown {} {
    forgetBase
    refreshView
    drawMarkers
    readoutShown
    textsShown
}

# rawview::readoutShown --
#	The readout follows the frame and the mapping under a pointer that
#	has not moved.
proc ::rawview::readoutShown {} {
    variable window
    if {$window(pointer) ne ""} {
	set window(readout) [readout {*}$window(pointer)]
    }
}

# rawview::zoomShown --
#	The view was drawn again: the zoom in the status line and title.
proc ::rawview::zoomShown {} {
    variable window
    variable viewing
    set window(level) [zoomText $viewing(scale)]
    textsShown
}

# rawview::statusText --
#	The status line: the file and its layout, the frame, what is
#	missing or over, the range mapped from, the zoom and the read time.
proc ::rawview::statusText {} {
    variable opened
    variable lastRead
    variable viewing
    if {$opened(path) eq ""} {
	return {}
    }
    set text "[file tail $opened(path)]: [layoutText [array get opened]], [wordText scanorder $opened(scanorder)], [expr {$opened(header) ? "header of $opened(headerLen) bytes" : "no header"}]"
    if {$opened(frames) > 1} {
	append text "; frame $opened(index) (frames 0 to [expr {$opened(frames) - 1}])"
    }
    set missing [missingText]
    if {$missing ne ""} {
	append text "; $missing"
    }
    set range [rangeText]
    if {$range ne ""} {
	append text "; mapped from $range"
    }
    append text "; zoom [expr {$viewing(zoom) eq "fit" ? "fit, " : ""}][zoomText $viewing(scale)]"
    append text "; read in $lastRead(ms) ms"
    return $text
}

# rawview::textsShown --
#	The status line and the title follow what is shown.
proc ::rawview::textsShown {} {
    variable window
    variable opened
    variable viewing
    if {!$::rawview::built} {
	return
    }
    set window(status) [statusText]
    if {$opened(path) eq ""} {
	wm title . rawview
    } else {
	wm title . "[file tail $opened(path)] \u2013 [zoomText $viewing(scale)] \u2013 rawview"
    }
}

# rawview::openFailedShown --
#	An Open failed: the status says which file still is shown.
proc ::rawview::openFailedShown {path} {
    variable opened
    variable window
    set window(status) "[file tail $path] could not be opened"
    if {$opened(path) ne ""} {
	append window(status) "; still showing [file tail $opened(path)]"
    }
}

# rawview::errorShown --
#	A message of the data half, in a dialog. Without dialogs (-save,
#	-screenshot) it goes to the standard error and the viewer exits with
#	1; under the tests it is only kept (errors).
proc ::rawview::errorShown {msg detail} {
    variable batch
    if {[info exists ::rawview::testing]} {
	return
    }
    if {$batch} {
	puts stderr "rawview: $msg[expr {$detail eq "" ? "" : "\n$detail"}]"
	exit 1
    }
    tk_messageBox -parent . -icon error -title rawview -message $msg -detail $detail
}

# --- the mapping controls -------------------------------------------------

# rawview::mappingShown --
#	The entries, sliders and notes show the mapping in force.
proc ::rawview::mappingShown {} {
    variable mapping
    variable controls
    foreach key {gamma min max clip} {
	set controls($key) $mapping($key)
	set controls(${key}Slider) $mapping($key)
    }
    set controls(frames) [expr {$mapping(mode) eq "given" ? "fixed" : "own"}]
    updateControls
    drawMarkers
    textsShown
}

# rawview::applyEntries --
#	Takes the values typed into the entries: gamma must be a number
#	above 0.01 and at most 100 (others would be refused by the format),
#	min and max any numbers; a changed end chooses the given range.
proc ::rawview::applyEntries {} {
    variable mapping
    variable controls
    variable window
    set g [string trim $controls(gamma)]
    if {[gammaProblem $g] ne ""} {
	set window(mapNote) "gamma must be a number above 0.01 and at most 100"
	set controls(gamma) $mapping(gamma)
	return 0
    }
    set changes [list gamma $g]
    set p [string trim $controls(clip)]
    if {[clipProblem $p] ne ""} {
	set window(mapNote) "clip must be a percentage, 0 or above and below 50"
	set controls(clip) $mapping(clip)
	return 0
    }
    if {$p != $mapping(clip)} {
	lappend changes mode own
    }
    lappend changes clip $p
    foreach key {min max} {
	set v [string trim $controls($key)]
	if {![string is double -strict $v]} {
	    set window(mapNote) "$key must be a number"
	    set controls($key) $mapping($key)
	    return 0
	}
	if {$v != $mapping($key)} {
	    lappend changes mode given
	}
	lappend changes $key $v
    }
    setMapping {*}$changes
    return 1
}

# rawview::sliderMoved --
#	A slider was moved to value: gamma in steps of 0.01, a range end in
#	whole numbers for 16-bit data. Moving min or max chooses the given
#	range. The read follows once the queued events are handled.
proc ::rawview::sliderMoved {key value} {
    variable opened
    if {$key eq "gamma"} {
	setMapping -later gamma [fmtNumber [expr {max(0.1, round($value * 100) / 100.0)}]]
    } elseif {$key eq "clip"} {
	setMapping -later clip [fmtNumber [expr {round($value * 10) / 10.0}]] mode own
    } else {
	set v [expr {$opened(type) in {float float64} ? [fmtNumber $value] : round($value)}]
	setMapping -later $key $v mode given
    }
}

# rawview::updateControls --
#	Enables what applies to the mapping in force and explains it.
proc ::rawview::updateControls {} {
    variable opened
    variable mapping
    variable window
    variable histogram
    if {!$::rawview::built} {
	return
    }
    set w .side.map
    if {$opened(path) ne "" && [asStored [array get opened]]} {
	set window(mapNote) "8-bit samples are shown as stored: a fixed range, gamma, clip, auto contrast or inversion maps them"
    } elseif {$mapping(mode) eq "given" && $mapping(min) == 0 && $mapping(max) == 0} {
	set window(mapNote) "a range of 0 to 0 means the data's own range"
    } elseif {$mapping(mode) ne "own" && ($mapping(clip) != 0 || $mapping(range) ne "channel")} {
	set window(mapNote) "one range and clip shape the own range only"
    } elseif {$mapping(invert) && $mapping(mode) eq "own" && $mapping(range) eq "channel" && $opened(nchan) > 1} {
	set window(mapNote) "inverted: one range for all channels"
    } else {
	set window(mapNote) {}
    }
    # The note takes room only when it says something.
    if {$window(mapNote) eq ""} {
	grid remove $w.note
    } else {
	grid $w.note
    }
    if {[info exists histogram(lo)]} {
	foreach s {mins maxs} {
	    $w.$s configure -from $histogram(lo) -to $histogram(hi)
	}
    }
}

# rawview::pointer --
#	The pointer moved over the canvas at window position x, y.
proc ::rawview::pointer {c x y} {
    variable window
    set window(pointer) [imagePixel $c $x $y]
    set window(readout) [readout {*}$window(pointer)]
}

# rawview::imagePixel --
#	The image pixel {col row} under window position x, y of canvas c.
proc ::rawview::imagePixel {c x y} {
    variable viewing
    list [expr {int(floor([$c canvasx $x] / $viewing(scale)))}] \
	[expr {int(floor([$c canvasy $y] / $viewing(scale)))}]
}

# --- the histogram's drawing ------------------------------------------------

# rawview::channelColours --
#	Line colours of the channels in the histogram and the profile.
proc ::rawview::channelColours {n} {
    if {$n == 1} {
	return {gray20}
    }
    lrange {red3 green4 blue3 gray50} 0 [expr {$n - 1}]
}

# rawview::histogramNote --
#	The note under the histogram: the pixels counted and the samples
#	left out.
proc ::rawview::histogramNote {} {
    variable window
    variable histogram
    variable opened
    set all [expr {wide($opened(width)) * $opened(height)}]
    if {$histogram(pixels) == $all} {
	set window(histNote) "all $all pixels"
    } else {
	set window(histNote) "$histogram(pixels) of $all pixels: the rest are not in the file"
    }
    set nan [tcl::mathop::+ 0 {*}$histogram(nan)]
    set inf [tcl::mathop::+ 0 {*}$histogram(inf)]
    if {$nan || $inf} {
	append window(histNote) "; left out: $nan NaN and $inf infinite samples"
    }
}

# rawview::histX --
#	Canvas x of a sample value in the histogram.
proc ::rawview::histX {v width} {
    variable histogram
    set span [expr {$histogram(hi) > $histogram(lo) ? double($histogram(hi) - $histogram(lo)) : 1.0}]
    expr {4 + max(0.0, min(1.0, ($v - $histogram(lo)) / $span)) * ($width - 8)}
}

# rawview::drawHistogram --
#	Draws the histogram (counts on a logarithmic scale), each channel's
#	bins where they lie between the smallest and largest value of all,
#	and the range markers.
proc ::rawview::drawHistogram {} {
    variable histogram
    variable opened
    if {!$::rawview::built || ![info exists histogram(bins)]} {
	return
    }
    set c .side.hist.c
    $c delete all
    set width [winfo reqwidth $c]
    set height [winfo reqheight $c]
    set top 1
    foreach bins $histogram(bins) {
	set top [tcl::mathfunc::max $top {*}$bins]
    }
    foreach bins $histogram(bins) span $histogram(spans) colour [channelColours $opened(nchan)] {
	lassign $span lo hi
	if {![allFinite $span]} {
	    continue
	}
	set step [expr {double($hi - $lo) / [llength $bins]}]
	set pts {}
	set i 0
	foreach count $bins {
	    lappend pts [histX [expr {$lo + ($i + 0.5) * $step}] $width] \
		[expr {$height - 4 - log(1 + $count) / log(1 + $top) * ($height - 8)}]
	    incr i
	}
	$c create line $pts -fill $colour -tags curve
    }
    .side.hist.lo configure -text [numberText $histogram(lo)]
    .side.hist.hi configure -text [numberText $histogram(hi)]
    drawMarkers
}

# rawview::drawMarkers --
#	Dashed lines where the range each channel is mapped from lies in the
#	histogram, in the channel's colour.
proc ::rawview::drawMarkers {} {
    variable opened
    variable histogram
    if {!$::rawview::built || ![info exists histogram(bins)]} {
	return
    }
    set c .side.hist.c
    $c delete marker
    set width [winfo reqwidth $c]
    set height [winfo reqheight $c]
    set ranges [mappedRange]
    set colours [channelColours $opened(nchan)]
    # One range for all channels is marked once.
    if {[llength [lsort -unique $ranges]] == 1} {
	set ranges [lrange $ranges 0 0]
	set colours orange3
    }
    foreach range $ranges colour $colours {
	foreach v $range {
	    if {[allFinite $v]} {
		set x [histX $v $width]
		$c create line $x 0 $x $height -dash {4 3} -fill $colour -tags marker
	    }
	}
    }
}

# --- the window -------------------------------------------------------------

# rawview::init --
#	Creates the photos and the window's widgets (once), and listens to
#	the data half.
proc ::rawview::init {} {
    variable photo
    variable zoomedPhoto
    variable built
    if {$built} {
	return
    }
    useTheme
    image create photo $photo
    foreach p [list $zoomedPhoto $::rawview::basePhoto $::rawview::stripPhoto] {
	image create photo $p
    }
    wm title . rawview
    toolbar .tb

    ttk::frame .view
    canvas .view.c -width 720 -height 560 -background gray25 -highlightthickness 0 \
	-xscrollcommand {::rawview::scrolled .view.x} -yscrollcommand {::rawview::scrolled .view.y}
    ttk::scrollbar .view.x -orient horizontal -command {.view.c xview}
    ttk::scrollbar .view.y -orient vertical -command {.view.c yview}
    .view.c create image 0 0 -anchor nw -tags img
    grid .view.c .view.y -sticky nsew
    grid .view.x -sticky ew
    grid rowconfigure .view 0 -weight 1
    grid columnconfigure .view 0 -weight 1
    bindView .view.c

    scrollingPanel .sidec .sidey .side
    sidePanels
    ttk::label .status -textvariable ::rawview::window(status) -anchor w -padding {6 3} \
	-justify left
    # A long status line wraps rather than being cut.
    bind .status <Configure> {%W configure -wraplength [expr {max(200, %w - 12)}]}

    grid .tb - - -sticky ew
    grid .view .sidec .sidey -sticky nsew
    grid .status - - -sticky ew
    grid rowconfigure . 1 -weight 1
    grid columnconfigure . 0 -weight 1
    grid remove .sidey
    wheelScrolls .sidec .side

    bind . <Control-o> ::rawview::openDialog
    bind . <Control-s> {::rawview::saveDialog raw}
    bind . <Control-q> exit
    bind . <Next> {::rawview::stepFrame 1}
    bind . <Prior> {::rawview::stepFrame -1}
    foreach {keys what} {{plus equal KP_Add} in {minus KP_Subtract} out {0 KP_0} fit {1 KP_1} 1} {
	foreach key $keys {
	    bind . <Key-$key> [list ::rawview::zoomKey $what]
	}
    }
    foreach {key dx dy} {Left -1 0 Right 1 0 Up 0 -1 Down 0 1} {
	bind . <Key-$key> [list ::rawview::panKey $dx $dy]
    }
    set built 1
    foreach {event command} {opened fileShown frame frameShown read imageShown mapping mappingShown
	    openFailed openFailedShown error errorShown} {
	subscribe $event ::rawview::$command
    }
    clearMeasures
    updateControls
    # The toolbar is never cut: the window is never narrower.
    update idletasks
    wm minsize . [winfo reqwidth .tb] 360
}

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
    ttk::label $tb.level -textvariable ::rawview::window(level) -style Level.TLabel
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
	level "The zoom in force"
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
    canvas $h.c -width 330 -height 80 -background white -highlightthickness 0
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
    set s [section .side.stats "Rectangle (Control-drag)"]
    ttk::label $s.v -textvariable ::rawview::measure(statsText) -justify left -width 42 \
	-font TkFixedFont
    grid $s.v -sticky w
    foreach w {map frames hist px stats} {
	grid .side.$w -sticky ew -padx {6 4} -pady 2
    }
    grid columnconfigure .side 0 -weight 1
}

# rawview::mappingControls --
#	The mapping panel m: the range (the data's own, a fixed one, or
#	none), a slider and an entry each for the range's ends, gamma and
#	clip, one range for all channels, inversion, the auto-contrast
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
	grid $m.l$key $m.${key}s $m.${key}e -sticky w -pady 1
	grid configure $m.${key}s -sticky ew -padx 4
    }
    ttk::frame $m.checks
    ttk::checkbutton $m.rall -text "one range for all" -onvalue all -offvalue channel \
	-variable ::rawview::mapping(range) -command {::rawview::setOneRange $::rawview::mapping(range)}
    ttk::checkbutton $m.invert -text invert -variable ::rawview::mapping(invert) \
	-command {::rawview::setInvert $::rawview::mapping(invert)}
    pack $m.rall $m.invert -in $m.checks -side left -padx {0 8}
    grid $m.checks - - -sticky w -pady {2 0}
    ttk::frame $m.preset
    ttk::button $m.auto -text "Auto contrast" -command ::rawview::autoContrast
    ttk::checkbutton $m.autodef -text "for every file" -variable ::rawview::prefs(autoContrast) \
	-command ::rawview::autoContrastDefault
    pack $m.auto $m.autodef -in $m.preset -side left -padx {0 8}
    grid $m.preset - - -sticky w -pady {2 0}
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
    } {
	tip $m.$w $text
    }
    foreach key {min max gamma clip} {
	tip $m.${key}e [tipText $m.${key}s]
    }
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

# rawview::frameSliderMoved --
#	The frame slider was moved to value: the frame follows once the
#	queued events are handled.
proc ::rawview::frameSliderMoved {value} {
    variable framePending
    set k [expr {int(round($value))}]
    if {[info exists framePending]} {
	after cancel $framePending
    }
    set framePending [after idle [list ::rawview::setFrame $k]]
}

# rawview::stepFrame --
#	The next (dir 1) or previous (dir -1) frame.
proc ::rawview::stepFrame {dir} {
    variable opened
    setFrame [expr {$opened(index) + $dir}]
}

# rawview::bindView --
#	The canvas's pointer bindings: the readout, the wheel zooms about
#	the pointer, button 1 drags (pan, or with Shift a profile line,
#	with Control a statistics rectangle, or as the Drag tool says),
#	button 2 pans.
proc ::rawview::bindView {c} {
    bind $c <Motion> {::rawview::pointer %W %x %y}
    bind $c <Leave> {array set ::rawview::window {readout {} pointer {}}}
    bind $c <Configure> ::rawview::scheduleView
    bind $c <ButtonPress-2> {%W scan mark %x %y}
    bind $c <B2-Motion> {%W scan dragto %x %y 1}
    bind $c <MouseWheel> {::rawview::wheel %x %y %D}
    # X11 under Tk 8.6 reports the wheel as buttons 4 and 5.
    if {![package vsatisfies [package provide Tk] 9.0-]} {
	bind $c <Button-4> {::rawview::wheel %x %y 1}
	bind $c <Button-5> {::rawview::wheel %x %y -1}
    }
    bind $c <ButtonPress-1> {::rawview::dragStart %W %x %y [::rawview::dragTool %s]}
    bind $c <B1-Motion> {::rawview::dragMove %W %x %y}
    bind $c <ButtonRelease-1> {::rawview::dragEnd %W %x %y}
}

# rawview::modeChanged --
#	The range mode was chosen with its radio button.
proc ::rawview::modeChanged {} {
    variable mapping
    setMode $mapping(mode)
}

# rawview::screenshot --
#	Saves the viewer's window as PNG with ImageMagick's import.
proc ::rawview::screenshot {path} {
    update
    after 300 {set ::rawview::shotReady 1}
    vwait ::rawview::shotReady
    update
    exec import -window [wm frame .] $path
}
