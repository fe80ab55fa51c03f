# rawviewWindow.tcl --
#
#	The window half of the viewer: its widgets, the mapping controls,
#	the pointer readout, the histogram's drawing, zoom and pan. It
#	listens to the data half's announcements (init subscribes).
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
    # viewing: zoom (fit, or shown pixels per image pixel), scale (the
    #    one in force), shownRegion (the image part a zoomed copy holds),
    #    tool (what a drag with button 1 does: pan, profile or stats).
    variable viewing
    array set viewing {zoom fit scale 1.0 shownRegion {} tool pan}
    # window: the texts shown: status, readout, mapNote, histNote.
    variable window
    array set window {status {} readout {} mapNote {} histNote {}}
    variable zoomedPhoto rawviewView	;# the zoomed or subsampled copy shown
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

# --- view, zoom and pan -----------------------------------------------------

# rawview::zoomFactor --
#	Shown pixels per image pixel for a zoom mode: fit takes the largest
#	whole zoom, or the smallest subsampling, that fits the canvas, so
#	that a tiny frame fills the view as a large one does.
proc ::rawview::zoomFactor {mode w h cw ch} {
    if {$mode ne "fit"} {
	return [expr {double($mode)}]
    }
    if {$w <= 0 || $h <= 0} {
	return 1.0
    }
    if {$w > $cw || $h > $ch} {
	set k [expr {max(($w + $cw - 1) / $cw, ($h + $ch - 1) / $ch)}]
	return [expr {1.0 / $k}]
    }
    return [expr {double(max(1, min($cw / $w, $ch / $h)))}]
}

# rawview::zoomStep --
#	The next scale from scale towards larger (dir 1) or smaller (dir -1)
#	views: subsamplings 1/32 to 1/2 and whole zooms 1 to 1024 on a
#	ladder of about 1.5 a step. Returns scale at either end.
proc ::rawview::zoomStep {scale dir} {
    set ladder {}
    foreach k {32 16 8 4 2} {
	lappend ladder [expr {1.0 / $k}]
    }
    lappend ladder 1.0 2.0 3.0 4.0 6.0 8.0 12.0 16.0 24.0 32.0 48.0 64.0 96.0 128.0 \
	192.0 256.0 384.0 512.0 768.0 1024.0
    if {$dir > 0} {
	foreach z $ladder {
	    if {$z > $scale * 1.0001} {
		return $z
	    }
	}
    } else {
	foreach z [lreverse $ladder] {
	    if {$z < $scale * 0.9999} {
		return $z
	    }
	}
    }
    return $scale
}

# rawview::zoomAt --
#	Zooms one step in (dir 1) or out (dir -1), keeping the image point
#	under window position x, y of the canvas where it is.
proc ::rawview::zoomAt {x y dir} {
    variable viewing
    set c .view.c
    set old $viewing(scale)
    set new [zoomStep $old $dir]
    if {$new == $old} {
	return
    }
    # The image point under the pointer, in image pixels.
    set ix [expr {[$c canvasx $x] / $old}]
    set iy [expr {[$c canvasy $y] / $old}]
    set viewing(zoom) [expr {$new >= 1 ? int($new) : $new}]
    refreshView
    # Where the zoomed image is larger than the canvas, the point goes
    # back under the pointer; where it is smaller, it stays centred.
    lassign [$c cget -scrollregion] x0 y0 x1 y1
    $c xview moveto [expr {($ix * $new - $x - $x0) / double($x1 - $x0)}]
    $c yview moveto [expr {($iy * $new - $y - $y0) / double($y1 - $y0)}]
    refreshView
}

# rawview::wheel --
#	A mouse wheel turned by delta (its sign counts) at x, y.
proc ::rawview::wheel {x y delta} {
    if {$delta != 0} {
	zoomAt $x $y [expr {$delta > 0 ? 1 : -1}]
    }
}

# rawview::canvasSize --
#	The canvas's size {width height}, its requested size before it is
#	mapped.
proc ::rawview::canvasSize {} {
    set c .view.c
    set cw [winfo width $c]
    set ch [winfo height $c]
    if {$cw <= 1} {
	set cw [winfo reqwidth $c]
	set ch [winfo reqheight $c]
    }
    list $cw $ch
}

# rawview::visibleRegion --
#	The image pixels {c0 r0 c1 r1} (c1, r1 exclusive) that the canvas
#	shows at zoom z.
proc ::rawview::visibleRegion {z} {
    variable photo
    set c .view.c
    lassign [canvasSize] cw ch
    set x0 [expr {max(0.0, [$c canvasx 0])}]
    set y0 [expr {max(0.0, [$c canvasy 0])}]
    list [expr {int($x0 / $z)}] [expr {int($y0 / $z)}] \
	[expr {min([image width $photo], int(($x0 + $cw) / $z) + 1)}] \
	[expr {min([image height $photo], int(($y0 + $ch) / $z) + 1)}]
}

# rawview::scrollRegion --
#	The canvas's scroll region for an image shown sw by sh pixels in a
#	canvas of cw by ch: the image itself, centred where it is smaller.
proc ::rawview::scrollRegion {sw sh cw ch} {
    set x0 [expr {$sw < $cw ? -(($cw - $sw) / 2) : 0}]
    set y0 [expr {$sh < $ch ? -(($ch - $sh) / 2) : 0}]
    list $x0 $y0 [expr {$x0 + max($sw, $cw)}] [expr {$y0 + max($sh, $ch)}]
}

# rawview::refreshView --
#	Shows the photo at the zoom in force: 1:1 shows the photo itself,
#	subsampling a copy made with -subsample, and zooms above 1 copy
#	with -zoom only the part that the canvas shows, so that a large
#	image, or a large zoom, costs no more than a small one.
proc ::rawview::refreshView {} {
    variable viewing
    variable photo
    variable zoomedPhoto
    if {!$::rawview::built} {
	return
    }
    set c .view.c
    set w [image width $photo]
    set h [image height $photo]
    lassign [canvasSize] cw ch
    set scale [zoomFactor $viewing(zoom) $w $h $cw $ch]
    set viewing(scale) $scale
    set viewing(shownRegion) {}
    $c coords img 0 0
    if {$scale == 1.0} {
	$zoomedPhoto blank
	$zoomedPhoto configure -width 1 -height 1
	$c itemconfigure img -image $photo
	$c configure -scrollregion [scrollRegion $w $h $cw $ch]
    } elseif {$scale < 1} {
	$zoomedPhoto configure -width 0 -height 0
	$zoomedPhoto copy $photo -subsample [expr {int(round(1.0 / $scale))}] -shrink
	$c configure -scrollregion [scrollRegion [image width $zoomedPhoto] \
		[image height $zoomedPhoto] $cw $ch]
	$c itemconfigure img -image $zoomedPhoto
    } else {
	$zoomedPhoto configure -width 0 -height 0
	set z [expr {int($scale)}]
	$c configure -scrollregion [scrollRegion [expr {$w * $z}] [expr {$h * $z}] $cw $ch]
	set region [visibleRegion $z]
	lassign $region c0 r0 c1 r1
	if {$c1 > $c0 && $r1 > $r0} {
	    $zoomedPhoto copy $photo -from $c0 $r0 $c1 $r1 -zoom $z -shrink
	}
	$c coords img [expr {$c0 * $z}] [expr {$r0 * $z}]
	set viewing(shownRegion) $region
	$c itemconfigure img -image $zoomedPhoto
    }
    drawMeasures
}

# rawview::scrolled --
#	The canvas scrolled: the scrollbar follows, and a zoomed view copies
#	the part that has come into sight.
proc ::rawview::scrolled {bar first last} {
    variable viewing
    $bar set $first $last
    if {$viewing(scale) > 1 && [visibleRegion [expr {int($viewing(scale))}]] ne $viewing(shownRegion)} {
	scheduleView
    }
}

# rawview::setZoom --
#	Zoom mode fit, or shown pixels per image pixel.
proc ::rawview::setZoom {mode} {
    variable viewing
    set viewing(zoom) $mode
    refreshView
}

# rawview::scheduleView --
#	Shows the view again once the canvas has its new size.
proc ::rawview::scheduleView {} {
    variable viewPending
    if {![info exists viewPending] || $viewPending eq ""} {
	set viewPending [after idle {set ::rawview::viewPending {}; ::rawview::refreshView}]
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
