# rawviewPanels.tcl --
#
#	The widgets around the view: the toolbar, and the sections of the
#	side panel (mapping, frame, histogram, the pixel under the pointer,
#	the rectangle's statistics), each with the tooltips that name the
#	options behind its controls. What they do is in rawviewWindow.tcl.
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
