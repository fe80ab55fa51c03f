# makeSeeds.tcl --
#
#	Writes the seed corpus of the fuzz harness (fuzz/corpus/): one small
#	scenario per way into the reader. Layout of an input (fuzzRead.cpp):
#	flags, failures, option count (0x40 added: the read streams), option/
#	value bytes, six 16-bit region values, for a streamed read two bytes
#	(chunk choice, change of the file; how much of it stays), then the
#	data. An input of the commands (fuzzCommands.cpp) begins with the tag
#	"\xFFcmd", then a byte of choices, the options, four 16-bit -from
#	values and a byte of bins. Run: tclsh fuzz/makeSeeds.tcl
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

set dir [file join [file dirname [info script]] corpus]
file mkdir $dir

# Option names by their index in fuzzRead.cpp.
set names {-verbose -width -height -nchan -byteorder -scanorder -pixeltype
	   -min -max -gamma -useheader -nomap -uuencode -w -he -m -bogus -pix
	   -offset -index -interleave -o -ind -inte -in -range -clip -r -c
	   -order -framegap -or -f -mosaic -demosaic -mo -de -yuv -yuvmatrix
	   -yuvrange -yu}

proc header {w h nchan type {order TopDown} {bo Intel}} {
    return "Magic=RAW\nWidth=$w\nHeight=$h\nNumChan=$nchan\nByteOrder=$bo\nScanOrder=$order\nPixelType=$type\n"
}

# seed name flags failures options region data ?stream?
#	options: a flat list of option names and literal values. stream:
#	the two bytes of a streamed read (bits 0-2 chunk size, 3-4 the seek
#	that changes the file, 5 its bytes flipped; the share of it kept).
proc seed {name flags failures options region data {stream {}}} {
    global dir names
    set bytes [binary format cc $flags $failures]
    set count [expr {[llength $options] / 2}]
    append bytes [binary format c [expr {$stream eq "" ? $count : $count | 0x40}]]
    foreach {opt value} $options {
	append bytes [binary format cc [lsearch -exact $names $opt] \
		[expr {0x80 | [string length $value]}]] $value
    }
    append bytes [binary format S6 $region]
    if {$stream ne ""} {
	append bytes [binary format cu2 $stream]
    }
    append bytes $data
    set f [open [file join $dir $name] wb]
    puts -nonewline $f $bytes
    close $f
}

set zero {0 0 0 0 0 0}
# flags: bit 0 string data, 1 read after a refusal, 2-3 region mode,
# 4 byte array (channel: size not told), 5 short pieces, 6 failing put,
# 7 failing expansion.
seed rgbByte 0 0 {} $zero "[header 3 2 3 byte][binary format c* {0 1 2 10 1 2 20 1 2 100 1 2 110 1 2 120 1 2}]"
seed shortGamma 1 0 {-gamma 2.2} $zero [binary encode base64 "[header 2 2 1 short][binary format s* {0 1000 500 65535}]"]
seed floatRange 0 0 {-min 0.25 -max 4} $zero "[header 2 2 1 float BottomUp Motorola][binary format R* {0 1 2 nan}]"
seed noHeader 0 0 {-useheader 0 -width 4 -height 2 -nchan 3 -pixeltype short} $zero [binary format s* [lrepeat 24 300]]
seed wholeBytes 0x11 0 {-uuencode 0 -nomap 1} $zero "[header 4 2 1 byte][binary format c* {1 2 3 4 5 6 7 8}]"
seed regionBottomUp 0x04 0 {} {1 1 2 1 5 3} "[header 4 4 1 byte BottomUp][string repeat abcd 4]"
seed hugeFloat 0 0 {} $zero [header 12000 12000 3 float]
seed verboseShort 0 0 {-verbose 1} $zero "[header 3 1 3 short TopDown Motorola][binary format S* {1 2 3 4 5 6 7 8 9}]"
seed fourChannels 0x02 0 {-useheader 0 -nchan 4 -width 2 -height 2 -pixeltype float} $zero [binary format r* [lrepeat 16 0.5]]
set text [binary encode base64 -maxlen 20 "[header 2 1 1 byte]AB"]
seed base64Junk 1 0 {} $zero "  $text\t!!junk"
seed failingPut 0x40 0x01 {} $zero "[header 2 3 1 byte][string repeat x 6]"
seed badOption 0 0 {-pixeltype x} $zero [header 1 1 1 byte]
seed pieces 0x20 0x20 {-nomap 1} {0 0 0 0 0 0} "[header 5 2 3 short][binary format s* [lrepeat 30 7]]"
seed largeRegion 0x0C 0 {} {11 11 10 10 0 0} "[header 2 2 1 byte]abcd"

# Channel orders over planes and pixels; frames behind gaps, the last cut.
seed argbPlanes 0 0 {-useheader 0 -width 2 -height 2 -nchan 4 -pixeltype short -order argb -interleave plane} $zero [binary format s* [lrepeat 16 999]]
seed bgrGaps 0x04 0 {-nchan 3 -order BGR -framegap 5 -index 1 -verbose 1} {0 1 1 1 1 0} "[header 2 2 3 byte]ab[string repeat x 12]GGGGG[string repeat y 7]"

# Mosaics: a region at an odd corner of bottom-up 16-bit rows cut short, and
# a 1 x 3 image narrower than the filter's margin.
seed mosaicRegion 0 0 {-useheader 0 -width 5 -height 4 -pixeltype short -scanorder BottomUp -mosaic grbg -demosaic gradient -verbose 1} {1 1 3 2 1 1} [binary format s* [lrepeat 15 4000]]
seed mosaicNarrow 0 0 {-useheader 0 -width 1 -height 3 -mosaic rggb} $zero abc
# YUV frames: an odd-sized planar one cut short, a packed one bottom-up in
# a stack, one from base64 text.
seed yuvShort 0 0 {-useheader 0 -width 5 -height 3 -yuv i420 -yuvmatrix bt2020} $zero [string repeat \x80 20]
seed yuvPacked 0 0 {-useheader 0 -width 4 -height 2 -yuv uyvy -scanorder BottomUp -index 1 -yuvrange full} $zero [string repeat "\x10\xf0\x80\x7f" 8]
seed yuvBase64 0 0 {-useheader 0 -width 2 -height 2 -yuv nv21} $zero [binary encode base64 [string repeat \x55 6]]
# 10-bit frames: an odd-sized P010 region cut short, containers above 1023;
# the Y alone of an odd-width packed frame through a colour map.
seed yuv10Short 0 0 {-useheader 0 -width 5 -height 3 -yuv p010 -yuvrange full} {1 1 3 2 0 0} [string repeat \xff\xff 20]
seed yuv10Over 0 0 {-useheader 0 -width 3 -height 2 -yuv yuv422p10le -scanorder BottomUp} $zero [string repeat \xff\x7f 12]
seed yuvLuma 0 0 {-useheader 0 -width 5 -height 2 -yuv {yuyv y} -lut viridis} $zero [string repeat \x10\xf0\x80\x7f 6]

# Packed rows of odd widths: a header's RAW12 cut inside its last group,
# header-less RAW10 and 12-bit packed with a region and a gap.
seed raw12Cut 0 0 {-verbose 1} $zero "[header 5 3 1 raw12][string repeat \x5a 20]"
seed raw10Region 0x04 0 {-useheader 0 -width 7 -height 3 -pixeltype raw10 -framegap 2 -index 1} {1 1 5 2 0 0} [string repeat \xa5\x3c\x0f 22]
seed packed12Odd 0x01 0 {-useheader 0 -uuencode 0 -width 3 -height 2 -pixeltype packed12 -clip 5} $zero [string repeat \xff\x10 5]

# Verbose reads whose channel no sample reaches: the mapped range's bounds
# lie beyond every whole number.
seed reportNoSample 0 0 {-verbose 1 -range all} $zero "[header 2 2 1 short]x"
seed reportNoSampleClip 0 0 {-verbose 1 -clip 1} $zero "[header 2 2 1 uint32]x"

# Streamed reads: own range over two passes, the file cut to 60 % at the
# second pass's seek (the read's second SEEK_SET, after the one that finds
# the length), in 1-row chunks; a given range in one pass, bottom-up, with
# a region; verbose bytes whose file is flipped at the second pass; base64
# text with -nomap.
set ramp {}
for {set i 0} {$i < 48} {incr i} { lappend ramp [expr {$i * 1300}] }
seed streamShrink 0 0 {-gamma 2.2} $zero "[header 4 4 3 short][binary format s* $ramp]" {0x11 153}
seed streamRegion 0x04 0 {-min 10 -max 50000} {1 1 2 2 3 1} "[header 4 4 3 short BottomUp Motorola][binary format S* $ramp]" {0x02 255}
seed streamFlip 0 0 {-verbose 1} $zero "[header 6 3 1 byte][string repeat abcdef 3]" {0x33 255}
seed streamText 1 0 {-nomap 1} $zero [binary encode base64 "[header 3 2 3 short][binary format s* [lrepeat 18 40000]]"] {0x04 255}

# commandSeed name choice options from bins data --
#	A scenario of guess or inspect. choice: bit 0 inspect (else guess),
#	bits 1-2 the source (0 bytes, 1 text, 2 a file of them, 3 a
#	directory), for inspect bit 3 -statistics 1, bit 4 -histogram, bit 5
#	-from with two values, bit 6 with four.
proc commandSeed {name choice options from bins data} {
    global dir names
    set bytes "\xFFcmd[binary format cc $choice [expr {[llength $options] / 2}]]"
    foreach {opt value} $options {
	append bytes [binary format cc [lsearch -exact $names $opt] \
		[expr {0x80 | [string length $value]}]] $value
    }
    append bytes [binary format S4c $from $bins] $data
    set f [open [file join $dir $name] wb]
    puts -nonewline $f $bytes
    close $f
}

# Guess over bytes, text and a file of a small grey ramp, and over a
# directory; inspect of a header file with statistics, histogram and a
# region, of header-less data with -clip, and of a directory.
set grey {}
for {set i 0} {$i < 24 * 16} {incr i} { lappend grey [expr {($i * 7 + $i / 24 * 3) % 256}] }
set greyBytes [binary format cu* $grey]
commandSeed guessBytes 0 {-uuencode 0} {0 0 0 0} 0 $greyBytes
commandSeed guessFile 4 {-pixeltype byte} {0 0 0 0} 0 $greyBytes
commandSeed guessDirectory 6 {} {0 0 0 0} 0 {}
commandSeed examineStatistics 0x7D {} {1 1 3 2} 16 "[header 4 3 1 short][binary format s* {1 2 3 4 5 6 7 8 9 10 11 12}]"
commandSeed examineClip 0x09 {-useheader 0 -uuencode 0 -width 24 -height 16 -clip 1} {0 0 0 0} 0 $greyBytes
commandSeed examineDirectory 0x0F {-useheader 0} {0 0 0 0} 0 {}
