# sideBySide.tcl --
#
#	Loads vup::raw from the install directory given (the version it must
#	have is the second argument), reads a 2x1 16-bit
#	sample, prints what was loaded and fails unless the library is the
#	one built for this Tcl and system and the pixels are right.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

lappend auto_path [lindex $argv 0]
set version [lindex $argv 1]
package require vup::raw
set path [file join [file dirname [lindex $argv 0]] sample.raw]
set f [open $path wb]
puts -nonewline $f "Magic=RAW\nWidth=2\nHeight=1\nNumChan=1\nByteOrder=Intel\nScanOrder=TopDown\nPixelType=short\n[binary format s2 {100 300}]"
close $f
image create photo sample -file $path
set lib [file tail [lindex [lsearch -inline -index 1 [info loaded] Tkvupraw] 0]]
set line "Tcl [info patchlevel]: vup::raw [package present vup::raw], $lib,\
	[image width sample]x[image height sample] [sample get 0 0] [sample get 1 0]"
puts $line
set nodot [string map {. {}} $version]
set want [dict get [dict create \
    unix,8 libtkvupraw$version.so    unix,9 libtcl9tkvupraw$version.so \
    windows,8 tkvupraw$nodot.dll     windows,9 tcl9tkvupraw$nodot.dll \
] $tcl_platform(platform),[lindex [split [info patchlevel] .] 0]]
exit [expr {![string match "*: vup::raw $version, $want, 2x1 0 0 0 255 255 255" $line]}]
