# rawviewStore.tcl --
#
#	What the viewer writes: the image shown, saved by the kind its
#	name asks for, and the layouts given in the form, remembered per
#	file extension.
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
#	Writes the photo shown: kind raw (opts are the writer's format
#	options, e.g. {-nchan 3 -scanorder BottomUp}), png, gif or ppm. A
#	file left half-written by a refusing writer is removed.
proc ::rawview::save {path kind {opts {}}} {
    variable photo
    switch -- $kind {
	raw {set fmt [list raw {*}$opts]}
	png - gif - ppm {set fmt $kind}
	default {error "unknown kind \"$kind\": should be raw, png, gif or ppm"}
    }
    set existed [file exists $path]
    if {[catch {$photo write $path -format $fmt} msg]} {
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

# rawview::settingsPath --
#	The file that keeps the last form per extension.
proc ::rawview::settingsPath {} {
    variable settingsFile
    if {$settingsFile ne ""} {
	return $settingsFile
    }
    if {[info exists ::env(XDG_CONFIG_HOME)] && $::env(XDG_CONFIG_HOME) ne ""} {
	set base $::env(XDG_CONFIG_HOME)
    } else {
	# Tcl 9 no longer expands "~" in file names.
	set base [file join $::env(HOME) .config]
    }
    return [file join $base rawview forms]
}

# rawview::loadForms --
#	The remembered forms, read once; a missing or broken file gives none.
proc ::rawview::loadForms {} {
    variable forms
    if {[info exists forms]} {
	return
    }
    set forms [dict create]
    catch {
	set f [open [settingsPath] r]
	chan configure $f -encoding utf-8
	set text [read $f]
	close $f
	if {[dict size $text] >= 0} {
	    set forms $text
	}
    }
}

# rawview::recallForm --
#	The last layout given for files with extension ext, or the format's
#	defaults.
proc ::rawview::recallForm {ext} {
    variable forms
    loadForms
    set layout [dict create width 128 height 128 nchan 1 type byte \
	    byteorder [hostOrder] scanorder TopDown offset 0 frame 0 interleave pixel]
    if {[dict exists $forms $ext]} {
	set layout [dict merge $layout [dict get $forms $ext]]
    }
    return $layout
}

# rawview::rememberForm --
#	Keeps layout for extension ext, in memory and in the settings file.
#	Returns 0 when the file could not be written (the viewer goes on).
proc ::rawview::rememberForm {ext layout} {
    variable forms
    loadForms
    dict set forms $ext $layout
    set path [settingsPath]
    return [expr {![catch {
	file mkdir [file dirname $path]
	# The same bytes on every system: UTF-8, lines ended by LF alone.
	set f [open $path.new w]
	chan configure $f -encoding utf-8 -translation lf
	puts $f $forms
	close $f
	file rename -force $path.new $path
    }]}]
}
