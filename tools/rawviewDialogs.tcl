# rawviewDialogs.tcl --
#
#	The layout form of header-less files, and the open and save dialogs.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

# --- dialogs ----------------------------------------------------------------

# rawview::askLayout --
#	The form for a header-less file: width, height, channels, pixel
#	type, byte order, scan order, prefilled with the last form for its
#	extension. Returns the layout, or {} when cancelled.
proc ::rawview::askLayout {path} {
    variable form
    set ext [file extension $path]
    array set form [recallForm $ext]
    set form(ok) {}
    set form(fileSize) [file size $path]
    set t .form
    destroy $t
    toplevel $t
    wm title $t "Layout of [file tail $path]"
    wm transient $t .
    ttk::label $t.intro -text "\"[file tail $path]\" has no raw header. Its layout:"
    grid $t.intro - -sticky w -padx 8 -pady {8 4}
    set r 1
    foreach {key label widget values} {
	width Width entry {} height Height entry {} nchan Channels combo {1 3 4}
	type {Pixel type} readonly {byte short float}
	byteorder {Byte order} readonly {Intel Motorola}
	scanorder {Scan order} readonly {TopDown BottomUp}} {
	ttk::label $t.l$key -text $label
	switch -- $widget {
	    entry {ttk::entry $t.$key -textvariable ::rawview::form($key) -width 10}
	    combo {ttk::combobox $t.$key -textvariable ::rawview::form($key) -values $values -width 8}
	    readonly {ttk::combobox $t.$key -textvariable ::rawview::form($key) -values $values -width 10 -state readonly}
	}
	grid $t.l$key $t.$key -sticky w -padx 8 -pady 2
	incr r
    }
    ttk::label $t.size -textvariable ::rawview::form(sizeNote) -justify left
    grid $t.size - -sticky w -padx 8 -pady 4
    ttk::frame $t.b
    ttk::button $t.b.ok -text Open -default active -command {
	if {[::rawview::formValid]} {set ::rawview::form(ok) 1}
    }
    ttk::button $t.b.cancel -text Cancel -command {set ::rawview::form(ok) 0}
    pack $t.b.cancel $t.b.ok -side right -padx 4
    grid $t.b - -sticky e -padx 8 -pady {4 8}
    bind $t <Return> [list $t.b.ok invoke]
    bind $t <Escape> [list $t.b.cancel invoke]
    wm protocol $t WM_DELETE_WINDOW [list $t.b.cancel invoke]
    foreach key {width height nchan type} {
	trace add variable form($key) write ::rawview::formSizeNote
    }
    formSizeNote
    focus $t.width
    grab $t
    vwait ::rawview::form(ok)
    foreach key {width height nchan type} {
	trace remove variable form($key) write ::rawview::formSizeNote
    }
    destroy $t
    if {!$form(ok)} {
	return {}
    }
    set layout {}
    foreach key {width height nchan type byteorder scanorder} {
	dict set layout $key [string trim $form($key)]
    }
    rememberForm $ext $layout
    return $layout
}

# rawview::formValid --
#	Width and height must be whole numbers above 0 and the channel count
#	a whole number; which counts the format takes is its own to say.
proc ::rawview::formValid {} {
    variable form
    foreach key {width height} {
	if {![string is integer -strict [string trim $form($key)]] || $form($key) <= 0} {
	    set form(sizeNote) "[string totitle $key] must be a whole number above 0."
	    return 0
	}
    }
    if {![string is integer -strict [string trim $form(nchan)]]} {
	set form(sizeNote) "Channels must be a whole number."
	return 0
    }
    return 1
}

# rawview::formSizeNote --
#	Compares the bytes the layout needs with the file's size.
proc ::rawview::formSizeNote {args} {
    variable form
    if {[catch {
	expr {wide([string trim $form(width)]) * [string trim $form(height)] *
	      [string trim $form(nchan)] * [sampleSize $form(type)]}
    } need]} {
	set form(sizeNote) "The file has $form(fileSize) bytes."
	return
    }
    set form(sizeNote) "The file has $form(fileSize) bytes; this layout needs $need."
    if {$need > $form(fileSize)} {
	append form(sizeNote) "\nThe data end early: the rest of the image is not filled."
    }
}

# rawview::openDialog, openPath --
#	Choose a file; open it, asking for its layout when it has no header.
proc ::rawview::openDialog {} {
    variable opened
    set dir [expr {$opened(path) ne "" ? [file dirname $opened(path)] : [pwd]}]
    set path [tk_getOpenFile -parent . -initialdir $dir -title "Open raw data" \
	    -filetypes {{{Raw data} {.raw .bin .dat}} {{All files} *}}]
    if {$path ne ""} {
	openPath $path
    }
}
proc ::rawview::openPath {path {layout {}}} {
    if {$layout eq "" && ![catch {checkPath $path; readHeader $path} hdr] && $hdr eq ""} {
	set layout [askLayout $path]
	if {$layout eq ""} {
	    return 0
	}
    }
    openFile $path $layout
}

# rawview::saveDialog --
#	Save the photo shown as raw (asking for channels and scan order) or
#	PNG; the name's extension chooses among PNG, GIF and PPM then.
proc ::rawview::saveDialog {kind} {
    variable opened
    if {$opened(path) eq ""} {
	return
    }
    set stem [file rootname [file tail $opened(path)]]
    if {$kind eq "png"} {
	set path [tk_getSaveFile -parent . -initialfile $stem.png -defaultextension .png \
		-filetypes {{PNG .png} {GIF .gif} {PPM .ppm}}]
	set opts {}
    } else {
	set path [tk_getSaveFile -parent . -initialfile $stem-8bit.raw -defaultextension .raw \
		-filetypes {{{Raw data} .raw} {{All files} *}}]
	if {$path eq ""} {
	    return
	}
	set opts [askRawOpts]
	if {$opts eq ""} {
	    return
	}
    }
    if {$path eq ""} {
	return
    }
    if {$kind eq "png" && [catch {saveKind $path} kind]} {
	reportError "cannot save \"$path\": $kind"
	return
    }
    if {[catch {save $path $kind $opts} msg]} {
	reportError $msg
    }
}

# rawview::askRawOpts --
#	The writer's options: channels (1, 3 or 4; the open file's own at
#	first) and scan order. Returns the option list, or {} when
#	cancelled.
proc ::rawview::askRawOpts {} {
    variable saveOpts
    if {![info exists saveOpts(scanorder)]} {
	set saveOpts(scanorder) TopDown
    }
    set saveOpts(nchan) [saveChannels]
    set saveOpts(ok) {}
    set t .saveopts
    destroy $t
    toplevel $t
    wm title $t "Save as raw"
    wm transient $t .
    ttk::label $t.intro -text "The shown 8-bit pixels are written behind a header." -justify left
    grid $t.intro - -sticky w -padx 8 -pady {8 4}
    ttk::label $t.ln -text Channels
    ttk::combobox $t.n -textvariable ::rawview::saveOpts(nchan) -values [layoutWords nchan] \
	-width 6 -state readonly
    ttk::label $t.ls -text {Scan order}
    ttk::combobox $t.s -textvariable ::rawview::saveOpts(scanorder) -values [layoutWords scanorder] \
	-width 10 -state readonly
    grid $t.ln $t.n -sticky w -padx 8 -pady 2
    grid $t.ls $t.s -sticky w -padx 8 -pady 2
    ttk::frame $t.b
    ttk::button $t.b.ok -text Save -default active -command {set ::rawview::saveOpts(ok) 1}
    ttk::button $t.b.cancel -text Cancel -command {set ::rawview::saveOpts(ok) 0}
    pack $t.b.cancel $t.b.ok -side right -padx 4
    grid $t.b - -sticky e -padx 8 -pady {4 8}
    wm protocol $t WM_DELETE_WINDOW [list $t.b.cancel invoke]
    grab $t
    vwait ::rawview::saveOpts(ok)
    destroy $t
    if {!$saveOpts(ok)} {
	return {}
    }
    return [list -nchan $saveOpts(nchan) -scanorder $saveOpts(scanorder)]
}
