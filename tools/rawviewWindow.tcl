# rawviewWindow.tcl --
#
#	The window half of the viewer: the window, what it shows of the
#	data half's announcements (init subscribes), the mapping controls'
#	actions, the pointer readout and the histogram's drawing. The
#	toolbar and the side panel's sections are built in rawviewPanels.tcl,
#	the view, zoom and pan are in rawviewView.tcl.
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
    # player: the frames played at a rate. playing (1 while they are),
    #    rate (frames a second, as typed), fps (the rate in force), note
    #    (why a typed rate is refused),
    #    pending (the next step's timer), t0 and count (when playing
    #    started, or caught up last, and the frames shown since).
    variable player
    array set player {playing 0 rate 10 fps 10 note {} pending {} t0 0 count 0}
}

# --- what the data half announces -----------------------------------------

# rawview::fileShown --
#	A file was opened: its histogram and controls.
proc ::rawview::fileShown {} {
    variable opened
    stopPlaying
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
    foreach w {s e own fixed play.b play.rate} {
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
    forgetTiles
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
    if {[llength $opened(stack)]} {
	append text "; frame $opened(index) of folder [file tail [file dirname $opened(path)]] (its [llength $opened(stack)] files, one a frame)"
    } elseif {$opened(frames) > 1} {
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
    if {[levelShown] > 1} {
	append text "; 1:[levelShown] overview"
	if {[viewStep $viewing(scale)] < [levelShown] && [piecesProblem] ne ""} {
	    append text " ([piecesProblem])"
	}
    }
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
	set v [expr {[isFloat $opened(type)] ? [fmtNumber $value] : round($value)}]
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
    set level $opened(level)
    set all [expr {wide([overviewSide $opened(width) $level]) * [overviewSide $opened(height) $level]}]
    set of [expr {$level > 1 ? " of the 1:$level overview" : ""}]
    if {$histogram(pixels) == $all} {
	set window(histNote) "all $all pixels$of"
    } else {
	set window(histNote) "$histogram(pixels) of $all pixels$of: the rest are not in the file"
    }
    set nan [tcl::mathop::+ 0 {*}$histogram(nan)]
    set inf [tcl::mathop::+ 0 {*}$histogram(inf)]
    if {$nan || $inf} {
	append window(histNote) "; left out: $nan NaN and $inf infinite samples"
    }
    if {[yuvFrames [array get opened]]} {
	append window(histNote) "; of the [expr {$opened(nchan) == 1 ? "grey" : "RGB"}] samples the YUV frame converts to"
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
    foreach p [list $zoomedPhoto $::rawview::basePhoto $::rawview::stripPhoto $::rawview::ratioPhoto] {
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
    playerControls .side.frames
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
    bind . <Control-O> ::rawview::openFolderDialog
    bind . <Control-s> {::rawview::saveDialog raw}
    bind . <Control-q> exit
    bind . <Control-r> ::rawview::showResults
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
	    openFailed openFailedShown error errorShown results resultsShown} {
	subscribe $event ::rawview::$command
    }
    clearMeasures
    updateControls
    canvasResized
    # The toolbar is never cut: the window is never narrower.
    update idletasks
    wm minsize . [winfo reqwidth .tb] 360
}

# rawview::canvasResized --
#	The canvas has a new size: overviews opened from now on fill it,
#	and the view is drawn again.
proc ::rawview::canvasResized {} {
    variable fitFloor
    # Without dialogs (-save, -screenshot) frames are held whole, as read.
    if {!$::rawview::batch} {
	set ::rawview::fitSize [concat [canvasSize] $fitFloor]
    }
    scheduleView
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

# rawview::playerControls --
#	The player's row in the frame panel f: Play (Pause while playing)
#	and the rate in frames a second.
proc ::rawview::playerControls {f} {
    ttk::frame $f.play
    ttk::button $f.play.b -text Play -width 6 -command ::rawview::togglePlaying
    ttk::spinbox $f.play.rate -from 1 -to 120 -increment 1 -width 5 \
	-textvariable ::rawview::player(rate) -command ::rawview::rateChanged
    bind $f.play.rate <Return> ::rawview::rateChanged
    bind $f.play.rate <FocusOut> ::rawview::rateChanged
    ttk::label $f.play.unit -text "frames/s"
    ttk::label $f.play.note -textvariable ::rawview::player(note)
    pack $f.play.b $f.play.rate $f.play.unit $f.play.note -side left -padx {0 4}
    grid $f.play - - -sticky w -pady {2 0}
    tip $f.play.b "Play the frames from the one shown, the first again after the last"
    tip $f.play.rate "Frames a second, above 0 and at most 120"
}

# rawview::playRate --
#	The rate typed, a number of frames a second above 0 and at most
#	120; {} for any other text.
proc ::rawview::playRate {} {
    variable player
    set r [string trim $player(rate)]
    if {![string is double -strict $r] || !($r > 0 && $r <= 120)} {
	return {}
    }
    return $r
}

# rawview::rateChanged --
#	A rate was typed or stepped: taken from the next frame on, or
#	refused with a note (the frames play on at the rate before).
proc ::rawview::rateChanged {} {
    variable player
    if {[playRate] eq ""} {
	set player(note) "the rate must be above 0 and at most 120"
	return
    }
    set player(note) {}
    set player(fps) [playRate]
    # The next frames at the new rate, counted from now.
    set player(t0) [clock milliseconds]
    set player(count) 0
}

# rawview::togglePlaying, startPlaying, stopPlaying --
#	Play and Pause: the frames follow one another at the rate, the
#	first again after the last, until paused, another file is opened or
#	a frame cannot be shown.
proc ::rawview::togglePlaying {} {
    variable player
    if {$player(playing)} {
	stopPlaying
    } else {
	startPlaying
    }
}
proc ::rawview::startPlaying {} {
    variable player
    variable opened
    if {$player(playing) || $opened(frames) < 2 || [playRate] eq ""} {
	rateChanged
	return
    }
    set player(playing) 1
    rateChanged
    .side.frames.play.b configure -text Pause
    set player(pending) [after [playDelay] ::rawview::playStep]
}
proc ::rawview::stopPlaying {} {
    variable player
    after cancel $player(pending)
    set player(pending) {}
    set player(playing) 0
    if {$::rawview::built} {
	.side.frames.play.b configure -text Play
    }
}

# rawview::playDelay --
#	The milliseconds until the next frame is due: the count-th after t0
#	at the rate, at once where it is late. A player that has fallen
#	behind by more than a frame counts from now: slow frames are shown
#	one after another, never queued.
proc ::rawview::playDelay {} {
    variable player
    set period [expr {1000.0 / $player(fps)}]
    set now [clock milliseconds]
    set due [expr {$player(t0) + round(($player(count) + 1) * $period)}]
    if {$due < $now - $period} {
	set player(t0) $now
	set player(count) 0
	set due [expr {$now + round($period)}]
    }
    expr {max(0, $due - $now)}
}

# rawview::playStep --
#	The next frame while playing, and the one after it scheduled.
proc ::rawview::playStep {} {
    variable player
    variable opened
    set player(pending) {}
    if {!$player(playing)} {
	return
    }
    if {![setFrame [expr {($opened(index) + 1) % max(1, $opened(frames))}]]} {
	stopPlaying
	return
    }
    incr player(count)
    set player(pending) [after [playDelay] ::rawview::playStep]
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
    bind $c <Configure> ::rawview::canvasResized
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
