# rawviewDialogs.tcl --
#
#	The open and save dialogs (the layout form of header-less files is
#	in rawviewForm.tcl).
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

# --- dialogs ----------------------------------------------------------------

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
proc ::rawview::openPath {path {layout {}} {frame 0}} {
    set stack {}
    set first $path
    if {[file isdirectory $path]} {
	# A folder: its files are the frames, the first one's layout theirs.
	if {[catch {stackFiles $path} stack]} {
	    return [openFailed $path $stack]
	}
	set first [lindex $stack 0]
    }
    if {$layout eq "" && ![catch {checkPath $first; inspectFile $first} info] && $info eq ""} {
	set layout [askLayout $first]
	if {$layout eq ""} {
	    return 0
	}
    }
    if {[llength $stack] && [dict exists $layout frame]} {
	set frame [dict get $layout frame]
	set layout [dict remove $layout frame]
    }
    openFile $path $layout $frame $stack
}

# rawview::openFolderDialog --
#	Choose a folder; its files open as the frames of a stack.
proc ::rawview::openFolderDialog {} {
    variable opened
    set dir [expr {$opened(path) ne "" ? [file dirname $opened(path)] : [pwd]}]
    set path [tk_chooseDirectory -parent . -initialdir $dir -mustexist 1 \
	    -title "Open a folder as a stack of frames"]
    if {$path ne ""} {
	openPath $path
    }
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
