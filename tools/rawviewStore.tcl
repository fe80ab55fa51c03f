# rawviewStore.tcl --
#
#	What the viewer writes: the image shown, saved by the kind its
#	name asks for; the layouts given in the form, remembered per file
#	and per file extension; and the viewer's settings.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

# --- saving -----------------------------------------------------------------

# rawview::saveKind --
#	The kind of file a name asks for, by its extension: png, gif, ppm
#	(Tk's own formats) or raw (ours). Fails for any other.
proc ::rawview::saveKind {path} {
    set ext [string tolower [file extension $path]]
    set kinds {.png png .gif gif .ppm ppm .raw raw}
    if {![dict exists $kinds $ext]} {
	set what [expr {$ext eq "" ? "no extension" : "cannot write \"$ext\" files"}]
	error "$what: the name should end in .png, .gif, .ppm or .raw"
    }
    dict get $kinds $ext
}

# rawview::saveChannels --
#	The channel count Save raw writes by default: the open file's own.
proc ::rawview::saveChannels {} {
    variable opened
    expr {$opened(nchan) in [layoutWords nchan] ? $opened(nchan) : 3}
}

# rawview::save --
#	Writes the frame shown (wholePhoto): kind raw (opts are the writer's format
#	options, e.g. {-nchan 3 -scanorder BottomUp}), png, gif or ppm. A
#	file left half-written by a refusing writer is removed.
proc ::rawview::save {path kind {opts {}}} {
    switch -- $kind {
	raw {set fmt [list raw {*}$opts]}
	png - gif - ppm {set fmt $kind}
	default {error "unknown kind \"$kind\": should be raw, png, gif or ppm"}
    }
    set existed [file exists $path]
    set photo [wholePhoto]
    set failed [catch {$photo write $path -format $fmt} msg]
    if {$photo ne $::rawview::photo} {
	image delete $photo
    }
    if {$failed} {
	if {!$existed} {
	    file delete $path
	}
	if {$kind eq "gif" && $msg eq "too many colors"} {
	    set msg "too many colors for GIF (at most 256): save as .png"
	}
	error "cannot save \"$path\": $msg"
    }
}

# --- remembered forms -------------------------------------------------------

namespace eval ::rawview {
    # prefs: the viewer's settings. autoContrast (1: every file opens
    #    with the auto-contrast preset), autoClip (the preset's percent).
    variable prefs
    array set prefs {autoContrast 0 autoClip 0.1}
    variable prefsFile {}		;# {} for ~/.config/rawview/settings
    variable stated {}			;# path -> the layout -form gave for it
}

# rawview::configPath --
#	The file name in the viewer's settings directory
#	($XDG_CONFIG_HOME/rawview, else ~/.config/rawview).
proc ::rawview::configPath {name} {
    if {[info exists ::env(XDG_CONFIG_HOME)] && $::env(XDG_CONFIG_HOME) ne ""} {
	set base $::env(XDG_CONFIG_HOME)
    } else {
	# Tcl 9 no longer expands "~" in file names.
	set base [file join $::env(HOME) .config]
    }
    file join $base rawview $name
}

# rawview::writeSettings --
#	Writes the dict value to path whole, or not at all. Returns 0 when
#	the file could not be written (the viewer goes on).
proc ::rawview::writeSettings {path value} {
    expr {![catch {
	file mkdir [file dirname $path]
	# The same bytes on every system: UTF-8, lines ended by LF alone.
	set f [open $path.new w]
	chan configure $f -encoding utf-8 -translation lf
	puts $f $value
	close $f
	file rename -force $path.new $path
    }]}
}

# rawview::readSettings --
#	The dict in path; {} when it is missing or broken.
proc ::rawview::readSettings {path} {
    if {[catch {
	set f [open $path r]
	chan configure $f -encoding utf-8
	set text [read $f]
	close $f
	dict size $text
    }]} {
	return {}
    }
    return $text
}

# rawview::loadPrefs, savePrefs --
#	The settings read from their file (over the defaults), and written.
proc ::rawview::loadPrefs {} {
    variable prefs
    variable prefsFile
    set path [expr {$prefsFile ne "" ? $prefsFile : [configPath settings]}]
    dict for {key value} [readSettings $path] {
	if {[info exists prefs($key)]} {
	    set prefs($key) $value
	}
    }
}
proc ::rawview::savePrefs {} {
    variable prefs
    variable prefsFile
    writeSettings [expr {$prefsFile ne "" ? $prefsFile : [configPath settings]}] [array get prefs]
}

# rawview::autoContrastDefault --
#	The preset chosen, or no longer, for every file: kept, and applied.
proc ::rawview::autoContrastDefault {} {
    variable prefs
    savePrefs
    if {$prefs(autoContrast)} {
	autoContrast
    }
}

# rawview::settingsPath --
#	The file that keeps the last form per file and per extension.
proc ::rawview::settingsPath {} {
    variable settingsFile
    if {$settingsFile ne ""} {
	return $settingsFile
    }
    configPath forms
}

# rawview::loadForms --
#	The remembered forms, read once; a missing or broken file gives
#	none. Keys are extensions (".bin", or "" for none) and the full
#	names of files, which an extension never is.
proc ::rawview::loadForms {} {
    variable forms
    if {![info exists forms]} {
	set forms [readSettings [settingsPath]]
    }
}

# rawview::defaultForm --
#	The layout a form starts from when nothing is known of the file.
proc ::rawview::defaultForm {} {
    dict create width 128 height 128 nchan 1 type byte byteorder [hostOrder] \
	scanorder TopDown offset 0 interleave pixel
}

# rawview::recallForm --
#	The last layout given for files with extension ext, or the format's
#	defaults.
proc ::rawview::recallForm {ext} {
    variable forms
    loadForms
    set layout [defaultForm]
    if {[dict exists $forms $ext]} {
	set layout [dict merge $layout [dict get $forms $ext]]
    }
    return $layout
}

# rawview::rememberForm --
#	Keeps layout for key (an extension, or a file's full name), in
#	memory and in the settings file. Returns 0 when the file could not
#	be written (the viewer goes on).
proc ::rawview::rememberForm {key layout} {
    variable forms
    loadForms
    dict set forms $key $layout
    writeSettings [settingsPath] $forms
}

# rawview::rememberLayout --
#	Keeps the layout a header-less file path was opened with, for the
#	file and for its extension.
proc ::rawview::rememberLayout {path layout} {
    set layout [layoutPart $layout]
    rememberForm [file normalize $path] $layout
    rememberForm [file extension $path] $layout
}

# rawview::knownLayouts --
#	The layouts for the header-less file path that come before the
#	guesses, best first: the one -form gave, the one it was last opened
#	with, the last one for its extension. A list of {layout note}, each
#	layout once.
proc ::rawview::knownLayouts {path} {
    variable forms
    variable stated
    loadForms
    set full [file normalize $path]
    set ext [file extension $path]
    set known {}
    foreach {where key note} [list stated $full "given with -form" forms $full "used before for this file" \
	    forms $ext "used before for [expr {$ext eq "" ? "files without extension" : "$ext files"}]"] {
	set from [set $where]
	if {![dict exists $from $key]} {
	    continue
	}
	set layout [dict merge [defaultForm] [dict get $from $key]]
	if {$layout ni [lmap k $known {lindex $k 0}]} {
	    lappend known [list $layout $note]
	}
    }
    return $known
}

# --- measurements kept -------------------------------------------------------

namespace eval ::rawview {
    # results: the measurements kept, in order: dicts of file, frame, kind
    #    (rectangle or line), region {x0 y0 x1 y1}, channel (Y, or R G B
    #    A), n (the samples looked at), min, max, mean, sd.
    variable results {}
}

# rawview::keepResult --
#	Appends a measurement of the open file's frame shown: kind rectangle
#	with what regionStats gave, or kind line with what profile gave
#	for the line region. One row per channel. Announces results.
proc ::rawview::keepResult {kind region measured} {
    variable results
    variable opened
    set names [channelNames]
    if {$kind eq "line"} {
	set measured [lineStats [dict get $measured values]]
    } else {
	set n [expr {[dict get $measured pixels]}]
	dict set measured n [lrepeat $opened(nchan) $n]
    }
    foreach name $names lo [dict get $measured min] hi [dict get $measured max] \
	    mean [dict get $measured mean] sd [dict get $measured sd] n [dict get $measured n] {
	lappend results [dict create file [file tail $opened(path)] frame $opened(index) kind $kind \
	    region $region channel $name n $n min $lo max $hi mean $mean sd $sd]
    }
    notify results
}

# rawview::lineStats --
#	Per channel lists n, min, max, mean and sd (of the population) of
#	the values along a profile (values as profile gives them; missing
#	and non-finite samples left out).
proc ::rawview::lineStats {values} {
    set out [dict create n {} min {} max {} mean {} sd {}]
    foreach chan $values {
	set v [lmap x $chan {
	    if {$x eq "" || $x in {NaN Inf -Inf}} {
		continue
	    }
	    set x
	}]
	set n [llength $v]
	dict lappend out n $n
	if {!$n} {
	    foreach key {min max mean sd} {
		dict lappend out $key {}
	    }
	    continue
	}
	set mean [expr {[tcl::mathop::+ 0.0 {*}$v] / $n}]
	set ss 0.0
	foreach x $v {
	    set ss [expr {$ss + ($x - $mean) ** 2}]
	}
	dict lappend out min [tcl::mathfunc::min {*}$v]
	dict lappend out max [tcl::mathfunc::max {*}$v]
	dict lappend out mean $mean
	dict lappend out sd [expr {sqrt($ss / $n)}]
    }
    return $out
}

# rawview::clearResults --
#	Forgets the measurements kept. Announces results.
proc ::rawview::clearResults {} {
    variable results
    set results {}
    notify results
}

# rawview::csvField --
#	A value as a field of comma-separated values: quoted where it holds
#	a comma, a quote or a line end.
proc ::rawview::csvField {v} {
    if {[regexp {[,"\n\r]} $v]} {
	return "\"[string map {\" \"\"} $v]\""
    }
    return $v
}

# rawview::resultsCsv --
#	The measurements kept as comma-separated values, a header line first.
proc ::rawview::resultsCsv {} {
    variable results
    set lines [list "file,frame,kind,x0,y0,x1,y1,channel,n,min,max,mean,sd"]
    foreach r $results {
	set row [list [dict get $r file] [dict get $r frame] [dict get $r kind] {*}[dict get $r region]]
	foreach key {channel n min max mean sd} {
	    set v [dict get $r $key]
	    lappend row [expr {$key in {mean sd} && $v ne "" ? [gText 9 $v] : $v}]
	}
	lappend lines [join [lmap v $row {csvField $v}] ,]
    }
    join $lines \n
}

# rawview::profileCsv --
#	A profile (as profile gives it) as comma-separated values: the point
#	along the line, its pixel and the stored value of each channel.
proc ::rawview::profileCsv {profile} {
    variable opened
    set names [channelNames]
    set lines [list [join [list i x y {*}$names] ,]]
    set values [dict get $profile values]
    set i 0
    foreach point [dict get $profile points] {
	lappend lines [join [list $i {*}$point {*}[lmap chan $values {lindex $chan $i}]] ,]
	incr i
    }
    join $lines \n
}

# rawview::writeText --
#	Writes text to path as UTF-8 with a line end after the last line.
proc ::rawview::writeText {path text} {
    set f [open $path w]
    chan configure $f -encoding utf-8
    puts $f $text
    close $f
}

# --- the stored samples of a region -----------------------------------------

# rawview::regionData --
#	The stored samples of the image rectangle c0..c1, r0..r1 (inclusive,
#	clipped to the image) of the frame shown, as a raw file: a raw
#	header (the file's pixel type and byte order, channels by pixel,
#	top row first), then the bytes as stored. Fails where the rectangle
#	lies outside the image or reaches past the end of the data.
proc ::rawview::regionData {c0 r0 c1 r1} {
    variable opened
    lassign [list [expr {max(0, min($c0, $c1))}] [expr {min($opened(width) - 1, max($c0, $c1))}] \
	    [expr {max(0, min($r0, $r1))}] [expr {min($opened(height) - 1, max($r0, $r1))}]] c0 c1 r0 r1
    if {$c1 < $c0 || $r1 < $r0} {
	error "the rectangle lies outside the image"
    }
    set w [expr {$c1 - $c0 + 1}]
    set n $opened(nchan)
    if {[yuvFrames [array get opened]]} {
	error "the stored samples of a YUV frame are not saved as raw data: save the picture"
    }
    set head "Magic=RAW\nWidth=$w\nHeight=[expr {$r1 - $r0 + 1}]\nNumChan=$n\n"
    if {[dict exists [sampleTable $opened(type)] pack]} {
	# Packed samples are saved unpacked, as 16-bit samples.
	set data "${head}ByteOrder=Intel\nScanOrder=TopDown\nPixelType=short\n"
	for {set r $r0} {$r <= $r1} {incr r} {
	    set pixels [storedPixels $c0 $r $w]
	    if {[llength $pixels] < $w} {
		error "the rectangle reaches past the end of the data (row $r)"
	    }
	    append data [binary format s* [concat {*}$pixels]]
	}
	return $data
    }
    set s [sampleSize $opened(type)]
    set data "${head}ByteOrder=$opened(byteorder)\nScanOrder=TopDown\nPixelType=$opened(type)\n"
    for {set r $r0} {$r <= $r1} {incr r} {
	if {($opened(interleave) eq "pixel" && [storedChannel 2] == 2) || $n == 1} {
	    # The row's samples lie together as they are to be written.
	    append data [storedBytes [lindex [samplePlace 0 $c0 $r] 0] [expr {$w * $n * $s}] $r]
	    continue
	}
	# Rows or planes of channels, or channels stored in another order:
	# pixel by pixel again, in the photo's order.
	set chans [lmap c [lsearch -all [lrepeat $n x] x] {
	    lassign [samplePlace $c $c0 $r] start stride
	    set bytes [storedBytes $start [expr {($w - 1) * $stride + $s}] $r]
	    lmap i [lsearch -all [lrepeat $w x] x] {string range $bytes [expr {$i * $stride}] [expr {$i * $stride + $s - 1}]}
	}]
	for {set i 0} {$i < $w} {incr i} {
	    foreach chan $chans {
		append data [lindex $chan $i]
	    }
	}
    }
    return $data
}

# rawview::storedBytes --
#	count bytes of the open file from byte start on (of image row r);
#	fails where the data end before them.
proc ::rawview::storedBytes {start count r} {
    variable opened
    seek $opened(chan) $start
    set bytes [read $opened(chan) $count]
    if {[string length $bytes] < $count} {
	error "the rectangle reaches past the end of the data (row $r)"
    }
    return $bytes
}

# rawview::saveRegion --
#	Writes regionData of the rectangle to path.
proc ::rawview::saveRegion {path c0 r0 c1 r1} {
    set data [regionData $c0 $r0 $c1 $r1]
    set f [open $path wb]
    puts -nonewline $f $data
    close $f
}
