# rawviewWindow.tcl --
#
#	The mapping controls, the pointer readout, the histogram drawing,
#	zoom and pan, and the window's widgets.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

# --- the mapping controls -------------------------------------------------

# rawview::setGamma, setRange, setMode --
#	Change the mapping as the controls do and read again.
proc ::rawview::setGamma {g} {
    variable M
    set M(gamma) $g
    syncEntries
    reload
}
proc ::rawview::setRange {lo hi} {
    variable M
    set M(min) $lo
    set M(max) $hi
    set M(mode) given
    syncEntries
    reload
}
proc ::rawview::setMode {mode} {
    variable M
    set M(mode) $mode
    reload
}

# rawview::syncEntries --
#	The entries and sliders show the values in force.
proc ::rawview::syncEntries {} {
    variable M
    variable S
    foreach var {gamma min max} {
	set M(${var}Text) $M($var)
	set S($var) $M($var)
    }
}

# rawview::applyEntries --
#	Takes the values typed into the entries: gamma must be a number
#	above 0.01 and at most 100 (others would be refused by the format),
#	min and max any numbers.
proc ::rawview::applyEntries {} {
    variable M
    variable V
    set g [string trim $M(gammaText)]
    if {![string is double -strict $g] || $g <= 0.01 || $g > 100} {
	set V(mapNote) "gamma must be a number above 0.01 and at most 100"
	set M(gammaText) $M(gamma)
	return 0
    }
    foreach key {min max} {
	set v [string trim $M(${key}Text)]
	if {![string is double -strict $v]} {
	    set V(mapNote) "$key must be a number"
	    set M(${key}Text) $M($key)
	    return 0
	}
	if {$v != $M($key)} {
	    set M(mode) given
	}
	set M($key) $v
    }
    set M(gamma) $g
    set V(mapNote) {}
    updateControls
    reload
    return 1
}

# rawview::sliderMoved --
#	A slider was moved to value: gamma in steps of 0.01, a range end in
#	whole numbers for 16-bit data. Moving min or max chooses the given
#	range.
proc ::rawview::sliderMoved {var value} {
    variable M
    variable F
    if {$var eq "gamma"} {
	set M(gamma) [fmtNumber [expr {max(0.1, round($value * 100) / 100.0)}]]
    } else {
	set M($var) [expr {$F(type) eq "float" ? [fmtNumber $value] : round($value)}]
	set M(mode) given
    }
    syncEntries
    updateControls
    scheduleReload
}

# rawview::updateControls --
#	Enables what applies to the open file's samples and explains it.
proc ::rawview::updateControls {} {
    variable F
    variable M
    variable V
    variable Hist
    if {!$::rawview::built} {
	return
    }
    set w .side.map
    set byte [expr {$F(type) eq "byte"}]
    foreach c {own given nomap gammas gammae mins mine maxs maxe} {
	$w.$c state [expr {$byte ? "disabled" : "!disabled"}]
    }
    if {$byte} {
	set V(mapNote) "8-bit samples are shown as stored: the mapping applies to 16-bit and float data"
    } elseif {$M(mode) eq "given" && $M(min) == 0 && $M(max) == 0} {
	set V(mapNote) "a range of 0 to 0 means the data's own range"
    } else {
	set V(mapNote) {}
    }
    if {[info exists Hist(lo)]} {
	foreach s {mins maxs} {
	    $w.$s configure -from $Hist(lo) -to $Hist(hi)
	}
    }
}

# rawview::pointer --
#	The pointer moved over the canvas at window position x, y.
proc ::rawview::pointer {c x y} {
    variable V
    set col [expr {int(floor([$c canvasx $x] / $V(scale)))}]
    set row [expr {int(floor([$c canvasy $y] / $V(scale)))}]
    set V(readout) [readout $col $row]
}

# --- the histogram's drawing ------------------------------------------------

# rawview::channelColours --
#	Line colours of the histogram's channels.
proc ::rawview::channelColours {n} {
    if {$n == 1} {
	return {gray20}
    }
    lrange {red3 green4 blue3 gray50} 0 [expr {$n - 1}]
}

# rawview::histX --
#	Canvas x of a sample value in the histogram.
proc ::rawview::histX {v width} {
    variable Hist
    set span [expr {$Hist(hi) > $Hist(lo) ? double($Hist(hi) - $Hist(lo)) : 1.0}]
    expr {4 + max(0.0, min(1.0, ($v - $Hist(lo)) / $span)) * ($width - 8)}
}

# rawview::drawHistogram --
#	Draws the histogram (counts on a logarithmic scale) and the range
#	markers.
proc ::rawview::drawHistogram {} {
    variable Hist
    variable F
    variable histBins
    if {!$::rawview::built || ![info exists Hist(bins)]} {
	return
    }
    set c .side.hist.c
    $c delete all
    set width [winfo reqwidth $c]
    set height [winfo reqheight $c]
    set top 1
    foreach bins $Hist(bins) {
	set top [tcl::mathfunc::max $top {*}$bins]
    }
    foreach bins $Hist(bins) colour [channelColours $F(nchan)] {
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
    .side.hist.lo configure -text [fmtNumber $Hist(lo)]
    .side.hist.hi configure -text [fmtNumber $Hist(hi)]
    drawMarkers
}

# rawview::drawMarkers --
#	Dashed lines where the mapping range lies in the histogram.
proc ::rawview::drawMarkers {} {
    variable M
    variable F
    variable Hist
    if {!$::rawview::built || ![info exists Hist(bins)]} {
	return
    }
    set c .side.hist.c
    $c delete marker
    if {$F(type) eq "byte"} {
	return
    }
    switch -- $M(mode) {
	nomap {set range {0 255}}
	given {set range [list $M(min) $M(max)]}
	default {set range [list $Hist(lo) $Hist(hi)]}
    }
    if {$M(mode) eq "given" && $M(min) == 0 && $M(max) == 0} {
	set range [list $Hist(lo) $Hist(hi)]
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
#	whole zoom (up to 8) or the smallest subsampling that fits the
#	canvas.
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
    return [expr {double(max(1, min(8, $cw / $w, $ch / $h)))}]
}

# rawview::visibleRegion --
#	The image pixels {c0 r0 c1 r1} (c1, r1 exclusive) that the canvas
#	shows at zoom z.
proc ::rawview::visibleRegion {z} {
    variable photo
    set c .view.c
    set cw [winfo width $c]
    set ch [winfo height $c]
    if {$cw <= 1} {
	set cw [winfo reqwidth $c]
	set ch [winfo reqheight $c]
    }
    set x0 [expr {max(0.0, [$c canvasx 0])}]
    set y0 [expr {max(0.0, [$c canvasy 0])}]
    list [expr {int($x0 / $z)}] [expr {int($y0 / $z)}] \
	[expr {min([image width $photo], int(($x0 + $cw) / $z) + 1)}] \
	[expr {min([image height $photo], int(($y0 + $ch) / $z) + 1)}]
}

# rawview::refreshView --
#	Shows the photo at the zoom in force: 1:1 shows the photo itself,
#	fit may show a copy made with -subsample, and zooms above 1 copy
#	with -zoom only the part that the canvas shows, so that a large
#	image costs no more than a small one.
proc ::rawview::refreshView {} {
    variable V
    variable photo
    variable view
    if {!$::rawview::built} {
	return
    }
    set c .view.c
    set w [image width $photo]
    set h [image height $photo]
    set cw [winfo width $c]
    set ch [winfo height $c]
    if {$cw <= 1} {
	set cw [winfo reqwidth $c]
	set ch [winfo reqheight $c]
    }
    set scale [zoomFactor $V(zoom) $w $h $cw $ch]
    set V(scale) $scale
    set V(shownRegion) {}
    if {$scale == 1.0} {
	$view blank
	$view configure -width 1 -height 1
	$c itemconfigure img -image $photo
	$c coords img 0 0
	$c configure -scrollregion [list 0 0 $w $h]
	return
    }
    $view configure -width 0 -height 0
    if {$scale < 1} {
	$view copy $photo -subsample [expr {int(round(1.0 / $scale))}] -shrink
	$c coords img 0 0
	$c configure -scrollregion [list 0 0 [image width $view] [image height $view]]
    } else {
	set z [expr {int($scale)}]
	$c configure -scrollregion [list 0 0 [expr {$w * $z}] [expr {$h * $z}]]
	set region [visibleRegion $z]
	lassign $region c0 r0 c1 r1
	if {$c1 > $c0 && $r1 > $r0} {
	    $view copy $photo -from $c0 $r0 $c1 $r1 -zoom $z -shrink
	}
	$c coords img [expr {$c0 * $z}] [expr {$r0 * $z}]
	set V(shownRegion) $region
    }
    $c itemconfigure img -image $view
}

# rawview::scrolled --
#	The canvas scrolled: the scrollbar follows, and a zoomed view copies
#	the part that has come into sight.
proc ::rawview::scrolled {bar first last} {
    variable V
    $bar set $first $last
    if {$V(scale) > 1 && [visibleRegion [expr {int($V(scale))}]] ne $V(shownRegion)} {
	scheduleView
    }
}

# rawview::setZoom --
#	Zoom mode fit, 1 or 2.
proc ::rawview::setZoom {mode} {
    variable V
    set V(zoom) $mode
    refreshView
}

# --- the window -------------------------------------------------------------

# rawview::init --
#	Creates the photos and the window's widgets (once).
proc ::rawview::init {} {
    variable photo
    variable view
    variable built
    if {$built} {
	return
    }
    image create photo $photo
    image create photo $view
    wm title . rawview

    ttk::frame .tb
    ttk::button .tb.open -text Open\u2026 -command ::rawview::openDialog
    ttk::button .tb.raw -text "Save raw\u2026" -command {::rawview::saveDialog raw}
    ttk::button .tb.png -text "Save PNG\u2026" -command {::rawview::saveDialog png}
    ttk::combobox .tb.files -textvariable ::rawview::F(path) -width 40 -state readonly \
	-postcommand {.tb.files configure -values $::rawview::V(files)}
    bind .tb.files <<ComboboxSelected>> {::rawview::openPath [.tb.files get]}
    ttk::label .tb.zl -text Zoom
    foreach {z label} {fit fit 1 1:1 2 2:1} {
	ttk::radiobutton .tb.z$z -text $label -value $z -variable ::rawview::V(zoom) \
	    -command ::rawview::refreshView
    }
    pack .tb.open .tb.raw .tb.png .tb.files -side left -padx 2 -pady 2
    pack .tb.z2 .tb.z1 .tb.zfit .tb.zl -side right -padx 2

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
    bind .view.c <Motion> {::rawview::pointer %W %x %y}
    bind .view.c <Leave> {set ::rawview::V(readout) {}}
    bind .view.c <Configure> ::rawview::scheduleView
    bind .view.c <ButtonPress-2> {%W scan mark %x %y}
    bind .view.c <B2-Motion> {%W scan dragto %x %y 1}

    ttk::frame .side
    set m [ttk::labelframe .side.map -text Mapping -padding 4]
    ttk::radiobutton $m.own -text "own range of the data" -value own \
	-variable ::rawview::M(mode) -command ::rawview::modeChanged
    ttk::radiobutton $m.given -text "given range (-min, -max)" -value given \
	-variable ::rawview::M(mode) -command ::rawview::modeChanged
    ttk::radiobutton $m.nomap -text "no mapping (-nomap)" -value nomap \
	-variable ::rawview::M(mode) -command ::rawview::modeChanged
    grid $m.own - - -sticky w
    grid $m.given - - -sticky w
    grid $m.nomap - - -sticky w
    foreach {var from to} {gamma 0.1 5.0 min 0 1 max 0 1} {
	ttk::label $m.l$var -text $var
	ttk::scale $m.${var}s -orient horizontal -from $from -to $to -length 180 \
	    -variable ::rawview::S($var) -command [list ::rawview::sliderMoved $var]
	ttk::entry $m.${var}e -textvariable ::rawview::M(${var}Text) -width 10
	bind $m.${var}e <Return> ::rawview::applyEntries
	bind $m.${var}e <FocusOut> ::rawview::applyEntries
	grid $m.l$var $m.${var}s $m.${var}e -sticky w -pady 1
    }
    ttk::label $m.note -textvariable ::rawview::V(mapNote) -wraplength 300 \
	-foreground firebrick -justify left
    grid $m.note - - -sticky w

    set h [ttk::labelframe .side.hist -text "Histogram of the stored samples" -padding 4]
    canvas $h.c -width 300 -height 140 -background white -highlightthickness 0
    ttk::label $h.lo
    ttk::label $h.hi
    ttk::label $h.note -textvariable ::rawview::V(histNote) -wraplength 300 -justify left
    grid $h.c - -sticky ew
    grid $h.lo $h.hi
    grid configure $h.lo -sticky w
    grid configure $h.hi -sticky e
    grid $h.note - -sticky w

    set p [ttk::labelframe .side.px -text "Pixel under the cursor" -padding 4]
    ttk::label $p.v -textvariable ::rawview::V(readout) -justify left -width 40 \
	-font TkFixedFont
    pack $p.v -anchor w
    pack $m $h $p -side top -fill x -padx 4 -pady 4

    ttk::label .status -textvariable ::rawview::V(status) -anchor w -padding {4 2}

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
    updateControls
}

# rawview::modeChanged --
#	The range mode was chosen.
proc ::rawview::modeChanged {} {
    updateControls
    reload
}

# rawview::scheduleView --
#	Fits the view again once the canvas has its new size.
proc ::rawview::scheduleView {} {
    variable viewPending
    if {![info exists viewPending] || $viewPending eq ""} {
	set viewPending [after idle {set ::rawview::viewPending {}; ::rawview::refreshView}]
    }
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
