# rawviewMeasure.tcl --
#
#	Looking and measuring in the view: dragging with button 1 pans, or
#	draws a line whose stored values are plotted per channel in a
#	window of its own (the profile), or a rectangle whose statistics
#	per channel are shown beside the view.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::rawview {
    # measure: drag (the tool of the drag under way, {} when none),
    #    start (its first image pixel), line and rect (the image pixels
    #    {x0 y0 x1 y1} of the last profile line and statistics rectangle),
    #    profile and stats (what profile and regionStats gave for them),
    #    statsText (the statistics as shown).
    variable measure
    array set measure {drag {} start {} line {} rect {} profile {} stats {} statsText {}}
}

# rawview::dragTool --
#	What a drag with button 1 does for the modifier state of the press:
#	Shift draws a profile line, Control a statistics rectangle; else
#	the Drag tool chosen in the toolbar.
proc ::rawview::dragTool {state} {
    variable viewing
    if {$state & 1} {
	return profile
    }
    if {$state & 4} {
	return stats
    }
    return $viewing(tool)
}

# rawview::dragStart, dragMove, dragEnd --
#	Button 1 pressed, moved and released over canvas c at x, y.
proc ::rawview::dragStart {c x y tool} {
    variable measure
    set measure(drag) $tool
    if {$tool eq "pan"} {
	$c scan mark $x $y
	return
    }
    set measure(start) [imagePixel $c $x $y]
    set measure([expr {$tool eq "profile" ? "line" : "rect"}]) [concat $measure(start) $measure(start)]
    drawMeasures
}
proc ::rawview::dragMove {c x y} {
    variable measure
    pointer $c $x $y
    switch -- $measure(drag) {
	pan {$c scan dragto $x $y 1}
	profile {
	    set measure(line) [concat $measure(start) [imagePixel $c $x $y]]
	    drawMeasures
	}
	stats {
	    set measure(rect) [concat $measure(start) [imagePixel $c $x $y]]
	    drawMeasures
	}
    }
}
proc ::rawview::dragEnd {c x y} {
    variable measure
    set tool $measure(drag)
    set measure(drag) {}
    # Each line and rectangle drawn is kept in the results.
    switch -- $tool {
	profile {
	    set measure(line) [concat $measure(start) [imagePixel $c $x $y]]
	    showProfile {*}$measure(line)
	    if {$measure(profile) ne ""} {
		keepResult line $measure(line) $measure(profile)
	    }
	}
	stats {
	    set measure(rect) [concat $measure(start) [imagePixel $c $x $y]]
	    showStats {*}$measure(rect)
	    if {$measure(stats) ne "" && [dict get $measure(stats) pixels] > 0} {
		keepResult rectangle [dict get $measure(stats) region] $measure(stats)
	    }
	}
    }
}

# rawview::clearMeasures --
#	Forgets the line and rectangle (a new file was opened).
proc ::rawview::clearMeasures {} {
    variable measure
    array set measure {line {} rect {} profile {} stats {}
	statsText "Control-drag over the image for the min,\nmax, mean and deviation of its samples"}
    destroy .profile
    if {$::rawview::built} {
	drawMeasures
    }
}

# rawview::drawMeasures --
#	Draws the profile line and the statistics rectangle over the view,
#	through the middle of their pixels at the scale in force.
proc ::rawview::drawMeasures {} {
    variable measure
    variable viewing
    set c .view.c
    $c delete measure
    set z $viewing(scale)
    if {$measure(line) ne ""} {
	set pts [lmap v $measure(line) {expr {($v + 0.5) * $z}}]
	$c create line $pts -fill yellow -width 2 -arrow last -tags {measure line}
    }
    if {$measure(rect) ne ""} {
	lassign $measure(rect) x0 y0 x1 y1
	$c create rectangle [expr {min($x0, $x1) * $z}] [expr {min($y0, $y1) * $z}] \
	    [expr {(max($x0, $x1) + 1) * $z}] [expr {(max($y0, $y1) + 1) * $z}] \
	    -outline cyan -width 2 -tags {measure rect}
    }
}

# rawview::statsText --
#	The statistics of regionStats as lines of a table, one per channel.
proc ::rawview::statsText {stats} {
    variable opened
    lassign [dict get $stats region] c0 r0 c1 r1
    set text "x $c0..$c1  y $r0..$r1: [dict get $stats pixels] pixels"
    if {[dict get $stats step] > 1} {
	append text " (every [dict get $stats step]th row and column)"
    }
    if {[dict get $stats nonFinite]} {
	append text "\n[dict get $stats nonFinite] NaN or infinite samples left out"
    }
    append text [format "\n%-2s %9s %9s %9s %9s" ch min max mean sd]
    set names [channelNames]
    foreach name $names lo [dict get $stats min] hi [dict get $stats max] \
	    mean [dict get $stats mean] sd [dict get $stats sd] {
	if {$lo eq "" && $mean eq ""} {
	    continue
	}
	append text [format "\n%-2s %9s %9s %9s %9s" [string range $name 0 1] \
	    [numberText $lo] [numberText $hi] [gText 6 $mean] [gText 6 $sd]]
    }
    return $text
}

# rawview::showStats --
#	The statistics of the image rectangle between pixels (x0, y0) and
#	(x1, y1), beside the view.
proc ::rawview::showStats {x0 y0 x1 y1} {
    variable measure
    variable opened
    if {$opened(path) eq ""} {
	return
    }
    set measure(rect) [list $x0 $y0 $x1 $y1]
    set measure(stats) [regionStats $x0 $y0 $x1 $y1]
    if {[dict get $measure(stats) pixels] == 0} {
	set measure(statsText) "the rectangle lies outside the image"
	return
    }
    set measure(statsText) [statsText $measure(stats)]
}

# rawview::showProfile --
#	The stored values along the line from image pixel (x0, y0) to
#	(x1, y1), plotted per channel in the window .profile.
proc ::rawview::showProfile {x0 y0 x1 y1} {
    variable measure
    variable opened
    if {$opened(path) eq ""} {
	return
    }
    set measure(line) [list $x0 $y0 $x1 $y1]
    set measure(profile) [profile $x0 $y0 $x1 $y1]
    set t .profile
    if {![winfo exists $t]} {
	toplevel $t
	wm title $t "rawview: profile"
	canvas $t.c -width 520 -height 260 -background white -highlightthickness 0
	ttk::label $t.note -justify left -padding {6 2}
	ttk::button $t.csv -text "Save CSV\u2026" -width 0 -command ::rawview::saveProfileDialog
	::rawview::tip $t.csv "The stored values along the line, one row per point"
	# The note and the button first: a short window shrinks the plot.
	pack $t.csv -side bottom -anchor e -padx 6 -pady {0 4}
	pack $t.note -side bottom -fill x
	pack $t.c -fill both -expand 1
	bind $t.c <Configure> ::rawview::drawProfile
    }
    drawProfile
}

# rawview::drawProfile --
#	Plots the profile kept in measure: the stored values against the
#	position along the line, one curve per channel, with the value
#	range and the ends of the line written beside it.
proc ::rawview::drawProfile {} {
    variable measure
    variable opened
    set t .profile
    if {![winfo exists $t] || $measure(profile) eq ""} {
	return
    }
    set c $t.c
    $c delete all
    set width [winfo width $c]
    set height [winfo height $c]
    if {$width <= 1} {
	set width [winfo reqwidth $c]
	set height [winfo reqheight $c]
    }
    set values [dict get $measure(profile) values]
    set finite {}
    foreach chan $values {
	foreach v $chan {
	    if {$v ne "" && $v ni {NaN Inf -Inf}} {
		lappend finite $v
	    }
	}
    }
    set points [dict get $measure(profile) points]
    set n [llength $points]
    set left 60
    set right 12
    set top 12
    set bottom 28
    $c create rectangle $left $top [expr {$width - $right}] [expr {$height - $bottom}] \
	-outline gray60 -tags frame
    if {![llength $finite]} {
	$c create text [expr {$width / 2}] [expr {$height / 2}] -text "no values along the line"
	$t.note configure -text ""
	return
    }
    set lo [tcl::mathfunc::min {*}$finite]
    set hi [tcl::mathfunc::max {*}$finite]
    set span [expr {$hi > $lo ? double($hi - $lo) : 1.0}]
    set plotW [expr {$width - $left - $right}]
    set plotH [expr {$height - $top - $bottom}]
    foreach chan $values colour [channelColours $opened(nchan)] {
	set pts {}
	set i 0
	foreach v $chan {
	    if {$v ne "" && $v ni {NaN Inf -Inf}} {
		lappend pts [expr {$left + ($n > 1 ? double($i) / ($n - 1) : 0.5) * $plotW}] \
		    [expr {$top + (1.0 - ($v - $lo) / $span) * $plotH}]
	    }
	    incr i
	}
	if {[llength $pts] >= 4} {
	    $c create line $pts -fill $colour -width 2 -tags curve
	} elseif {[llength $pts] == 2} {
	    lassign $pts px py
	    $c create oval [expr {$px - 3}] [expr {$py - 3}] [expr {$px + 3}] [expr {$py + 3}] \
		-fill $colour -outline $colour -tags curve
	}
    }
    # Which curve is which channel, at the top right.
    if {$opened(nchan) > 1} {
	set x [expr {$width - $right - 6}]
	foreach name [lreverse [channelNames]] \
		colour [lreverse [channelColours $opened(nchan)]] {
	    set id [$c create text $x [expr {$top + 4}] -anchor ne -text $name -fill $colour \
		-font TkHeadingFont -tags legend]
	    set x [expr {[lindex [$c bbox $id] 0] - 6}]
	}
    }
    $c create text [expr {$left - 4}] $top -anchor ne -text [numberText $hi] -tags axis
    $c create text [expr {$left - 4}] [expr {$height - $bottom}] -anchor se \
	-text [numberText $lo] -tags axis
    lassign [lindex $points 0] ax ay
    lassign [lindex $points end] bx by
    $c create text $left [expr {$height - $bottom + 4}] -anchor nw -text "($ax, $ay)" -tags axis
    $c create text [expr {$width - $right}] [expr {$height - $bottom + 4}] -anchor ne \
	-text "($bx, $by)" -tags axis
    $t.note configure -text "stored values along the line, $n points, [numberText $lo] to [numberText $hi]"
}

# --- the results table ------------------------------------------------------

# rawview::showResults --
#	The window .results: the measurements kept, one row per channel,
#	with Copy (to the clipboard as comma-separated values), Save CSV
#	and Clear.
proc ::rawview::showResults {} {
    set t .results
    if {![winfo exists $t]} {
	toplevel $t
	wm title $t "rawview: results"
	set columns {file frame kind region channel n min max mean sd}
	ttk::treeview $t.tree -columns $columns -show headings -height 12 \
	    -yscrollcommand [list $t.y set]
	ttk::scrollbar $t.y -orient vertical -command [list $t.tree yview]
	foreach col $columns width {140 60 85 130 75 70 80 80 90 90} {
	    $t.tree heading $col -text $col
	    $t.tree column $col -width $width -anchor [expr {$col in {file kind region} ? "w" : "e"}]
	}
	ttk::frame $t.b
	ttk::button $t.b.copy -text Copy -width 0 -command ::rawview::copyResults
	ttk::button $t.b.save -text "Save CSV\u2026" -width 0 -command ::rawview::saveResultsDialog
	ttk::button $t.b.clear -text Clear -width 0 -command ::rawview::clearResults
	pack $t.b.clear $t.b.save $t.b.copy -side right -padx 4
	grid $t.tree $t.y -sticky nsew
	grid $t.b - -sticky e -padx 6 -pady 4
	grid rowconfigure $t 0 -weight 1
	grid columnconfigure $t 0 -weight 1
    }
    resultsShown
}

# rawview::resultsShown --
#	The results window, where it is open, shows the measurements kept.
proc ::rawview::resultsShown {} {
    variable results
    set tree .results.tree
    if {![winfo exists $tree]} {
	return
    }
    $tree delete [$tree children {}]
    foreach r $results {
	lassign [dict get $r region] x0 y0 x1 y1
	$tree insert {} end -values [list [dict get $r file] [dict get $r frame] [dict get $r kind] \
	    "$x0,$y0 \u2013 $x1,$y1" [dict get $r channel] [dict get $r n] \
	    [numberText [dict get $r min]] [numberText [dict get $r max]] \
	    [expr {[dict get $r mean] eq "" ? "" : [gText 6 [dict get $r mean]]}] \
	    [expr {[dict get $r sd] eq "" ? "" : [gText 6 [dict get $r sd]]}]]
    }
    $tree see [lindex [$tree children {}] end]
}

# rawview::copyResults --
#	The measurements kept, as comma-separated values, to the clipboard.
proc ::rawview::copyResults {} {
    clipboard clear
    clipboard append [resultsCsv]
}

# rawview::saveResultsDialog, saveProfileDialog --
#	Save the measurements kept, or the profile shown, as CSV.
proc ::rawview::saveResultsDialog {} {
    set path [tk_getSaveFile -parent .results -initialfile results.csv -defaultextension .csv \
	    -filetypes {{CSV .csv} {{All files} *}}]
    if {$path ne "" && [catch {writeText $path [resultsCsv]} msg]} {
	reportError "cannot save \"$path\": $msg"
    }
}
proc ::rawview::saveProfileDialog {} {
    variable measure
    if {$measure(profile) eq ""} {
	return
    }
    set path [tk_getSaveFile -parent .profile -initialfile profile.csv -defaultextension .csv \
	    -filetypes {{CSV .csv} {{All files} *}}]
    if {$path ne "" && [catch {writeText $path [profileCsv $measure(profile)]} msg]} {
	reportError "cannot save \"$path\": $msg"
    }
}

# rawview::saveRegionDialog --
#	Save the stored samples of the rectangle as a raw file.
proc ::rawview::saveRegionDialog {} {
    variable measure
    variable opened
    if {$measure(rect) eq "" || $opened(path) eq ""} {
	return
    }
    set path [tk_getSaveFile -parent . -defaultextension .raw \
	    -initialfile [file rootname [file tail $opened(path)]]-region.raw \
	    -filetypes {{{Raw data} .raw} {{All files} *}}]
    if {$path ne "" && [catch {saveRegion $path {*}$measure(rect)} msg]} {
	reportError "cannot save \"$path\": $msg"
    }
}
