# rawviewView.tcl --
#
#	The view of the photo in the window's canvas: fit, any zoom factor,
#	zoom steps by the wheel about the pointer and by keys, copies of
#	only what the canvas shows, small images centred, and scrolling.
#	Where the photo holds an overview, a view that needs more detail is
#	drawn from tiles read at the step it needs, a few in each round of
#	the event loop, over the overview magnified until they arrive.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::rawview {
    # viewing: zoom (fit, or shown pixels per image pixel, any factor),
    #    scale (the one in force), shownRegion (the canvas pixels the view
    #    photo holds; {} at 1:1), tool (what a drag with button 1 does:
    #    pan, profile or stats), base (photo, step and size the
    #    subsampled copy was made of), tiled (scale, step and the shown
    #    pixels {x0 y0 x1 y1} of the view last drawn from tiles).
    variable viewing
    array set viewing {zoom fit scale 1.0 shownRegion {} tool pan base {} tiled {}}
    variable zoomedPhoto rawviewView	;# the part of the view in sight, at its scale
    variable basePhoto rawviewViewBase	;# the photo subsampled by a whole step
    variable stripPhoto rawviewViewStrip ;# columns resampled, rows not yet
    variable ratioPhoto rawviewViewRatio ;# a strip zoomed by p, to pick every q-th of
    variable zoomLimits {0.015625 1024}	;# the smallest and largest zoom
    variable fitFloor [expr {1.0 / 65536}] ;# the smallest factor fit takes
    # tiles: {step tx ty} -> the photo of tile (tx, ty) of the overview of
    #    that step (1: the frame), tileSize pixels a side, in the order of
    #    their last use; a tile whose read failed has the photo {}.
    variable tiles {}
    variable tileQueue {}		;# tiles in sight that are not read yet
    variable tilePending {}		;# the scheduled round of tile reads
    variable tileFree {}		;# photos of dropped tiles, for new ones
    variable tileSize 512		;# pixels a side of a tile
    variable tileLimit 32		;# tiles kept (32 of 512x512: 32 MiB), and at
					;# least twice those in sight
    variable tilesInSight 0		;# the tiles the view in force is drawn from
    variable tileRound 30		;# ms of tile reads in a round of the event loop
}

# rawview::zoomFactor --
#	Shown pixels per image pixel for a zoom mode: fit takes the largest
#	factor, whole or not, at which the image fits the canvas, so that it
#	fills the view whatever its size (a frame of up to 65536 times the
#	canvas too, below the smallest zoom of the ladder).
proc ::rawview::zoomFactor {mode w h cw ch} {
    variable zoomLimits
    variable fitFloor
    if {$mode ne "fit"} {
	return [expr {double($mode)}]
    }
    if {$w <= 0 || $h <= 0} {
	return 1.0
    }
    expr {max($fitFloor, min([lindex $zoomLimits 1], double($cw) / $w, double($ch) / $h))}
}

# rawview::zoomStep --
#	The next scale from scale towards larger (dir 1) or smaller (dir -1)
#	views on a ladder of about 1.5 a step, from 1/64 to 1024. Returns
#	scale at either end.
proc ::rawview::zoomStep {scale dir} {
    set ladder {}
    foreach k {64 48 32 24 16 12 8 6 4 3 2 1.5} {
	lappend ladder [expr {1.0 / $k}]
    }
    lappend ladder 1.0 1.5 2.0 3.0 4.0 6.0 8.0 12.0 16.0 24.0 32.0 48.0 64.0 96.0 128.0 \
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

# rawview::zoomText --
#	A scale as a percentage: "100%", "37.5%", "0.781%".
proc ::rawview::zoomText {scale} {
    set p [expr {$scale * 100}]
    if {abs($p - round($p)) < 0.05 && $p >= 1} {
	return "[expr {int(round($p))}]%"
    }
    return "[gText 3 $p]%"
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
    set viewing(zoom) [fmtNumber $new]
    layoutView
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

# rawview::shownSize --
#	The size {width height} in canvas pixels of an image of w by h
#	pixels shown at scale: at least one pixel each way.
proc ::rawview::shownSize {w h scale} {
    list [expr {max(1, int(ceil($w * $scale - 1e-9)))}] \
	[expr {max(1, int(ceil($h * $scale - 1e-9)))}]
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
#	Shows the photo at the zoom in force. Canvas pixel X shows image
#	column floor(X / scale), and only the part that the canvas shows is
#	made, so that a large image, or a large zoom, costs no more than a
#	small one: 1:1 shows the photo itself, whole zooms and
#	subsamplings are one copy of Tk's, other factors copy runs of
#	columns, then of rows (resample). Below 1 the photo is first
#	subsampled by the largest whole step the scale allows (kept while
#	the photo and the step stay). A photo holding an overview of step N
#	shows at scale N times as large; where the view needs a smaller
#	step it is drawn from tiles of that step (tiledView).
proc ::rawview::refreshView {} {
    variable viewing
    variable photo
    variable zoomedPhoto
    if {!$::rawview::built} {
	return
    }
    set c .view.c
    set scale [layoutView]
    set held [heldStep]
    $c coords img 0 0
    if {$scale == 1.0 && $held == 1} {
	set viewing(shownRegion) {}
	$zoomedPhoto blank
	$zoomedPhoto configure -width 1 -height 1
	$c itemconfigure img -image $photo
    } else {
	lassign [visibleShown] x0 y0 x1 y1
	set viewing(shownRegion) [list $x0 $y0 $x1 $y1]
	set at [list $x0 $y0]
	$zoomedPhoto blank
	if {$x1 > $x0 && $y1 > $y0} {
	    if {[viewStep $scale] < $held && [piecesProblem] eq ""} {
		set at [tiledView $scale [viewStep $scale] $x0 $y0 $x1 $y1]
	    } else {
		set rel [expr {$scale * $held}]
		lassign [viewBase $rel] base k
		set at [resample $base [expr {$rel * $k}] $x0 $y0 $x1 $y1 $zoomedPhoto]
	    }
	}
	$c coords img {*}$at
	$c itemconfigure img -image $zoomedPhoto
    }
    drawMeasures
    zoomShown
}

# rawview::layoutView --
#	The scale of the zoom in force, kept in viewing(scale), and the
#	canvas's scroll region for it; returns the scale.
proc ::rawview::layoutView {} {
    variable viewing
    lassign [imageSize] w h
    lassign [canvasSize] cw ch
    set viewing(scale) [zoomFactor $viewing(zoom) $w $h $cw $ch]
    lassign [shownSize $w $h $viewing(scale)] sw sh
    .view.c configure -scrollregion [scrollRegion $sw $sh $cw $ch]
    return $viewing(scale)
}

# rawview::imageSize --
#	The open frame's size {width height} in image pixels (the photo's
#	where no file is open).
proc ::rawview::imageSize {} {
    variable opened
    variable photo
    if {$opened(path) eq "" || $opened(width) <= 0} {
	return [list [image width $photo] [image height $photo]]
    }
    list $opened(width) $opened(height)
}

# rawview::heldStep --
#	The step of the overview the photo holds (1: the frame whole).
proc ::rawview::heldStep {} {
    variable opened
    expr {$opened(path) eq "" ? 1 : $opened(level)}
}

# rawview::viewStep --
#	The step of the overview a view at scale needs: the largest whose
#	pixels are shown no smaller than one canvas pixel, 1 from a scale of
#	1/2 on.
proc ::rawview::viewStep {scale} {
    expr {$scale >= 0.5 ? 1 : int(floor(1.0 / $scale + 1e-9))}
}

# rawview::levelShown --
#	The step of the overview the view shows: the tiles' where it is
#	drawn from tiles, else the photo's times the step the photo is
#	subsampled by (viewBase; 1 where the photo is magnified).
proc ::rawview::levelShown {} {
    variable viewing
    set held [heldStep]
    set step [viewStep $viewing(scale)]
    if {$step < $held && [piecesProblem] eq ""} {
	return $step
    }
    expr {$held * [viewStep [expr {$viewing(scale) * $held}]]}
}

# rawview::tiledView --
#	Fills the view photo with the shown pixels x0..x1-1, y0..y1-1 at
#	scale from the tiles of overview step step: where some are not read
#	yet the photo's overview magnified first, then each tile read over
#	it; the missing tiles are queued, to be read in later rounds of the
#	event loop. Returns the canvas place of the view photo's first pixel.
proc ::rawview::tiledView {scale step x0 y0 x1 y1} {
    variable zoomedPhoto
    variable photo
    variable tiles
    variable tileSize
    variable tileQueue
    variable tilesInSight
    variable viewing
    $zoomedPhoto configure -width [expr {$x1 - $x0}] -height [expr {$y1 - $y0}]
    lassign [imageSize] w h
    set rel [expr {$scale * $step}]
    # The tiles the shown pixels come from.
    set tx0 [expr {[sourceOf $x0 $rel] / $tileSize}]
    set tx1 [expr {min([overviewSide $w $step] - 1, [sourceOf [expr {$x1 - 1}] $rel]) / $tileSize}]
    set ty0 [expr {[sourceOf $y0 $rel] / $tileSize}]
    set ty1 [expr {min([overviewSide $h $step] - 1, [sourceOf [expr {$y1 - 1}] $rel]) / $tileSize}]
    set keys {}
    set wanted {}
    for {set ty $ty0} {$ty <= $ty1} {incr ty} {
	for {set tx $tx0} {$tx <= $tx1} {incr tx} {
	    set key [list $step $tx $ty]
	    lappend keys $key
	    if {![dict exists $tiles $key]} {
		lappend wanted $key
	    }
	}
    }
    set tilesInSight [llength $keys]
    set viewing(tiled) [list $scale $step $x0 $y0 $x1 $y1]
    if {[llength $wanted]} {
	resampleInto $photo [expr {$scale * [heldStep]}] 0 0 $x0 $y0 $x1 $y1 $zoomedPhoto $x0 $y0
    }
    foreach key $keys {
	if {[dict exists $tiles $key]} {
	    # Used now: last in the order of use.
	    set tile [dict get $tiles $key]
	    dict unset tiles $key
	    dict set tiles $key $tile
	    drawTile $key
	}
    }
    set tileQueue $wanted
    if {[llength $wanted]} {
	scheduleTiles
    }
    list $x0 $y0
}

# rawview::drawTile --
#	Copies the part of tile key that the tiled view in force
#	(viewing(tiled)) shows into the view photo; nothing for a tile whose
#	read failed.
proc ::rawview::drawTile {key} {
    variable tiles
    variable tileSize
    variable viewing
    variable zoomedPhoto
    set tile [dict get $tiles $key]
    if {$tile eq ""} {
	return
    }
    lassign $viewing(tiled) scale step x0 y0 x1 y1
    lassign $key step tx ty
    lassign [imageSize] w h
    set rel [expr {$scale * $step}]
    set ox [expr {$tx * $tileSize}]
    set oy [expr {$ty * $tileSize}]
    set sx0 [expr {max($x0, [firstShown $ox $rel])}]
    set sx1 [expr {min($x1, [firstShown [expr {min([overviewSide $w $step], $ox + $tileSize)}] $rel])}]
    set sy0 [expr {max($y0, [firstShown $oy $rel])}]
    set sy1 [expr {min($y1, [firstShown [expr {min([overviewSide $h $step], $oy + $tileSize)}] $rel])}]
    if {$sx1 > $sx0 && $sy1 > $sy0} {
	resampleInto $tile $rel $ox $oy $sx0 $sy0 $sx1 $sy1 $zoomedPhoto $x0 $y0
    }
}

# rawview::sourceOf, firstShown --
#	The source pixel that shown pixel X shows at scale rel, and the
#	first shown pixel that shows source pixel p or a later one.
proc ::rawview::sourceOf {X rel} {
    expr {int(floor(($X + 1e-9) / $rel))}
}
proc ::rawview::firstShown {p rel} {
    expr {int(ceil($p * $rel - 1e-9))}
}

# rawview::scheduleTiles, readTiles --
#	Reads the queued tiles in rounds of the event loop, each of about
#	tileRound ms, the view drawn again after each, so that the window
#	answers while they arrive.
proc ::rawview::scheduleTiles {} {
    variable tilePending
    if {$tilePending eq ""} {
	set tilePending [after 0 ::rawview::readTiles]
    }
}
proc ::rawview::readTiles {} {
    variable tilePending
    variable tileQueue
    variable tileRound
    variable viewing
    set tilePending {}
    # Where the view is still the one the tiles were queued for, only
    # the tiles read now are drawn into it.
    set same [expr {$viewing(shownRegion) eq [visibleShown]
	&& [lindex $viewing(tiled) 0] == $viewing(scale)}]
    # One tile at least, then more while the round lasts.
    set t0 [clock milliseconds]
    while {[llength $tileQueue]} {
	set tileQueue [lassign $tileQueue key]
	readTile $key
	if {$same} {
	    drawTile $key
	}
	if {[clock milliseconds] - $t0 >= $tileRound} {
	    break
	}
    }
    if {!$same} {
	refreshView
    } elseif {[llength $tileQueue]} {
	scheduleTiles
    }
}

# rawview::readTile --
#	Reads tile key ({step tx ty}) of the open file's frame shown, mapped
#	as the photo is, into a photo of its own; keeps at most tileLimit
#	tiles (twice those in sight where more), the ones used longest ago
#	dropped. A tile that does not read
#	is kept as {} (the overview shows there) and its error reported.
proc ::rawview::readTile {key} {
    variable tiles
    variable tileFree
    variable tileSize
    variable tileLimit
    variable tilesInSight
    if {[dict exists $tiles $key]} {
	return
    }
    lassign $key step tx ty
    lassign [imageSize] w h
    set tileFree [lassign $tileFree tile]
    if {$tile eq ""} {
	set tile [image create photo]
    }
    set x0 [expr {$tx * $tileSize}]
    set y0 [expr {$ty * $tileSize}]
    if {[catch {
	readPiece $tile $step $x0 $y0 [expr {min([overviewSide $w $step], $x0 + $tileSize)}] \
	    [expr {min([overviewSide $h $step], $y0 + $tileSize)}]
    } msg]} {
	lappend tileFree $tile
	set tile {}
	reportError $msg
    }
    dict set tiles $key $tile
    while {[dict size $tiles] > max($tileLimit, 2 * $tilesInSight)} {
	set old [lindex [dict keys $tiles] 0]
	if {[dict get $tiles $old] ne ""} {
	    lappend tileFree [dict get $tiles $old]
	}
	dict unset tiles $old
    }
}

# rawview::forgetTiles --
#	The photo was read again (another frame, file or mapping): the
#	tiles no longer hold; their photos wait for new ones.
proc ::rawview::forgetTiles {} {
    variable tiles
    variable tileFree
    variable tileQueue
    variable tilePending
    dict for {key tile} $tiles {
	if {$tile ne ""} {
	    lappend tileFree $tile
	}
    }
    set tiles {}
    set tileQueue {}
    after cancel $tilePending
    set tilePending {}
    set ::rawview::viewing(tiled) {}
}

# rawview::shownColour --
#	The colour {r g b} the view shows of image pixel (col, row): of its
#	tile where the view is drawn from tiles read, else of the photo.
proc ::rawview::shownColour {col row} {
    variable photo
    variable tiles
    variable tileSize
    set held [heldStep]
    set step [levelShown]
    if {$step < $held} {
	set x [expr {$col / $step}]
	set y [expr {$row / $step}]
	set key [list $step [expr {$x / $tileSize}] [expr {$y / $tileSize}]]
	if {[dict exists $tiles $key] && [dict get $tiles $key] ne ""} {
	    return [lrange [[dict get $tiles $key] get [expr {$x % $tileSize}] [expr {$y % $tileSize}]] 0 2]
	}
    }
    # The photo's pixel of the image pixel shown there, every step-th.
    set k [expr {$step / $held}]
    lrange [$photo get [expr {$col / $step * $k}] [expr {$row / $step * $k}]] 0 2
}

# rawview::viewBase --
#	The photo that views at scale (shown pixels per photo pixel) are
#	made from, and its step k: the photo itself (k 1) at scales of 1/2
#	and above, else a copy subsampled by the largest whole k with
#	scale * k at most 1.
proc ::rawview::viewBase {scale} {
    variable photo
    variable viewing
    variable basePhoto
    set k [viewStep $scale]
    if {$k == 1} {
	return [list $photo 1]
    }
    if {$viewing(base) ne [list $photo $k [$photo cget -width] [$photo cget -height]]} {
	$basePhoto blank
	$basePhoto configure -width 0 -height 0
	$basePhoto copy $photo -subsample $k -shrink
	set viewing(base) [list $photo $k [$photo cget -width] [$photo cget -height]]
    }
    list $basePhoto $k
}

# rawview::forgetBase --
#	The photo was read again: the subsampled copy no longer holds.
proc ::rawview::forgetBase {} {
    variable viewing
    set viewing(base) {}
}

# rawview::resampleRuns --
#	How the shown pixels a .. b-1 along one axis come from the source
#	at scale (pixel X from floor(X / scale)): a list of runs {from
#	count to zoom step}, each count source pixels from from on, step
#	apart, each shown zoom times from shown pixel to on.
proc ::rawview::resampleRuns {scale a b} {
    set runs {}
    set X $a
    while {$X < $b} {
	set src [expr {int(floor(($X + 1e-9) / $scale))}]
	# The shown pixels of src: up to the first of src + 1.
	set next [expr {max($X + 1, int(ceil(($src + 1) * $scale - 1e-9)))}]
	set n [expr {min($next, $b) - $X}]
	if {[llength $runs]} {
	    lassign [lindex $runs end] from count at zoom step
	    if {$zoom == $n && ($count == 1 ? $src > $from : $src == $from + $count * $step)} {
		if {$count == 1} {
		    lset runs end 4 [expr {$src - $from}]
		}
		lset runs end 1 [expr {$count + 1}]
		incr X $n
		continue
	    }
	}
	lappend runs [list $src 1 $X $n 1]
	incr X $n
    }
    return $runs
}

# rawview::resample --
#	Fills photo to with the shown pixels x0..x1-1, y0..y1-1 of photo
#	from at scale: at a whole scale one zoomed copy (from the first
#	whole image pixel on), else runs of columns into a strip of the rows
#	needed, then runs of rows into to. Returns the canvas place {x y} of
#	the photo's first pixel.
proc ::rawview::resample {from scale x0 y0 x1 y1 to} {
    variable stripPhoto
    set fw [image width $from]
    set fh [image height $from]
    set z [expr {int(round($scale))}]
    $to blank
    if {$scale == $z} {
	set c0 [expr {$x0 / $z}]
	set c1 [expr {min($fw, ($x1 + $z - 1) / $z)}]
	set r0 [expr {$y0 / $z}]
	set r1 [expr {min($fh, ($y1 + $z - 1) / $z)}]
	$to configure -width [expr {($c1 - $c0) * $z}] -height [expr {($r1 - $r0) * $z}]
	$to copy $from -from $c0 $r0 $c1 $r1 -zoom $z
	return [list [expr {$c0 * $z}] [expr {$r0 * $z}]]
    }
    $to configure -width [expr {$x1 - $x0}] -height [expr {$y1 - $y0}]
    resampleInto $from $scale 0 0 $x0 $y0 $x1 $y1 $to $x0 $y0
    list $x0 $y0
}

# rawview::resampleInto --
#	Copies the shown pixels x0..x1-1, y0..y1-1 at scale (pixel X shows
#	source pixel floor(X / scale)) from photo from, whose first pixel is
#	source pixel (ox, oy), into photo to, whose first pixel is shown
#	pixel (tx, ty): columns into a strip of the rows needed, then rows.
#	A scale of a small ratio p/q takes two copies an axis (zoomed by p,
#	every q-th pixel of that), any other runs of columns and of rows.
#	The shown pixels must come from pixels from holds.
proc ::rawview::resampleInto {from scale ox oy x0 y0 x1 y1 to tx ty} {
    variable stripPhoto
    variable ratioPhoto
    set r0 [sourceOf $y0 $scale]
    set r1 [expr {min($oy + [image height $from], [sourceOf [expr {$y1 - 1}] $scale] + 1)}]
    set w [expr {$x1 - $x0}]
    $stripPhoto blank
    $stripPhoto configure -width $w -height [expr {$r1 - $r0}]
    set ratio [ratioOf $scale]
    if {$ratio ne ""} {
	lassign $ratio p q
	# Shown pixel X is pixel X q - c0 p of the source zoomed by p.
	set c0 [sourceOf $x0 $scale]
	set c1 [expr {min($ox + [image width $from], [sourceOf [expr {$x1 - 1}] $scale] + 1)}]
	$ratioPhoto blank
	$ratioPhoto configure -width [expr {($c1 - $c0) * $p}] -height [expr {$r1 - $r0}]
	$ratioPhoto copy $from -from [expr {$c0 - $ox}] [expr {$r0 - $oy}] [expr {$c1 - $ox}] \
	    [expr {$r1 - $oy}] -to 0 0 -zoom $p 1
	set d [expr {$x0 * $q - $c0 * $p}]
	$stripPhoto copy $ratioPhoto -from $d 0 [expr {$d + ($w - 1) * $q + 1}] [expr {$r1 - $r0}] \
	    -to 0 0 -subsample $q 1
	$ratioPhoto blank
	$ratioPhoto configure -width $w -height [expr {($r1 - $r0) * $p}]
	$ratioPhoto copy $stripPhoto -to 0 0 -zoom 1 $p
	set d [expr {$y0 * $q - $r0 * $p}]
	$to copy $ratioPhoto -from 0 $d $w [expr {$d + ($y1 - $y0 - 1) * $q + 1}] \
	    -to [expr {$x0 - $tx}] [expr {$y0 - $ty}] -subsample 1 $q
	return
    }
    set last0 [expr {$ox + [image width $from]}]
    foreach run [resampleRuns $scale $x0 $x1] {
	lassign $run src count at zoom step
	set last [expr {min($last0, $src + ($count - 1) * $step + 1)}]
	$stripPhoto copy $from -from [expr {$src - $ox}] [expr {$r0 - $oy}] [expr {$last - $ox}] \
	    [expr {$r1 - $oy}] -to [expr {$at - $x0}] 0 -zoom $zoom 1 -subsample $step 1
    }
    foreach run [resampleRuns $scale $y0 $y1] {
	lassign $run src count at zoom step
	set last [expr {min($r1, $src + ($count - 1) * $step + 1)}]
	$to copy $stripPhoto -from 0 [expr {$src - $r0}] $w [expr {$last - $r0}] \
	    -to [expr {$x0 - $tx}] [expr {$at - $ty}] -zoom 1 $zoom -subsample 1 $step
    }
}

# rawview::ratioOf --
#	{p q} where scale is the ratio p / q of small whole numbers (p up to
#	16, q up to 8), lowest first; {} for any other scale.
proc ::rawview::ratioOf {scale} {
    for {set q 1} {$q <= 8} {incr q} {
	set p [expr {round($scale * $q)}]
	if {$p >= 1 && $p <= 16 && abs($scale * $q - $p) < 1e-9} {
	    return [list $p $q]
	}
    }
    return {}
}

# rawview::scrolled --
#	The canvas scrolled: the scrollbar follows, and a view not at 1:1
#	copies the part that has come into sight.
proc ::rawview::scrolled {bar first last} {
    variable viewing
    $bar set $first $last
    if {$viewing(shownRegion) ne "" && [visibleShown] ne $viewing(shownRegion)} {
	scheduleView
    }
}

# rawview::visibleShown --
#	The canvas pixels {x0 y0 x1 y1} of the shown image in sight.
proc ::rawview::visibleShown {} {
    variable viewing
    variable photo
    set c .view.c
    lassign [canvasSize] cw ch
    lassign [shownSize {*}[imageSize] $viewing(scale)] sw sh
    set x0 [expr {max(0, int(floor([$c canvasx 0])))}]
    set y0 [expr {max(0, int(floor([$c canvasy 0])))}]
    list $x0 $y0 [expr {min($sw, $x0 + $cw)}] [expr {min($sh, $y0 + $ch)}]
}

# rawview::typedZoom --
#	A zoom typed as a percentage ("150", "37.5%"): the view takes it,
#	within the zoom's limits; anything else leaves the zoom as it was.
#	Returns 1 when taken.
proc ::rawview::typedZoom {text} {
    variable zoomLimits
    set p [string trim [string trimright [string trim $text] %]]
    if {![string is double -strict $p] || $p <= 0} {
	zoomShown
	return 0
    }
    lassign $zoomLimits lo hi
    setZoom [fmtNumber [expr {max($lo, min($hi, $p / 100.0))}]]
    focus .view.c
    return 1
}

# rawview::zoomKey --
#	A zoom key: in or out a step about the middle of the
#	canvas, fit, or 1 (actual size). Keys typed into an entry are the
#	entry's.
proc ::rawview::zoomKey {what} {
    if {[typing]} {
	return
    }
    switch -- $what {
	fit - 1 {setZoom $what}
	in - out {
	    lassign [canvasSize] cw ch
	    zoomAt [expr {$cw / 2}] [expr {$ch / 2}] [expr {$what eq "in" ? 1 : -1}]
	}
    }
}

# rawview::panKey --
#	An arrow key: the view moves a tenth of the canvas that way.
proc ::rawview::panKey {dx dy} {
    if {[typing]} {
	return
    }
    set c .view.c
    lassign [canvasSize] cw ch
    lassign [$c cget -scrollregion] x0 y0 x1 y1
    if {$dx && $x1 > $x0} {
	$c xview moveto [expr {([$c canvasx 0] + $dx * $cw / 10.0 - $x0) / ($x1 - $x0)}]
    }
    if {$dy && $y1 > $y0} {
	$c yview moveto [expr {([$c canvasy 0] + $dy * $ch / 10.0 - $y0) / ($y1 - $y0)}]
    }
}

# rawview::typing --
#	1 when the keyboard focus is in a field that takes the keys itself.
proc ::rawview::typing {} {
    set w [focus]
    expr {$w ne "" && [winfo class $w] in {TEntry Entry TSpinbox Spinbox TCombobox TScale Scale}}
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
