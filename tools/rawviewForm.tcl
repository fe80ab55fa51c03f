# rawviewForm.tcl --
#
#	The layout form of a header-less file: the layouts the library
#	guesses, best first, each with a small preview; the fields of the
#	layout, a preview that follows every edit, and what the file's size
#	says of the layout (whole frames, bytes over or missing).
#
#	Part of rawview: sourced by tools/rawview.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

namespace eval ::rawview {
    # form: the form's fields (the layoutFields and frame), path (the file), known
    #    (the layouts known for it: {layout note} each), cands (the
    #    guessed layouts), sizeNote (what the size says), ok (1 Open, 0
    #    Cancel, {} while open) and pending (the scheduled preview).
    variable form
    array set form {path {} known {} cands {} sizeNote {} ok {} pending {}}
    variable formCands 6		;# guessed layouts listed at most
    variable thumbSize 64		;# a candidate's preview fits this square
    variable previewSize 240		;# the form's own preview fits this
    # The fields chosen from words, shown in users' words.
    variable formWords {type byteorder scanorder interleave yuv yuvmatrix yuvrange order
	mosaic demosaic}
}

# rawview::askLayout --
#	The form for the header-less file path, filled with the first of
#	the layouts known for it (-form's, the file's last, its
#	extension's last), else with the best guess, else with the
#	defaults. Returns the layout with its frame (key frame), or {} when
#	cancelled; the layout is remembered for the file and its extension.
proc ::rawview::askLayout {path} {
    variable form
    variable formWords
    variable layoutFields
    fillForm [defaultForm]
    array set form [list path $path ok {} frame 0 known [knownLayouts $path] \
	cands [candidates $path]]
    if {[llength $form(known)]} {
	fillForm [lindex $form(known) 0 0]
    } elseif {[llength $form(cands)]} {
	fillForm [layoutPart [lindex $form(cands) 0]]
    }
    buildForm $path
    set fields [concat [dict keys $layoutFields] frame luma]
    foreach key $fields {
	trace add variable form($key) write ::rawview::schedulePreview
    }
    foreach key $formWords {
	trace add variable form($key) write ::rawview::formWordShown
	formWordShown form $key write
    }
    formStates
    formPreview
    focus .form.width
    grab .form
    vwait ::rawview::form(ok)
    foreach key $fields {
	trace remove variable form($key) write ::rawview::schedulePreview
    }
    foreach key $formWords {
	trace remove variable form($key) write ::rawview::formWordShown
    }
    after cancel $form(pending)
    destroy .form
    foreach p {rawviewPreview rawviewThumbRead} {
	catch {image delete $p}
    }
    foreach p [image names] {
	if {[string match rawviewThumb* $p]} {
	    image delete $p
	}
    }
    if {!$form(ok)} {
	return {}
    }
    set layout [formLayout]
    rememberLayout $path $layout
    dict set layout frame [string trim $form(frame)]
    return $layout
}

# rawview::fillForm --
#	Puts layout into the form's fields: the fields it leaves out at
#	their defaults, a YUV format and whether its Y alone is read apart.
proc ::rawview::fillForm {layout} {
    variable form
    set layout [normalLayout $layout]
    set form(luma) [expr {[lindex [dict get $layout yuv] 1] eq "y"}]
    dict set layout yuv [lindex [dict get $layout yuv] 0]
    array set form $layout
}

# rawview::formLayout --
#	The layout in the form's fields: those that do not apply at their
#	defaults, the later fields only where they are not (compactLayout).
proc ::rawview::formLayout {} {
    variable form
    variable layoutFields
    set layout {}
    foreach key [dict keys $layoutFields] {
	dict set layout $key [string trim $form($key)]
    }
    if {$form(yuv) ne "" && $form(luma)} {
	dict set layout yuv [list $form(yuv) y]
    }
    compactLayout [normalLayout $layout]
}

# rawview::buildForm --
#	The form's window .form: the guessed layouts, the fields, the
#	preview, the size note and the buttons.
proc ::rawview::buildForm {path} {
    variable form
    set t .form
    destroy $t
    toplevel $t
    wm title $t "Layout of [file tail $path]"
    wm transient $t .
    ttk::label $t.intro -text "\"[file tail $path]\" has no raw header. Its layout:"
    grid $t.intro - - -sticky w -padx 8 -pady {8 4}
    candidateList $t.cands
    set f [ttk::frame $t.fields]
    set row 0
    foreach {key label widget} {
	width Width entry height Height entry nchan Channels combo
	type {Pixel type} readonly byteorder {Byte order} readonly
	scanorder {Scan order} readonly offset {Offset (bytes)} entry
	interleave Interleave readonly frame Frame spin
	yuv {YUV video} readonly luma {} check yuvmatrix {YUV matrix} readonly
	yuvrange {YUV range} readonly order {Channel order} readonly
	mosaic {Colour mosaic} readonly demosaic Demosaic readonly
	framegap {Frame gap (bytes)} entry} {
	ttk::label $f.l$key -text $label
	switch -- $widget {
	    entry {ttk::entry $t.$key -textvariable ::rawview::form($key) -width 10}
	    combo {ttk::combobox $t.$key -textvariable ::rawview::form($key) -values [layoutWords $key] -width 8}
	    readonly {
		# In users' words; the field keeps the format's word.
		ttk::combobox $t.$key -textvariable ::rawview::formText($key) \
		    -values [lmap word [layoutWords $key] {wordText $key $word}] \
		    -width 18 -state readonly
		bind $t.$key <<ComboboxSelected>> [list ::rawview::formWordChosen $key]
		tip $t.$key "[dict get $::rawview::layoutFields $key]: [join [lmap w [layoutWords $key] {
		    expr {$w eq "" ? "none" : $w}}] {, }]"
	    }
	    spin {ttk::spinbox $t.$key -textvariable ::rawview::form($key) -from 0 -to 0 -width 8}
	    check {ttk::checkbutton $t.$key -text "its Y alone, in grey" -variable ::rawview::form($key)}
	}
	# The fields that may be left as they are stand apart, below.
	set pady [expr {$key eq "yuv" ? {10 1} : 1}]
	grid $f.l$key $t.$key -in $f -sticky w -padx 4 -pady $pady
	incr row
    }
    tip $t.luma "-yuv {format y}: the Y (luma) alone, as one channel of grey"
    tip $t.framegap "-framegap: the bytes after each frame before the next one begins (a frame header or time stamp)"
    tip $t.offset "-offset: the bytes before the first frame"
    ttk::label $t.preview -image [image create photo rawviewPreview] -anchor center
    grid $t.cands $f $t.preview -sticky nw -padx 8
    ttk::label $t.size -textvariable ::rawview::form(sizeNote) -justify left
    grid $t.size - - -sticky w -padx 8 -pady 4
    ttk::frame $t.b
    ttk::button $t.b.ok -text Open -default active -command {
	if {[::rawview::formValid]} {set ::rawview::form(ok) 1}
    }
    ttk::button $t.b.cancel -text Cancel -command {set ::rawview::form(ok) 0}
    pack $t.b.cancel $t.b.ok -side right -padx 4
    grid $t.b - - -sticky e -padx 8 -pady {4 8}
    bind $t <Return> [list $t.b.ok invoke]
    bind $t <Escape> [list $t.b.cancel invoke]
    wm protocol $t WM_DELETE_WINDOW [list $t.b.cancel invoke]
}

# rawview::formStates --
#	Enables the form's fields that apply to the layout in them: a YUV
#	frame has its own channels, type, byte order and interleave, and no
#	order or mosaic; packed samples have no byte order; the order needs
#	three or four channels, a mosaic one channel, the demosaic a mosaic.
proc ::rawview::formStates {args} {
    variable form
    if {![winfo exists .form]} {
	return
    }
    set yuv [expr {$form(yuv) ne ""}]
    set packed [dict exists [sampleTable $form(type)] pack]
    set n [string trim $form(nchan)]
    foreach {key on} [list nchan !$yuv type !$yuv byteorder [expr {!$yuv && !$packed}] \
	    interleave [expr {!$yuv && $n != 1}] order [expr {!$yuv && $n in {3 4}}] \
	    mosaic [expr {!$yuv && $n == 1}] demosaic [expr {!$yuv && $form(mosaic) ne "none"}] \
	    yuvmatrix $yuv yuvrange $yuv luma $yuv] {
	.form.$key state [expr {[expr $on] ? "!disabled" : "disabled"}]
    }
}

# rawview::formWordShown, formWordChosen --
#	The combobox of a word field shows the users' text of form(key);
#	a text chosen there sets the field to its word.
proc ::rawview::formWordShown {name key op} {
    set ::rawview::formText($key) [wordText $key $::rawview::form($key)]
    formStates
}
proc ::rawview::formWordChosen {key} {
    set ::rawview::form($key) [textWord $key $::rawview::formText($key)]
}

# rawview::candidateList --
#	The frame w listing the layouts known for the file (buttons k0 ...,
#	each marked with where it comes from), then the guessed ones, best
#	first (c0 ...): a button each, with its preview and its layout in
#	words; a click fills the form.
proc ::rawview::candidateList {w} {
    variable form
    variable formCands
    ttk::labelframe $w -text "Layouts, best first" -padding 4
    set i 0
    foreach known $form(known) {
	lassign $known layout note
	set thumb [thumbnail $form(path) $layout rawviewThumbKnown$i]
	ttk::button $w.k$i -image $thumb -compound left -text "[layoutText $layout]\n\u2605 $note" \
	    -style Candidate.TButton -command [list ::rawview::chooseCandidate known $i]
	pack $w.k$i -fill x -anchor w -pady 1
	incr i
    }
    if {![llength $form(cands)]} {
	ttk::label $w.none -text "no layout fits the file's size"
	pack $w.none -anchor w
	return
    }
    set i 0
    foreach cand [lrange $form(cands) 0 [expr {$formCands - 1}]] {
	set thumb [thumbnail $form(path) $cand rawviewThumb$i]
	ttk::button $w.c$i -image $thumb -compound left -text [layoutText $cand] \
	    -style Candidate.TButton -command [list ::rawview::chooseCandidate cands $i]
	pack $w.c$i -fill x -anchor w -pady 1
	incr i
    }
}

# rawview::chooseCandidate --
#	Fills the form with layout i of the known ones (which known) or of
#	the guessed ones (cands), at frame 0; the preview follows.
proc ::rawview::chooseCandidate {which i} {
    variable form
    set layout [lindex $form($which) $i]
    if {$which eq "known"} {
	set layout [lindex $layout 0]
    }
    fillForm [layoutPart $layout]
    set form(frame) 0
}

# rawview::layoutPhoto --
#	Reads frame index of the header-less file path of layout into photo
#	p, as the format maps it by itself. Returns what inspect says of it.
proc ::rawview::layoutPhoto {p path layout index} {
    set info [inspectFile $path $layout]
    set fmt [layoutFormat $layout]
    if {$index != 0} {
	lappend fmt -index $index
    }
    readImage $p [dict create path $path] $fmt
    return $info
}

# rawview::fitInto --
#	Copies photo from into photo to, subsampled or zoomed by whole steps
#	to fit a square of size.
proc ::rawview::fitInto {from to size} {
    set w [image width $from]
    set h [image height $from]
    $to blank
    $to configure -width 0 -height 0
    if {$w == 0 || $h == 0} {
	return
    }
    if {$w > $size || $h > $size} {
	set k [expr {max(($w + $size - 1) / $size, ($h + $size - 1) / $size)}]
	$to copy $from -subsample $k -shrink
    } else {
	$to copy $from -zoom [expr {max(1, min($size / $w, $size / $h))}] -shrink
    }
}

# rawview::thumbnail --
#	The photo name holding a small preview of path read with cand; an
#	empty one where it does not read.
proc ::rawview::thumbnail {path cand name} {
    variable thumbSize
    image create photo $name -width $thumbSize -height $thumbSize
    set read [image create photo rawviewThumbRead]
    if {[photoProblem [dict get $cand width] [dict get $cand height]] eq ""
	    && ![catch {layoutPhoto $read $path [layoutPart $cand] 0}]} {
	fitInto $read $name $thumbSize
    }
    image delete $read
    return $name
}

# rawview::schedulePreview --
#	An edit of the form: the preview follows once the events queued now
#	are handled.
proc ::rawview::schedulePreview {args} {
    variable form
    if {$form(pending) eq ""} {
	set form(pending) [after idle {
	    set ::rawview::form(pending) {}
	    ::rawview::formPreview
	}]
    }
}

# rawview::formPreview --
#	The preview and the size note of the layout in the fields.
proc ::rawview::formPreview {} {
    variable form
    variable previewSize
    if {![winfo exists .form] || ![formValid]} {
	return
    }
    formStates
    set layout [formLayout]
    set problem [photoProblem $form(width) $form(height)]
    if {$problem ne ""} {
	# Not even asked of the library: Tk cannot hold such a photo.
	set form(sizeNote) "No preview: $problem."
	catch {set form(sizeNote) "[sizeText [inspectFile $form(path) $layout]]\n$form(sizeNote)"}
	rawviewPreview blank
	rawviewPreview configure -width 1 -height 1
	return
    }
    set read [image create photo]
    if {[catch {layoutPhoto $read $form(path) $layout [string trim $form(frame)]} info]} {
	set form(sizeNote) $info
	catch {set form(sizeNote) [sizeText [inspectFile $form(path) $layout]]\n$info}
	rawviewPreview blank
    } else {
	set form(sizeNote) [sizeText $info]
	fitInto $read rawviewPreview $previewSize
	.form.frame configure -to [expr {max(0, [dict get $info frames] - 1)}]
    }
    image delete $read
}

# rawview::formValid --
#	Width and height must be whole numbers above 0, the channel count a
#	whole number, offset and frame whole numbers from 0; which counts
#	the format takes is its own to say.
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
    foreach key {offset framegap frame} {
	if {![string is wideinteger -strict [string trim $form($key)]] || $form($key) < 0} {
	    set form(sizeNote) "[dict get {offset Offset framegap {The gap between frames}
		frame Frame} $key] must be a whole number, 0 or above."
	    return 0
	}
    }
    return 1
}
