# rawData.tcl --
#
#	Helpers for raw data, shared by the test files and the child
#	processes they start: header lines, scratch files, a photo's pixels.
#	Files go to the directory in ::scratch.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

# rawHeader --
#	The seven header lines for an image.
proc rawHeader {w h {nchan 1} {type byte} {order TopDown} {bo Intel}} {
    return "Magic=RAW\nWidth=$w\nHeight=$h\nNumChan=$nchan\nByteOrder=$bo\nScanOrder=$order\nPixelType=$type\n"
}

# writeBin --
#	Writes bytes to a scratch file and returns its path.
proc writeBin {name bytes} {
    set path [file join $::scratch $name]
    set f [open $path wb]
    puts -nonewline $f $bytes
    close $f
    return $path
}

# readBin --
#	The bytes of a file.
proc readBin {path} {
    set f [open $path rb]
    set data [read $f]
    close $f
    return $data
}

# pixels --
#	The photo's pixels as a flat list of {r g b} triples, row by row.
proc pixels {photo} {
    set out {}
    foreach row [$photo data] {
	foreach color $row {
	    scan $color "#%2x%2x%2x" r g b
	    lappend out [list $r $g $b]
	}
    }
    return $out
}
