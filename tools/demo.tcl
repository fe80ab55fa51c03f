# demo.tcl --
#
#	The viewer driven as a user drives it, for tools/demo.sh without a
#	display: a header-less stack of frames opened from the best layout
#	in the form, a later frame chosen, a statistics rectangle over the
#	moving spot and a profile line across it; then the screen (the window and the profile beside it)
#	saved as PNG, and the form as it was shown beside it (SHOT-form.png).
#
#	Usage: tclsh demo.tcl STACK SHOT.png
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

lassign $argv stack shot
namespace eval ::rawview {variable testing 1}
source [file join [file dirname [info script]] rawview]
set ::rawview::settingsFile [file join [file dirname $shot] rawview-demo-forms]
rawview::init
wm geometry . 1120x760+0+0
update

# The form lists the guesses: the first is chosen, and opened.
after 1000 {
    .form.cands.c0 invoke
    update
    exec import -window [wm frame .form] [file rootname $shot]-form.png
    .form.b.ok invoke
}
rawview::openPath $stack
update
rawview::setFrame 5
rawview::setGamma 1.6
update

# A line across the spot of frame 5, as a Shift-drag draws it.
proc at {col row} {
    set z $::rawview::viewing(scale)
    list [expr {int(($col + 0.5) * $z - [.view.c canvasx 0])}] \
	[expr {int(($row + 0.5) * $z - [.view.c canvasy 0])}]
}
# A rectangle over the spot, as a Control-drag draws it.
lassign [at 52 6] x0 y0
lassign [at 72 24] x1 y1
event generate .view.c <ButtonPress-1> -x $x0 -y $y0 -state 4
event generate .view.c <Motion> -x $x1 -y $y1 -state 260
event generate .view.c <ButtonRelease-1> -x $x1 -y $y1 -state 260
lassign [at 8 35] x0 y0
lassign [at 92 2] x1 y1
event generate .view.c <ButtonPress-1> -x $x0 -y $y0 -state 1
event generate .view.c <Motion> -x $x1 -y $y1 -state 257
event generate .view.c <ButtonRelease-1> -x $x1 -y $y1 -state 257
wm geometry .profile 560x240+700+770
update
lassign [at 62 14] x y
event generate .view.c <Motion> -x $x -y $y
after 500 {set ready 1}
vwait ready
update
exec import -window root $shot
exit
