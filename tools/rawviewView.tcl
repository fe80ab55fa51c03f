# rawviewView.tcl --
#
#	The view of the photo in the window's canvas: fit, zoom steps and
#	the wheel about the pointer, zoomed or subsampled copies of only
#	what the canvas shows, small images centred, and scrolling.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::rawview {
    # viewing: zoom (fit, or shown pixels per image pixel), scale (the
    #    one in force), shownRegion (the image part a zoomed copy holds),
    #    tool (what a drag with button 1 does: pan, profile or stats).
    variable viewing
    array set viewing {zoom fit scale 1.0 shownRegion {} tool pan}
    variable zoomedPhoto rawviewView	;# the zoomed or subsampled copy shown
}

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
