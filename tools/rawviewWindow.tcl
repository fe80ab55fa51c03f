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
    # controls: the texts in the mapping entries (gamma, min, max) and
    #    the sliders' values (gammaSlider, minSlider, maxSlider).
    variable controls
    array set controls {gamma 1.0 min 0 max 0 gammaSlider 1.0 minSlider 0 maxSlider 0}
    # window: the texts shown: status, readout, mapNote, histNote.
    variable window
    array set window {status {} readout {} mapNote {} histNote {}}
}

# --- what the data half announces -----------------------------------------

# rawview::fileShown --
#	A file was opened: its histogram and controls.
proc ::rawview::fileShown {} {
    variable window
    variable histogram
    if {$histogram(step) > 1} {
	set window(histNote) "subsample: rows and columns in steps of $histogram(step), $histogram(sampled) of $histogram(total) pixels"
    } else {
	set window(histNote) "all $histogram(sampled) pixels"
    }
    clearMeasures
    drawHistogram
    updateControls
}

# rawview::imageShown --
#	The photo was read again: the view, the markers and the status.
proc ::rawview::imageShown {} {
    variable opened
    variable lastRead
    variable window
    refreshView
    drawMarkers
    set n $opened(nchan)
    set window(status) "[file tail $opened(path)]: $opened(width)\u00d7$opened(height), $n channel[expr {$n == 1 ? {} : {s}}], $opened(type), $opened(byteorder), $opened(scanorder), [expr {$opened(header) ? "header of $opened(headerLen) bytes" : "no header"}]; read in $lastRead(ms) ms"
    set range [exactRange]
    if {$range ne ""} {
	append window(status) "; mapped from $range"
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
    foreach key {gamma min max} {
	set controls($key) $mapping($key)
	set controls(${key}Slider) $mapping($key)
    }
    updateControls
    drawMarkers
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
    } else {
	set v [expr {$opened(type) eq "float" ? [fmtNumber $value] : round($value)}]
	setMapping -later $key $v mode given
    }
}

# rawview::updateControls --
#	Enables what applies to the open file's samples and explains it.
proc ::rawview::updateControls {} {
    variable opened
    variable mapping
    variable window
    variable histogram
    if {!$::rawview::built} {
	return
    }
    set w .side.map
    set byte [expr {$opened(type) eq "byte"}]
    foreach c {own given nomap gammas gammae mins mine maxs maxe} {
	$w.$c state [expr {$byte ? "disabled" : "!disabled"}]
    }
    if {$byte} {
	set window(mapNote) "8-bit samples are shown as stored: the mapping applies to 16-bit and float data"
    } elseif {$mapping(mode) eq "given" && $mapping(min) == 0 && $mapping(max) == 0} {
	set window(mapNote) "a range of 0 to 0 means the data's own range"
    } else {
	set window(mapNote) {}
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
    set window(readout) [readout {*}[imagePixel $c $x $y]]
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

# rawview::histX --
#	Canvas x of a sample value in the histogram.
proc ::rawview::histX {v width} {
    variable histogram
    set span [expr {$histogram(hi) > $histogram(lo) ? double($histogram(hi) - $histogram(lo)) : 1.0}]
    expr {4 + max(0.0, min(1.0, ($v - $histogram(lo)) / $span)) * ($width - 8)}
}

# rawview::drawHistogram --
#	Draws the histogram (counts on a logarithmic scale) and the range
#	markers.
proc ::rawview::drawHistogram {} {
    variable histogram
    variable opened
    variable histBins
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
    foreach bins $histogram(bins) colour [channelColours $opened(nchan)] {
	set pts {}
	set i 0
	foreach count $bins {
	    set x [expr {4 + ($i + 0.5) * ($width - 8) / $histBins}]
	    set y [expr {$height - 4 - log(1 + $count) / log(1 + $top) * ($height - 8)}]
	    lappend pts $x $y
	    incr i
	}
	$c create line $pts -fill $colour -tags curve
    }
    .side.hist.lo configure -text [fmtNumber $histogram(lo)]
    .side.hist.hi configure -text [fmtNumber $histogram(hi)]
    drawMarkers
}

# rawview::drawMarkers --
#	Dashed lines where the mapping range lies in the histogram.
proc ::rawview::drawMarkers {} {
    variable mapping
    variable opened
    variable histogram
    if {!$::rawview::built || ![info exists histogram(bins)]} {
	return
    }
    set c .side.hist.c
    $c delete marker
    if {$opened(type) eq "byte"} {
	return
    }
    switch -- $mapping(mode) {
	nomap {set range {0 255}}
	given {set range [list $mapping(min) $mapping(max)]}
	default {set range [list $histogram(lo) $histogram(hi)]}
    }
    if {$mapping(mode) eq "given" && $mapping(min) == 0 && $mapping(max) == 0} {
	set range [list $histogram(lo) $histogram(hi)]
    }
    set width [winfo reqwidth $c]
    set height [winfo reqheight $c]
    foreach v $range {
	set x [histX $v $width]
	$c create line $x 0 $x $height -dash {4 3} -fill orange3 -tags marker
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
    image create photo $photo
    image create photo $zoomedPhoto
    wm title . rawview

    ttk::frame .tb
    ttk::button .tb.open -text Open\u2026 -command ::rawview::openDialog
    ttk::button .tb.raw -text "Save raw\u2026" -command {::rawview::saveDialog raw}
    ttk::button .tb.png -text "Save PNG\u2026" -command {::rawview::saveDialog png}
    ttk::combobox .tb.files -textvariable ::rawview::opened(path) -width 40 -state readonly \
	-postcommand {.tb.files configure -values $::rawview::files}
    bind .tb.files <<ComboboxSelected>> {::rawview::openPath [.tb.files get]}
    ttk::label .tb.zl -text Zoom
    foreach {z label} {fit fit 1 1:1 2 2:1} {
	ttk::radiobutton .tb.z$z -text $label -value $z -variable ::rawview::viewing(zoom) \
	    -command ::rawview::refreshView
    }
    ttk::label .tb.tl -text Drag
    foreach {tool label} {pan pan profile profile stats statistics} {
	ttk::radiobutton .tb.t$tool -text $label -value $tool -variable ::rawview::viewing(tool)
    }
    pack .tb.open .tb.raw .tb.png .tb.files -side left -padx 2 -pady 2
    pack .tb.z2 .tb.z1 .tb.zfit .tb.zl -side right -padx 2
    pack .tb.tstats .tb.tprofile .tb.tpan .tb.tl -side right -padx 2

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

    ttk::frame .side
    set m [ttk::labelframe .side.map -text Mapping -padding 4]
    ttk::radiobutton $m.own -text "own range of the data" -value own \
	-variable ::rawview::mapping(mode) -command ::rawview::modeChanged
    ttk::radiobutton $m.given -text "given range (-min, -max)" -value given \
	-variable ::rawview::mapping(mode) -command ::rawview::modeChanged
    ttk::radiobutton $m.nomap -text "no mapping (-nomap)" -value nomap \
	-variable ::rawview::mapping(mode) -command ::rawview::modeChanged
    grid $m.own - - -sticky w
    grid $m.given - - -sticky w
    grid $m.nomap - - -sticky w
    foreach {key from to} {gamma 0.1 5.0 min 0 1 max 0 1} {
	ttk::label $m.l$key -text $key
	ttk::scale $m.${key}s -orient horizontal -from $from -to $to -length 180 \
	    -variable ::rawview::controls(${key}Slider) -command [list ::rawview::sliderMoved $key]
	ttk::entry $m.${key}e -textvariable ::rawview::controls($key) -width 10
	bind $m.${key}e <Return> ::rawview::applyEntries
	bind $m.${key}e <FocusOut> ::rawview::applyEntries
	grid $m.l$key $m.${key}s $m.${key}e -sticky w -pady 1
    }
    ttk::label $m.note -textvariable ::rawview::window(mapNote) -wraplength 300 \
	-foreground firebrick -justify left
    grid $m.note - - -sticky w

    set h [ttk::labelframe .side.hist -text "Histogram of the stored samples" -padding 4]
    canvas $h.c -width 300 -height 140 -background white -highlightthickness 0
    ttk::label $h.lo
    ttk::label $h.hi
    ttk::label $h.note -textvariable ::rawview::window(histNote) -wraplength 300 -justify left
    grid $h.c - -sticky ew
    grid $h.lo $h.hi
    grid configure $h.lo -sticky w
    grid configure $h.hi -sticky e
    grid $h.note - -sticky w

    set p [ttk::labelframe .side.px -text "Pixel under the cursor" -padding 4]
    ttk::label $p.v -textvariable ::rawview::window(readout) -justify left -width 40 \
	-font TkFixedFont
    pack $p.v -anchor w
    set s [ttk::labelframe .side.stats -text "Rectangle (Control-drag)" -padding 4]
    ttk::label $s.v -textvariable ::rawview::measure(statsText) -justify left -width 44 \
	-font TkFixedFont
    pack $s.v -anchor w
    pack $m $h $p $s -side top -fill x -padx 4 -pady 4

    ttk::label .status -textvariable ::rawview::window(status) -anchor w -padding {4 2}

    grid .tb - -sticky ew
    grid .view .side -sticky nsew
    grid configure .side -sticky n
    grid .status - -sticky ew
    grid rowconfigure . 1 -weight 1
    grid columnconfigure . 0 -weight 1

    bind . <Control-o> ::rawview::openDialog
    bind . <Control-s> {::rawview::saveDialog raw}
    bind . <Control-q> exit
    set built 1
    foreach {event command} {opened fileShown read imageShown mapping mappingShown
	    openFailed openFailedShown error errorShown} {
	subscribe $event ::rawview::$command
    }
    clearMeasures
    updateControls
}

# rawview::bindView --
#	The canvas's pointer bindings: the readout, the wheel zooms about
#	the pointer, button 1 drags (pan, or with Shift a profile line,
#	with Control a statistics rectangle, or as the Drag tool says),
#	button 2 pans.
proc ::rawview::bindView {c} {
    bind $c <Motion> {::rawview::pointer %W %x %y}
    bind $c <Leave> {set ::rawview::window(readout) {}}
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
