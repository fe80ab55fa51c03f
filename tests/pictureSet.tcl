# pictureSet.tcl --
#
#	Small pictures for the layout guess, as samples from 0 to 1: the
#	viewer's samples (tools/makesample.tcl), ImageMagick's built-in
#	images where convert is installed, numpy-like gradients and
#	noise-free scenes; and each written in a pixel type and byte order.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::pictures {
    # How each pixel type's word is written: binary format codes for Intel
    # and Motorola, then sample = round(v * scale) + base (floats unrounded).
    variable encodings {
	byte    {c c 255 0 int}
	short   {s S 65535 0 int}
	float   {r R 1.0 0.0 real}
	int16   {s S 65535 -32768 int}
	int32   {i I 4294967295 -2147483648 int}
	uint32  {i I 4294967295 0 int}
	float64 {q Q 1.0 0.0 real}
    }
}

# pictures::make --
#	A picture {name width height channels samples} from a script that
#	gives the channels' values at x y (u = x / (w - 1), t = y / (h - 1)).
proc ::pictures::make {name w h channels body} {
    set samples {}
    set pixel [list {x y u t w h} $body]
    for {set y 0} {$y < $h} {incr y} {
	set t [expr {double($y) / ($h - 1)}]
	for {set x 0} {$x < $w} {incr x} {
	    set u [expr {double($x) / ($w - 1)}]
	    lappend samples {*}[apply $pixel $x $y $u $t $w $h]
	}
    }
    return [list $name $w $h $channels $samples]
}

# pictures::synthetic --
#	Gradients as numpy's linspace and meshgrid make them, and scenes of
#	flat and shaded shapes without noise.
proc ::pictures::synthetic {} {
    list \
	[make gradient-x 128 96 1 {list $u}] \
	[make gradient-xy 120 90 3 {list $u $t [expr {($u + $t) / 2}]}] \
	[make radial 100 100 1 {
	    list [expr {exp(-(($u - .5) ** 2 + ($t - .45) ** 2) * 9)}]}] \
	[make waves 97 61 1 {
	    list [expr {.5 + .4 * sin($x / 9.0) * cos($y / 7.0)}]}] \
	[make shapes 144 108 3 {
	    set r [expr {.2 + .3 * $u}]; set g [expr {.3 + .2 * $t}]; set b .25
	    if {($x - 40) ** 2 + ($y - 50) ** 2 < 900} {
		set r .9; set g [expr {.2 + .5 * $t}]; set b .1
	    }
	    if {$x > 80 && $x < 130 && $y > 20 && $y < 70} {
		set r .1; set g .15; set b [expr {.6 + .3 * $u}]
	    }
	    list $r $g $b}] \
	[make rgba-disc 90 70 4 {
	    set d [expr {hypot($u - .5, $t - .5)}]
	    list [expr {$d < .3 ? .8 : .2}] [expr {.5 * $u}] [expr {1 - $t}] \
		[expr {$d < .4 ? 1.0 : .5 + .5 * $u}]}]
}

# pictures::rawSamples --
#	The samples of a file written by makesample, scaled by scale (its
#	values over that range).
proc ::pictures::rawSamples {path code skipHeader lo hi} {
    set f [open $path rb]
    set data [read $f]
    close $f
    if {$skipHeader} {
	set at -1
	for {set n 0} {$n < 7} {incr n} { set at [string first \n $data [expr {$at + 1}]] }
	set data [string range $data [expr {$at + 1}] end]
    }
    binary scan $data $code* values
    lmap v $values {expr {($v - $lo) / double($hi - $lo)}}
}

# pictures::viewer --
#	The viewer's three samples at a small size.
proc ::pictures::viewer {dir} {
    source [file join $::testsDir .. tools makesample.tcl]
    set out {}
    ::makesample::rgb16 [file join $dir s-hdr16.raw] 128 80
    lappend out [list hdr16 128 80 3 [rawSamples [file join $dir s-hdr16.raw] su 1 0 65535]]
    ::makesample::field [file join $dir s-field.raw] 96 96
    lappend out [list field 96 96 1 [rawSamples [file join $dir s-field.raw] R 1 -12.0 36.0]]
    ::makesample::frame [file join $dir s-frame.bin] 112 84
    lappend out [list frame 112 84 1 [rawSamples [file join $dir s-frame.bin] su 0 0 4095]]
    return $out
}

# pictures::magick --
#	ImageMagick's built-in images as 8-bit grey or RGB, at most about
#	160 pixels wide; none without convert.
proc ::pictures::magick {} {
    if {[auto_execok convert] eq ""} {
	return {}
    }
    set out {}
    foreach {name map channels} {
	rose: rgb 3  granite: gray 1  logo: rgb 3  wizard: rgb 3  netscape: rgb 3
    } {
	# A convert that is not ImageMagick's (or lacks its built-in
	# images) gives none.
	if {[catch {
	    set size [exec convert $name -resize 160x160> -format %wx%h info:]
	    lassign [split $size x] w h
	    set f [open [list | convert $name -resize 160x160> -depth 8 $map:-] rb]
	    set data [read $f]
	    close $f
	}]} {
	    return {}
	}
	binary scan $data cu* values
	lappend out [list [string trim $name :] $w $h $channels \
	    [lmap v $values {expr {$v / 255.0}}]]
    }
    return $out
}

# pictures::encode --
#	The samples (0 to 1) written as the type's samples in the byte order.
proc ::pictures::encode {samples type byteorder} {
    variable encodings
    lassign [dict get $encodings $type] intel motorola scale base kind
    set code [expr {$byteorder eq "Intel" ? $intel : $motorola}]
    if {$kind eq "int"} {
	set values [lmap v $samples {expr {wide(round($v * $scale)) + $base}}]
    } else {
	set values [lmap v $samples {expr {$v * $scale + $base}}]
    }
    binary format $code* $values
}

# pictures::typesKnown --
#	The pixel types the format knows (from its message for an unknown
#	one) that have an encoding here: aliases have none.
proc ::pictures::typesKnown {} {
    variable encodings
    catch {image create photo -data x -format {raw -pixeltype nosuchtype}} msg
    regexp {should be (.*)$} $msg -> words
    set words [string map {" or " ", "} $words]
    lmap w [split $words ,] {
	set w [string trim $w]
	if {![dict exists $encodings $w]} continue
	set w
    }
}
