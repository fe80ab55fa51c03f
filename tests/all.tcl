# all.tcl --
#
#	Runs every *.test file of this directory, each in its own tclsh with
#	Tk, and exits non-zero when any test fails or a file does not finish.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

package require tcltest 2.5
namespace import ::tcltest::*

configure -testdir [file dirname [file normalize [info script]]] {*}$argv
set failed [runAllTests]
exit $failed
