# rawviewLook.tcl --
#
#	How the viewer's window looks and folds: the theme, the colours of
#	Tk's classic widgets to match it, tooltips that name the option
#	behind a control, sections of the side panel that fold, and the
#	side panel that scrolls when the window is too short for it.
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::rawview {
    # look: tips (widget -> its tooltip), tipPending (the tooltip
    #    scheduled), folded (section -> the slaves it hid while folded).
    variable look
    array set look {tips {} tipPending {} folded {}}
    variable tipDelay 600		;# ms the pointer rests before a tooltip
}

# rawview::useTheme --
#	Chooses the look: on X11 Tk's "clam" theme, flat and current on Tk
#	8.6 and 9 alike, with the classic widgets (canvases, the file
#	dialog's lists) in its colours; Windows and macOS keep their native
#	themes and file dialogs. Styles of the viewer's own on top: section
#	heads that fold, the candidates of the layout form, a button of
#	the panel no taller than its text.
proc ::rawview::useTheme {} {
    if {[tk windowingsystem] eq "x11"} {
	ttk::style theme use clam
	set bg [ttk::style lookup . -background]
	set sel [ttk::style lookup . -selectbackground]
	. configure -background $bg
	foreach {pattern value} [list *Toplevel.background $bg *Canvas.background $bg \
		*Listbox.background white *Listbox.selectBackground $sel \
		*Listbox.selectForeground white *Text.background white *Menu.background $bg] {
	    option add $pattern $value widgetDefault
	}
	# Tk's own file dialog on X11: hidden files offered behind a check
	# button, not listed at first. Its code is loaded first: loading
	# sets these variables.
	auto_load ::tk::dialog::file::
	namespace eval ::tk::dialog::file {
	    variable showHiddenBtn 1
	    variable showHiddenVar 0
	}
    }
    ttk::style configure Fold.Toolbutton -font TkHeadingFont -padding {2 0}
    ttk::style configure Candidate.TButton -anchor w
    ttk::style configure Small.TButton -padding {6 0}
    ttk::style configure Note.TLabel -foreground firebrick
}

# --- tooltips ---------------------------------------------------------------

# rawview::tip --
#	Gives widget w the tooltip text (shown after the pointer rests on
#	it), e.g. the option of the command line and format it stands for.
proc ::rawview::tip {w text} {
    variable look
    dict set look(tips) $w $text
    bind $w <Enter> +[list ::rawview::tipLater $w]
    bind $w <Leave> +::rawview::tipHide
    bind $w <ButtonPress> +::rawview::tipHide
}

# rawview::tipText --
#	The tooltip of widget w ({} when it has none).
proc ::rawview::tipText {w} {
    variable look
    expr {[dict exists $look(tips) $w] ? [dict get $look(tips) $w] : {}}
}

# rawview::tipLater, tipShow, tipHide --
#	Schedule, show and hide the tooltip of widget w.
proc ::rawview::tipLater {w} {
    variable look
    variable tipDelay
    after cancel $look(tipPending)
    set look(tipPending) [after $tipDelay [list ::rawview::tipShow $w]]
}
proc ::rawview::tipShow {w} {
    if {![winfo exists $w]} {
	return
    }
    destroy .tip
    toplevel .tip -borderwidth 0
    wm overrideredirect .tip 1
    ttk::label .tip.l -text [tipText $w] -background lightyellow -foreground black \
	-relief solid -borderwidth 1 -padding {4 2} -wraplength 320 -justify left
    pack .tip.l
    wm geometry .tip +[expr {[winfo pointerx $w] + 12}]+[expr {[winfo pointery $w] + 16}]
}
proc ::rawview::tipHide {} {
    variable look
    after cancel $look(tipPending)
    destroy .tip
}

# --- sections that fold -----------------------------------------------------

# rawview::section --
#	A section w of the side panel: a labelled frame whose head, a
#	button, folds and unfolds it. Its slaves are managed by grid.
#	Returns w.
proc ::rawview::section {w title {key {}}} {
    ttk::labelframe $w -padding {6 0 6 2}
    ttk::checkbutton $w.head -style Fold.Toolbutton -command [list ::rawview::toggleSection $w] \
	-variable ::rawview::sectionOpen($w)
    set ::rawview::sectionOpen($w) 1
    set ::rawview::sectionTitle($w) $title
    $w configure -labelwidget $w.head
    headText $w
    if {$key ne ""} {
	tip $w.head "Folds or unfolds the section ($key)"
    }
    return $w
}

# rawview::headText --
#	The head of section w: a triangle that says whether it is open.
proc ::rawview::headText {w} {
    set mark [expr {$::rawview::sectionOpen($w) ? "\u25be" : "\u25b8"}]
    $w.head configure -text "$mark $::rawview::sectionTitle($w)"
}

# rawview::toggleSection, foldSection --
#	Folds section w (open 0) or unfolds it (open 1): folded, only its
#	head shows; its slaves come back where they were.
proc ::rawview::toggleSection {w} {
    foldSection $w $::rawview::sectionOpen($w)
}
proc ::rawview::foldSection {w open} {
    variable look
    set ::rawview::sectionOpen($w) $open
    if {!$open && ![dict exists $look(folded) $w]} {
	set slaves [grid slaves $w]
	dict set look(folded) $w $slaves
	grid remove {*}$slaves
	# A slave of no size lets the frame shrink to its head.
	ttk::frame $w.folded -height 1 -width 1
	grid $w.folded
    } elseif {$open && [dict exists $look(folded) $w]} {
	destroy $w.folded
	foreach s [dict get $look(folded) $w] {
	    grid $s
	}
	dict unset look(folded) $w
    }
    headText $w
}

# --- the side panel that scrolls ------------------------------------------

# rawview::scrollingPanel --
#	The canvas c (with its scroll bar bar) that shows the frame panel,
#	a child of c's parent, and scrolls it when it is taller than the
#	window allows; the wheel over the panel scrolls it too.
proc ::rawview::scrollingPanel {c bar panel} {
    canvas $c -highlightthickness 0 -borderwidth 0 -yscrollcommand [list $bar set] -width 1 -height 1
    ttk::scrollbar $bar -orient vertical -command [list $c yview]
    ttk::frame $panel
    $c create window 0 0 -anchor nw -window $panel -tags panel
    bind $panel <Configure> [list ::rawview::panelResized $c $bar $panel]
    bind $c <Configure> [list ::rawview::panelResized $c $bar $panel]
}

# rawview::panelResized --
#	The panel or its canvas changed size: the canvas is as wide as the
#	panel, scrolls over its height, and shows the scroll bar only when
#	the panel does not fit.
proc ::rawview::panelResized {c bar panel} {
    set w [winfo reqwidth $panel]
    set h [winfo reqheight $panel]
    $c configure -width $w -scrollregion [list 0 0 $w $h]
    if {$h > [winfo height $c] && [winfo height $c] > 1} {
	grid $bar
    } else {
	grid remove $bar
	$c yview moveto 0
    }
}

# rawview::wheelScrolls --
#	The wheel over panel (and every descendant but the sliders and the
#	fields, which have wheels of their own) scrolls canvas c.
proc ::rawview::wheelScrolls {c panel} {
    bind RawviewPanel <MouseWheel> [list ::rawview::panelWheel $c %D]
    if {![package vsatisfies [package provide Tk] 9.0-]} {
	bind RawviewPanel <Button-4> [list ::rawview::panelWheel $c 120]
	bind RawviewPanel <Button-5> [list ::rawview::panelWheel $c -120]
    }
    set todo [list $panel]
    while {[llength $todo]} {
	set todo [lassign $todo w]
	if {[winfo class $w] ni {TScale TEntry TSpinbox TCombobox Canvas}} {
	    bindtags $w [linsert [bindtags $w] 1 RawviewPanel]
	}
	lappend todo {*}[winfo children $w]
    }
}

# rawview::panelWheel --
#	Scrolls canvas c a few units for a wheel turn of delta.
proc ::rawview::panelWheel {c delta} {
    $c yview scroll [expr {$delta > 0 ? -3 : 3}] units
}
