# bench.tcl --
#
#	Read and write benchmark of vup::raw against Tk's own PPM format, the
#	floor (the bare channel transfer and photo puts, measured by the
#	bench's own extension) and ImageMagick where it is installed. All
#	cases run in this one Tk process; each is run once to warm up and then
#	--repeat times, and the median counts. The peak memory of a 16-bit
#	read is taken from separate processes under /usr/bin/time -v.
#
#	Reads of 16-bit and float data run at one thread (VUPRAW_THREADS=1)
#	and at the default count; --set threads runs those cases alone (as
#	bench/run.sh does a second time on two processors under taskset).
#	Each new-photo read stands beside its limit: a new photo, one put of
#	the finished 8-bit picture, the file's bytes read once. inspect's
#	statistics run at 1, 2 and 4 threads beside a re-read of the same
#	file, and a second table gives reads at 1 to 4 threads and the
#	default count for sizes from 256^2 (--table 0 leaves it out).
#
#	Usage: tclsh bench.tcl --helper path/libvupbench.so ?--size N?
#	       ?--repeat R? ?--dir scratch? ?--keep 1? ?--set all|threads?
#	       ?--table 1|0?
#	(bench/run.sh builds everything and calls it under a display.)
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

package require Tk
wm withdraw .
package require vup::raw

array set opt {--size 4096 --repeat 5 --dir {} --helper {} --keep 0 --set all --table 1}
foreach {key value} $argv {
    if {![info exists opt($key)]} {
	puts stderr "unknown option $key: use --size N --repeat R --dir D --helper P --keep 1 --set all|threads --table 1|0"
	exit 2
    }
    set opt($key) $value
}
if {$opt(--helper) eq ""} {
    puts stderr "bench.tcl: --helper path/libvupbench.so is required"
    exit 2
}
load $opt(--helper) Vupbench

set N $opt(--size)
set R $opt(--repeat)
if {$R < 5} {
    puts stderr "bench.tcl: --repeat must be at least 5 (the median of 5 or more runs)"
    exit 2
}
# The data go to memory (/dev/shm) where there is one: writes then cost what
# they cost, not whatever the disk's write-back of the previous run adds.
if {$opt(--dir) eq ""} {
    set base [expr {[info exists env(TMPDIR)] ? $env(TMPDIR) : "/tmp"}]
    if {[file isdirectory /dev/shm] && [file writable /dev/shm]} {
	set base /dev/shm
    }
    set opt(--dir) [file join $base vupraw-bench-[pid]]
}
set dir $opt(--dir)
file mkdir $dir

# --- timing ------------------------------------------------------------

proc median {values} {
    set s [lsort -real $values]
    set n [llength $s]
    if {$n % 2} {
	return [lindex $s [expr {$n / 2}]]
    }
    return [expr {([lindex $s [expr {$n / 2 - 1}]] + [lindex $s [expr {$n / 2}]]) / 2.0}]
}

# measure --
#	Seconds that body takes at the global level: the median of R runs
#	after one warm-up run. cleanup runs after every run, outside the clock.
proc measure {body {cleanup {}} {runs {}}} {
    if {$runs eq ""} {
	set runs $::R
    }
    set times {}
    for {set i 0} {$i <= $runs} {incr i} {
	set t0 [clock microseconds]
	uplevel #0 $body
	set t1 [clock microseconds]
	uplevel #0 $cleanup
	if {$i > 0} {
	    lappend times [expr {($t1 - $t0) / 1e6}]
	}
    }
    return [median $times]
}

# measureTogether --
#	Like measure for several cases at once, {var body cleanup} each: the
#	runs take turns, so that what the machine does meanwhile falls on all
#	of them alike. Sets each var (global) to its case's median. With
#	loops, each run times that many bodies (each with its cleanup) and
#	counts their mean.
proc measureTogether {cases {loops 1}} {
    foreach {var body cleanup} $cases {
	set times($var) {}
    }
    for {set i 0} {$i <= $::R} {incr i} {
	foreach {var body cleanup} $cases {
	    set spent 0
	    for {set k 0} {$k < $loops} {incr k} {
		set t0 [clock microseconds]
		uplevel #0 $body
		incr spent [expr {[clock microseconds] - $t0}]
		uplevel #0 $cleanup
	    }
	    if {$i > 0} {
		lappend times($var) [expr {$spent / 1e6 / $loops}]
	    }
	}
    }
    foreach {var body cleanup} $cases {
	set ::$var [median $times($var)]
    }
}

# --- data --------------------------------------------------------------

proc path {name} {
    return [file join $::dir $name]
}

# dataOffset --
#	Bytes before the first sample of a generated file.
proc dataOffset {file w h n size} {
    return [expr {[file size $file] - $w * $h * $n * $size}]
}

puts "generating ${N}x$N data in $dir"
vupbench::make [path rgb8.raw] $N $N 3 byte header
vupbench::make [path rgb8.ppm] $N $N 3 byte ppm
vupbench::make [path rgb16.raw] $N $N 3 short header
vupbench::make [path rgbf.raw] $N $N 3 float header
set small 64
vupbench::make [path small.raw] $small $small 3 byte header
vupbench::make [path small.ppm] $small $small 3 byte ppm
set greySizes [list [expr {$N / 4}] [expr {$N / 2}] $N [expr {$N * 2}]]
foreach s $greySizes {
    vupbench::make [path grey16-$s.raw] $s $s 1 short header
    vupbench::make [path grey8-$s.ppm] $s $s 1 byte ppm
}
set off8 [dataOffset [path rgb8.raw] $N $N 3 1]
set off16 [dataOffset [path rgb16.raw] $N $N 3 2]

# --- results -----------------------------------------------------------

set rows {}

# result --
#	One line of the table: ratio = ours / reference, held against limit.
proc result {case ours refName ref limit {note {}}} {
    set ratio [expr {$ours / $ref}]
    set holds [expr {$ratio <= $limit ? "yes" : "NO"}]
    lappend ::rows [list $case $ours $refName $ref $ratio "<= $limit" $holds $note]
}

# infoRow --
#	A line of the table with a ratio and no target.
proc infoRow {case ours refName ref {note {}}} {
    lappend ::rows [list $case $ours $refName $ref [expr {$ours / $ref}] "" "" $note]
}

proc ms {seconds} {
    return [format %.1f [expr {$seconds * 1000}]]
}

proc dropPhoto {} {
    global p
    if {[info exists p]} {
	image delete $p
	unset p
    }
}

# --- table -----------------------------------------------------------------------

# cell --
#	A time (or memory) for the table, in the unit of its case.
proc cell {case value} {
    if {$value eq ""} {
	return ""
    } elseif {[string match "peak memory*" $case]} {
	return [format %.1f $value]
    } elseif {[string match "*per pixel*" $case]} {
	return [format %.2fns [expr {$value * 1e9}]]
    } elseif {[string match "*per read*" $case]} {
	return [format %.1fus [expr {$value * 1e6}]]
    }
    return [ms $value]
}

# printTable --
#	The results so far, one line each.
proc printTable {} {
    set fmt "%-56s %9s  %-36s %9s  %6s  %-7s %-5s %s"
    puts ""
    puts [format $fmt case "ours ms" reference "ref ms" ratio target holds ""]
    puts [string repeat - 144]
    foreach row $::rows {
	lassign $row case ours refName ref ratio target holds note
	set ratioText ""
	if {$ratio ne ""} {
	    set ratioText [format %.2f $ratio]
	}
	puts [format $fmt $case [cell $case $ours] $refName [cell $case $ref] $ratioText \
		$target $holds $note]
    }
}

# --- thread counts by size -------------------------------------------------

# threadTable --
#	Reads at exactly 1 to 4 threads (helpers forced at every size), at 2 to
#	4 threads asked (VUPRAW_THREADS: a ceiling, the read taking as many as
#	its work pays for) and at the default count, for square sizes from
#	256^2 up to twice --size (at most 8192^2): a 16-bit grey, a 16-bit RGB
#	and an 8-bit RGB file into a new photo and a float grey file re-read
#	into an existing photo, each with its own range. Each run of a size
#	times reads of 4 Mpx or more. Appends to ::threadRows {case size t1 t2
#	t3 t4 a2 a3 a4 tDefault}.
proc threadTable {} {
    global N
    set sizes {}
    for {set s [expr {min(256, $N)}]} {$s <= min(8192, 2 * $N)} {set s [expr {$s * 2}]} {
	lappend sizes $s
    }
    puts "threads by size: [join $sizes {, }]"
    foreach s $sizes {
	set loops [expr {max(1, (1 << 22) / ($s * $s))}]
	vupbench::make [path tg16.raw] $s $s 1 short header
	vupbench::make [path tgf.raw] $s $s 1 float header
	vupbench::make [path trgb16.raw] $s $s 3 short header
	vupbench::make [path trgb8.raw] $s $s 3 byte header
	set q [image create photo -file [path tgf.raw] -format raw]
	foreach {case file how} {
	    "16-bit grey, new photo" tg16.raw new
	    "16-bit RGB, new photo" trgb16.raw new
	    "8-bit RGB, new photo" trgb8.raw new
	    "float grey, re-read" tgf.raw re
	} {
	    set cases {}
	    foreach n {1 2 3 4 a2 a3 a4 default} {
		set use [expr {$n eq "default" ? {threadsAt ""} : "threadsAt $n"}]
		if {$how eq "new"} {
		    lappend cases tc$n "$use; set p \[image create photo -file [path $file] -format raw\]" \
			{dropPhoto; threadsAt ""}
		} else {
		    lappend cases tc$n "$use; $q read [path $file] -format raw" {threadsAt ""}
		}
	    }
	    measureTogether $cases $loops
	    lappend ::threadRows [list $case $s $::tc1 $::tc2 $::tc3 $::tc4 $::tca2 $::tca3 \
		$::tca4 $::tcdefault]
	}
	image delete $q
	file delete [path tg16.raw] [path tgf.raw] [path trgb16.raw] [path trgb8.raw]
    }
}

# threadsAt --
#	The thread count of the reads that follow: "" the default; n exactly n
#	threads at every size (VUPRAW_THREADS_MIN_PIXELS=0 forces helpers on
#	small reads); "an" n asked, a ceiling the read may stay below.
proc threadsAt {n} {
    if {[string is integer -strict $n] && $n > 1} {
	set ::env(VUPRAW_THREADS_MIN_PIXELS) 0
    } else {
	unset -nocomplain ::env(VUPRAW_THREADS_MIN_PIXELS)
    }
    threads [string trimleft $n a]
}

# printThreadTable --
#	The rows of threadTable: ms per read at each exact count, at each
#	asked count and by default, the fastest exact count, the default's
#	time over the fastest one's and the slowest asked count's over one
#	thread's, each held against 1.05.
proc printThreadTable {} {
    if {![info exists ::threadRows]} {
	return
    }
    set fmt "%-24s %7s %7s %7s %7s %7s | %7s %7s %7s | %7s  %4s %12s %-5s %8s %-5s"
    puts ""
    puts "threads by size, ms per read: exactly 1 to 4 threads | 2 to 4 asked (a ceiling: the read takes what its work pays for) | by default; best: the fastest exact count:"
    puts [format $fmt case size 1 2 3 4 ask2 ask3 ask4 default best default/best holds worst/1 holds]
    puts [string repeat - 144]
    foreach row $::threadRows {
	lassign $row case s t1 t2 t3 t4 a2 a3 a4 tDefault
	set times [list $t1 $t2 $t3 $t4]
	set best [tcl::mathfunc::min {*}$times]
	set toBest [expr {$tDefault / $best}]
	set worst [expr {[tcl::mathfunc::max $a2 $a3 $a4] / $t1}]
	puts [format $fmt $case ${s}^2 {*}[lmap t [list {*}$times $a2 $a3 $a4 $tDefault] {
	    format %.2f [expr {$t * 1000}]
	}] [expr {[lsearch -exact $times $best] + 1}] [format %.2f $toBest] \
	    [expr {$toBest <= 1.05 ? "yes" : "NO"}] [format %.2f $worst] \
	    [expr {$worst <= 1.05 ? "yes" : "NO"}]]
    }
}

# --- 1. reads into a new photo -------------------------------------------

# threads --
#	Sets the thread count of the reads that follow: 1, or "" for the
#	default.
proc threads {n} {
    if {$n eq ""} {
	unset -nocomplain ::env(VUPRAW_THREADS)
    } else {
	set ::env(VUPRAW_THREADS) $n
    }
    # The reads take their settings when the package loads: again now.
    vupbench::loadSettings
}
threads ""
# The default ceiling: up to 4, none besides the caller's on one processor
# (workers/workers.h); a read takes as many of them as its work pays for.
set defaultThreads [expr {[vupbench::cpus] < 2 ? 1 : min([vupbench::cpus], 4)}]
set dflt "default (up to $defaultThreads threads)"
puts "processors: [vupbench::cpus], default threads: up to $defaultThreads"

puts "reading 8-bit and 16-bit RGB into new photos"
if {$opt(--set) eq "all"} {
    measureTogether {
	tPpm {set p [image create photo -file [path rgb8.ppm] -format ppm]} dropPhoto
	tEmpty {set p [image create photo -width $N -height $N]} dropPhoto
	tFloorNew {
	    set p [image create photo]
	    vupbench::floorRead [path rgb8.raw] $off8 $N $N 3 $p whole
	} dropPhoto
	tNomap {set p [image create photo -file [path rgb8.raw] -format {raw -nomap 1}]} dropPhoto
	tDefault {set p [image create photo -file [path rgb8.raw] -format raw]} dropPhoto
	t16one {threads 1; set p [image create photo -file [path rgb16.raw] -format {raw -gamma 2.2}]} {dropPhoto; threads ""}
	t16 {set p [image create photo -file [path rgb16.raw] -format {raw -gamma 2.2}]} dropPhoto
	tLimit16 {
	    set p [image create photo]
	    vupbench::floorRead [path rgb16.raw] $off16 $N $N 3 $p whole 2
	} dropPhoto
    }
    result "8-bit RGB, -nomap 1, new photo" $tNomap "Tk PPM read (P6)" $tPpm 1.0
    result "8-bit RGB, -nomap 1, new photo" $tNomap "floor: channel + 1 put, new photo" $tFloorNew 1.15
    result "8-bit RGB, default options (rows)" $tDefault "Tk PPM read (P6)" $tPpm 1.2
    result "8-bit RGB, default options (rows)" $tDefault "limit: bytes once + 1 put, new photo" $tFloorNew 1.1
} else {
    measureTogether {
	tPpm {set p [image create photo -file [path rgb8.ppm] -format ppm]} dropPhoto
	tEmpty {set p [image create photo -width $N -height $N]} dropPhoto
	t16one {threads 1; set p [image create photo -file [path rgb16.raw] -format {raw -gamma 2.2}]} {dropPhoto; threads ""}
	t16 {set p [image create photo -file [path rgb16.raw] -format {raw -gamma 2.2}]} dropPhoto
	tLimit16 {
	    set p [image create photo]
	    vupbench::floorRead [path rgb16.raw] $off16 $N $N 3 $p whole 2
	} dropPhoto
    }
}
set limit16 "limit: 16-bit bytes once + 1 put, new photo"
result "16-bit RGB, -gamma 2.2, own range, 1 thread" $t16one "Tk PPM read (P6, 8-bit)" $tPpm 1.15
infoRow "16-bit RGB, -gamma 2.2, own range, 1 thread" $t16one $limit16 $tLimit16
result "16-bit RGB, -gamma 2.2, own range, $dflt" $t16 "Tk PPM read (P6, 8-bit)" $tPpm 1.0
result "16-bit RGB, -gamma 2.2, own range, $dflt" $t16 $limit16 $tLimit16 1.1
lappend rows [list "  Tk's empty ${N}^2 photo (new photo alone)" $tEmpty "" {} {} {} {} \
	"in both of the above"]
result "  our share (16-bit - empty), $dflt" [expr {$t16 - $tEmpty}] \
	"Tk PPM's share (PPM - empty)" [expr {$tPpm - $tEmpty}] 1.2

# ImageMagick: the real one only (convert -version names ImageMagick).
set convert ""
foreach candidate [list /usr/bin/convert [auto_execok convert]] {
    if {$candidate ne "" && ![catch {exec $candidate -version} version]
	    && [string match "Version: ImageMagick*" $version]} {
	set convert $candidate
	break
    }
}
if {$opt(--set) ne "all"} {
    # two-processor run: only the reads that threads change
} elseif {$convert ne ""} {
    puts "ImageMagick pipeline ($convert)"
    set imOut [path im.ppm]
    set tIm [measure {
	exec $convert -size ${N}x$N+$off16 -depth 16 -endian LSB rgb:[path rgb16.raw] \
		-auto-level -gamma 2.2 -depth 8 ppm:$imOut
	set p [image create photo -file $imOut -format ppm]
    } dropPhoto]
    result "16-bit RGB, -gamma 2.2, own range" $t16 "ImageMagick + Tk PPM read" $tIm 0.2 \
	    "[format %.1f [expr {$tIm / $t16}]]x faster"
} else {
    lappend rows [list "16-bit RGB, -gamma 2.2, own range" $t16 "ImageMagick (not installed)" {} {} "<= 0.2" "n/a" {}]
}

# --- 2. re-reads into an existing photo ------------------------------------

puts "re-reading into an existing photo"
set offF [dataOffset [path rgbf.raw] $N $N 3 4]
set p [image create photo -file [path rgb8.raw] -format raw]
measureTogether {
    tFloorRows {vupbench::floorRead [path rgb8.raw] $off8 $N $N 3 $p rows} {}
    tFloor16 {vupbench::floorRead [path rgb16.raw] $off16 $N $N 3 $p rows 2} {}
    tFloorF {vupbench::floorRead [path rgbf.raw] $offF $N $N 3 $p rows 4} {}
    tRe16one {threads 1; $p read [path rgb16.raw] -format {raw -gamma 2.2}} {threads ""}
    tRe16 {$p read [path rgb16.raw] -format {raw -gamma 2.2}} {}
    tRe16clip {$p read [path rgb16.raw] -format {raw -gamma 2.2 -clip 1}} {}
    tRe16two {threads 2; $p read [path rgb16.raw] -format {raw -gamma 2.2}} {threads ""}
    tReFtwo {threads 2; $p read [path rgbf.raw] -format {raw -gamma 2.2}} {threads ""}
    tReFone {threads 1; $p read [path rgbf.raw] -format {raw -gamma 2.2}} {threads ""}
    tReF {$p read [path rgbf.raw] -format {raw -gamma 2.2}} {}
}
result "16-bit RGB re-read, existing photo, 1 thread" $tRe16one "floor: 16-bit bytes + put per row" $tFloor16 1.5
result "16-bit RGB re-read, existing photo, $dflt" $tRe16 "floor: 16-bit bytes + put per row" $tFloor16 1.0
result "16-bit RGB -clip 1, own range, re-read, $defaultThreads threads" $tRe16clip "the same re-read without -clip" $tRe16 3.0
result "16-bit RGB re-read, existing photo, 2 threads" $tRe16two "floor: 16-bit bytes + put per row" $tFloor16 1.1
result "float RGB re-read, existing photo, 1 thread" $tReFone "floor: float bytes + put per row" $tFloorF 1.35
result "float RGB re-read, existing photo, 2 threads" $tReFtwo "floor: float bytes + put per row" $tFloorF 1.0
result "float RGB re-read, existing photo, $dflt" $tReF "floor: float bytes + put per row" $tFloorF 0.9
result "float RGB re-read, existing photo, $dflt" $tReF "floor: 8-bit bytes + put per row" $tFloorRows 1.5

# --- 2a. inspect's statistics against a re-read -------------------------

# The statistics of a file take no longer than a re-read of it into an
# existing photo, the histogram (256 bins) little more than the statistics;
# all at 1, 2 and 4 threads, so that their scaling shows.
puts "inspect at 1, 2 and 4 threads"
foreach {type file} {16-bit rgb16.raw float rgbf.raw} {
    foreach n {1 2 4} {
	measureTogether [list \
	    tInRe "threads $n; \$p read [path $file] -format {raw -gamma 2.2}" {threads ""} \
	    tInSt "threads $n; ::vup::raw::inspect -file [path $file] -statistics 1" {threads ""} \
	    tInHi "threads $n; ::vup::raw::inspect -file [path $file] -statistics 1 -histogram 256" \
		{threads ""}]
	set note ""
	if {$n == 1} {
	    set inOne($type) [list $tInSt $tInHi]
	} else {
	    lassign $inOne($type) st hi
	    set note [format "%.1fx, histogram %.1fx of 1 thread" [expr {$st / $tInSt}] \
		[expr {$hi / $tInHi}]]
	}
	set th [expr {$n == 1 ? "1 thread" : "$n threads"}]
	result "inspect -statistics, $type RGB, $th" $tInSt "re-read into an existing photo, $th" \
	    $tInRe 1.0 $note
	result "inspect -histogram 256, $type RGB, $th" $tInHi "inspect -statistics, $th" $tInSt 1.2
    }
}

# --- 2b. a row at the end of a 5 GB file -------------------------------

# A 50000x50000 16-bit grey file (sparse: only the header is written) read
# with -nomap 1, one row into an existing photo: the last row costs what
# the first does when the rows before it are skipped, not read.
puts "a row at the end of a 50000^2 16-bit file"
set big [path big16.raw]
set fd [open $big wb]
puts -nonewline $fd "Magic=RAW\nWidth=50000\nHeight=50000\nNumChan=1\nByteOrder=Intel\nScanOrder=TopDown\nPixelType=short\n"
chan truncate $fd [expr {[tell $fd] + 50000 * 50000 * 2}]
close $fd
set q [image create photo -width 50000 -height 1]
measureTogether {
    tRowFirst {$q read $big -format {raw -nomap 1} -from 0 0 50000 1} {}
    tRowLast {$q read $big -format {raw -nomap 1} -from 0 49999 50000 50000} {}
}
image delete $q
file delete $big
lappend rows [list "last row of a 50000^2 16-bit file, -nomap 1" $tRowLast "its first row" \
	$tRowFirst [expr {$tRowLast / $tRowFirst}] "<= 20 ms" \
	[expr {$tRowLast <= 0.020 ? "yes" : "NO"}] ""]

if {$opt(--set) ne "all"} {
    dropPhoto
    if {$opt(--table)} {
	threadTable
    }
    printTable
    printThreadTable
    if {!$opt(--keep)} {
	file delete -force $dir
    }
    exit 0
}
# --- 3. writes and string data --------------------------------------------

set out [path out.raw]
if {[catch {$p write $out -format {raw -nchan 3}} msg]} {
    puts "no writes: $msg"
    foreach case {"write RGB, -nchan 3, to a file" "\$p data -format {raw -nchan 3}"
	    "image create photo -data (of it)"} {
	lappend rows [list $case {} "(the writer is not built)" {} {} {} n/a {}]
    }
} else {
    puts "writing"
    set outPpm [path out.ppm]
    set fd [open $out rb]
    set written [read $fd]
    close $fd
    measureTogether {
	tWrite {$p write $out -format {raw -nchan 3}} {}
	tFloorWrite {vupbench::floorWrite [path floor.raw] $written} {}
    }
    set tPpmWrite [measure {$p write $outPpm -format ppm}]
    result "write RGB, -nchan 3, to a file" $tWrite "Tk PPM write" $tPpmWrite 0.1
    result "write RGB, -nchan 3, to a file" $tWrite "floor: same bytes through a channel" $tFloorWrite 1.5

    puts "string data"
    set tEncode [measure {binary encode base64 $written}]
    set tData [measure {set d [$p data -format {raw -nchan 3}]} {unset d}]
    set d [$p data -format {raw -nchan 3}]
    set tFileRead [measure {set q [image create photo -file $out -format raw]} {image delete $q}]
    # A copy of the text for decoding, so the read below gets a pure string.
    set dText [string cat [string index $d 0] [string range $d 1 end]]
    set tDecode [measure {binary decode base64 $dText}]
    set tDataRead [measure {set q [image create photo -data $d -format raw]} {image delete $q}]
    result "\$p data -format {raw -nchan 3}" $tData "file write + binary encode base64" \
	    [expr {$tWrite + $tEncode}] 1.5
    result "image create photo -data (of it)" $tDataRead "file read + binary decode base64" \
	    [expr {$tFileRead + $tDecode}] 1.5
    unset d dText written
}
dropPhoto

# --- 4. other layouts ------------------------------------------------------

# The same 16-bit RGB bytes read as planes, as line-interleaved rows, as
# signed samples, bottom-up and in BGR order cost what the pixel-interleaved top-down read
# costs; frame 15 of a stack of 16 frames in a file what frame 0 costs (the
# read seeks to it).
puts "other layouts"
set bare [list -useheader 0 -width $N -height $N -nchan 3 -byteorder Intel -offset $off16 -gamma 2.2]
set S [expr {max($N / 4, 16)}]
vupbench::make [path stack.raw] $S [expr {$S * 16}] 3 short raw
set stack [list raw -useheader 0 -width $S -height $S -nchan 3 -pixeltype short -gamma 2.2]
measureTogether {
    tPixel16 {set p [image create photo -file [path rgb16.raw] -format {raw -gamma 2.2}]} dropPhoto
    tPlane16 {set p [image create photo -file [path rgb16.raw] -format {raw -gamma 2.2 -interleave plane}]} dropPhoto
    tLine16 {set p [image create photo -file [path rgb16.raw] -format {raw -gamma 2.2 -interleave line}]} dropPhoto
    tShort16 {set p [image create photo -file [path rgb16.raw] -format [list raw {*}$bare -pixeltype short]]} dropPhoto
    tInt16 {set p [image create photo -file [path rgb16.raw] -format [list raw {*}$bare -pixeltype int16]]} dropPhoto
    tBottom16 {set p [image create photo -file [path rgb16.raw] -format [list raw {*}$bare -pixeltype short -scanorder BottomUp]]} dropPhoto
    tBgr16 {set p [image create photo -file [path rgb16.raw] -format [list raw {*}$bare -pixeltype short -order bgr]]} dropPhoto
    tLimitL16 {
	set p [image create photo]
	vupbench::floorRead [path rgb16.raw] $off16 $N $N 3 $p whole 2
    } dropPhoto
}
# The read after another costs more than the first (measured: whichever
# frame comes second), so the frames take both orders.
measureTogether {
    tFrame0a {set p [image create photo -file [path stack.raw] -format [list {*}$stack -index 0]]} dropPhoto
    tFrame15a {set p [image create photo -file [path stack.raw] -format [list {*}$stack -index 15]]} dropPhoto
}
measureTogether {
    tFrame15b {set p [image create photo -file [path stack.raw] -format [list {*}$stack -index 15]]} dropPhoto
    tFrame0b {set p [image create photo -file [path stack.raw] -format [list {*}$stack -index 0]]} dropPhoto
}
set tFrame0 [expr {($tFrame0a + $tFrame0b) / 2}]
set tFrame15 [expr {($tFrame15a + $tFrame15b) / 2}]
result "16-bit RGB planes, -gamma 2.2, own range" $tPlane16 "the same bytes pixel-interleaved" $tPixel16 1.15
result "16-bit RGB line-interleaved, -gamma 2.2" $tLine16 "the same bytes pixel-interleaved" $tPixel16 1.15
result "int16 RGB, -gamma 2.2, own range" $tInt16 "the same bytes as short" $tShort16 1.15
result "16-bit RGB BottomUp, -gamma 2.2" $tBottom16 "the same bytes TopDown" $tShort16 1.05
result "16-bit BGR, -gamma 2.2, own range" $tBgr16 "the same bytes as RGB" $tShort16 1.05
foreach {case t} [list planes $tPlane16 line-interleaved $tLine16 int16 $tInt16 BottomUp $tBottom16] {
    result "16-bit RGB $case, new photo, $dflt" $t $limit16 $tLimitL16 1.1
}
result "frame 15 of 16 (${S}^2 16-bit RGB), file" $tFrame15 "frame 0 of the same file" $tFrame0 1.15
file delete [path stack.raw]

# RAW12 grey costs what the same samples stored as 16-bit cost: the rows
# unpacked where they are gathered (two samples in three bytes).
set f [open [path grey12.raw] wb]
puts -nonewline $f [string repeat [binary format cu* {0x12 0x34 0x56 0xff 0x00 0x9a}] [expr {$N * $N / 4}]]
close $f
set f [open [path grey16.raw] wb]
puts -nonewline $f [string repeat [binary format s* {0x126 0x345 0xff0 0x009}] [expr {$N * $N / 4}]]
close $f
set grey [list raw -useheader 0 -width $N -height $N -byteorder Intel -gamma 2.2]
measureTogether {
    tRaw12 {set p [image create photo -file [path grey12.raw] -format [list {*}$grey -pixeltype raw12]]} dropPhoto
    tGrey16 {set p [image create photo -file [path grey16.raw] -format [list {*}$grey -pixeltype short]]} dropPhoto
}
result "RAW12 grey, -gamma 2.2, own range" $tRaw12 "the same samples as 16-bit" $tGrey16 1.2
file delete [path grey12.raw] [path grey16.raw]

# --- 5. small images -------------------------------------------------------

puts "small images"
set count 2000
set q [image create photo -width $small -height $small]
set tSmall [expr {[measure "
    for {set i 0} {\$i < $count} {incr i} {\$q read [path small.raw] -format raw}
"] / $count}]
set tSmallPpm [expr {[measure "
    for {set i 0} {\$i < $count} {incr i} {\$q read [path small.ppm] -format ppm}
"] / $count}]
set tSmallWhole [expr {[measure "
    for {set i 0} {\$i < $count} {incr i} {\$q read [path small.raw] -format {raw -nomap 1}}
"] / $count}]
image delete $q
result "${small}x$small RGB read ($count times), per read" $tSmall "Tk PPM read, per read" $tSmallPpm 1.2 \
	"-nomap 1: [format %.1fus [expr {$tSmallWhole * 1e6}]]"

# --- 6. 16-bit grey at four sizes --------------------------------------------

puts "16-bit grey at [join $greySizes {, }]"
foreach s $greySizes {
    set perPixel($s) [expr {[measure "set p \[image create photo -file [path grey16-$s.raw] -format raw\]" dropPhoto] / ($s * $s)}]
    set perPixelPpm($s) [expr {[measure "set p \[image create photo -file [path grey8-$s.ppm] -format ppm\]" dropPhoto] / ($s * $s)}]
    # The same into an existing photo: without Tk's new photo storage.
    set p [image create photo -file [path grey16-$s.raw] -format raw]
    set perPixelRe($s) [expr {[measure "\$p read [path grey16-$s.raw] -format raw"] / ($s * $s)}]
    dropPhoto
}
set sLo [lindex $greySizes 0]
set sHi [lindex $greySizes end]
result "16-bit grey ${sHi}^2, per pixel" $perPixel($sHi) "the same at ${sLo}^2" $perPixel($sLo) 1.25 \
	"Tk P5 ratio [format %.2f [expr {$perPixelPpm($sHi) / $perPixelPpm($sLo)}]]"

# --- 7. channel reads --------------------------------------------------------

puts "channel reads"
# channelTime --
#	The median of the read times that vupbench::channelRead reports.
proc channelTime {args} {
    set times {}
    for {set i 0} {$i <= $::R} {incr i} {
	set t [vupbench::channelRead [path rgb16.raw] {*}$args]
	if {$i > 0} {
	    lappend times $t
	}
    }
    return [median $times]
}
set tLoop [channelTime tclread 1048576]
set tLoopRB [channelTime readbytes]
set tLoopRaw [channelTime readraw 1048576]

# --- 8. peak memory ------------------------------------------------------------

set memNote ""
set timeProg /usr/bin/time
if {[file executable $timeProg]} {
    puts "peak memory"
    set child [path memory.tcl]
    set fd [open $child w]
    puts $fd {
	package require Tk
	wm withdraw .
	package require vup::raw
	lassign $argv file fmt
	if {$file ne ""} {
	    set p [image create photo -file $file -format [expr {$fmt eq "" ? {raw -gamma 2.2} : $fmt}]]
	}
	exit 0
    }
    close $fd
    proc peakKiB {args} {
	catch {exec $::timeProg -v [info nameofexecutable] $::child {*}$args 2>@1} out
	if {![regexp {Maximum resident set size \(kbytes\): (\d+)} $out -> kib]} {
	    error "no peak from /usr/bin/time: $out"
	}
	return $kib
    }
    set base [peakKiB]
    # peakRow --
    #	The peak of a read of file (N x N 16-bit RGB, its own range: two
    #	passes over the file) against the photo's 4 bytes per pixel and the
    #	target of at most 64 MiB more; the note gives the peak of the same
    #	read holding the raster (VUPRAW_STREAM_MIN_BYTES past its size).
    proc peakRow {file n} {
	global base rows env
	set used [expr {([peakKiB $file] - $base) / 1024.0}]
	set env(VUPRAW_STREAM_MIN_BYTES) 999999999999999
	set held [expr {([peakKiB $file] - $base) / 1024.0}]
	unset env(VUPRAW_STREAM_MIN_BYTES)
	set photo [expr {$n * $n * 4 / 1048576.0}]
	lappend rows [list "peak memory, 16-bit RGB ${n}^2 read" $used \
		"photo alone, 4 bytes/pixel" $photo [expr {$used / $photo}] "<= +64 MiB" \
		[expr {$used <= $photo + 64 ? "yes" : "NO"}] \
		"MiB; held raster [format %.1f $held]; baseline [format %.1f [expr {$base / 1024.0}]]"]
    }
    peakRow [path rgb16.raw] $N
    # overviewPeak --
    #	The peak of an overview read of file with fmt into a new photo of
    #	w x h, against that photo and a target of a few MiB more: 12, for
    #	an averaging overview's means kept (below 8 MiB) and the puts' ring
    #	of bands (2 MiB).
    proc overviewPeak {case file fmt w h} {
	global base rows
	set used [expr {([peakKiB $file $fmt] - $base) / 1024.0}]
	set photo [expr {$w * $h * 4 / 1048576.0}]
	lappend rows [list "peak memory, $case" $used "photo alone, 4 bytes/pixel" $photo \
		[expr {$used / $photo}] "<= +12 MiB" [expr {$used <= $photo + 12 ? "yes" : "NO"}] "MiB"]
    }
    set w4 [expr {($N + 3) / 4}]
    overviewPeak "16-bit RGB ${N}^2 averaging overview by 4" [path rgb16.raw] {raw -gamma 2.2 -decimate {4 mean}} $w4 $w4
    set big [path big16.raw]
    set fd [open $big wb]
    chan truncate $fd [expr {50000 * 50000 * 2}]
    close $fd
    overviewPeak "50000^2 16-bit picking overview by 50" $big \
	    {raw -useheader 0 -width 50000 -height 50000 -pixeltype short -decimate 50} 1000 1000
    overviewPeak "50000^2 16-bit averaging overview by 50" $big \
	    {raw -useheader 0 -width 50000 -height 50000 -pixeltype short -decimate {50 mean}} 1000 1000
    file delete $big
    # 8192^2 (384 MB of samples) as well, in a run at full size.
    if {$N >= 4096 && $N < 8192} {
	vupbench::make [path rgb16-8192.raw] 8192 8192 3 short header
	peakRow [path rgb16-8192.raw] 8192
	file delete [path rgb16-8192.raw]
    }
} else {
    lappend rows [list "peak memory" {} "/usr/bin/time missing" {} {} "<= 1.1" "n/a" {}]
}

# --- scales and colour maps ---------------------------------------------
# One-channel 16-bit and float frames read through a colour map and the
# transfer curves, each against the read it adds to: the grey read, and
# the gamma read (a table for 16-bit, per sample for float); histogram
# equalisation adds a pass that counts the samples.

vupbench::make [path scaleF.raw] $N $N 1 float header
set g16 [path grey16-$N.raw]
set gF [path scaleF.raw]
measureTogether [list \
    tScaleGrey "set p \[image create photo -file $g16 -format raw\]" dropPhoto \
    tScaleLut "set p \[image create photo -file $g16 -format {raw -lut viridis}\]" dropPhoto \
    tScaleGamma "set p \[image create photo -file $g16 -format {raw -gamma 2.2}\]" dropPhoto \
    tScaleLog "set p \[image create photo -file $g16 -format {raw -transfer log}\]" dropPhoto \
    tScaleAsinh "set p \[image create photo -file $g16 -format {raw -transfer asinh}\]" dropPhoto \
    tScaleFGamma "set p \[image create photo -file $gF -format {raw -gamma 2.2}\]" dropPhoto \
    tScaleFLog "set p \[image create photo -file $gF -format {raw -transfer log}\]" dropPhoto \
    tScaleFAsinh "set p \[image create photo -file $gF -format {raw -transfer asinh}\]" dropPhoto \
    tScaleEq "set p \[image create photo -file $g16 -format {raw -transfer histeq}\]" dropPhoto \
    tScaleFEq "set p \[image create photo -file $gF -format {raw -transfer histeq}\]" dropPhoto \
    tScaleZ "set p \[image create photo -file $g16 -format {raw -zscale 1}\]" dropPhoto]
result "16-bit grey, -lut viridis" $tScaleLut "16-bit grey" $tScaleGrey 1.1
result "16-bit grey, -transfer log" $tScaleLog "16-bit grey, -gamma 2.2" $tScaleGamma 1.1
result "16-bit grey, -transfer asinh" $tScaleAsinh "16-bit grey, -gamma 2.2" $tScaleGamma 1.1
result "float grey, -transfer log" $tScaleFLog "float grey, -gamma 2.2" $tScaleFGamma 1.3
result "float grey, -transfer asinh" $tScaleFAsinh "float grey, -gamma 2.2" $tScaleFGamma 1.3
result "16-bit grey, -transfer histeq" $tScaleEq "16-bit grey, -gamma 2.2" $tScaleGamma 1.3
result "float grey, -transfer histeq" $tScaleFEq "float grey, -gamma 2.2" $tScaleFGamma 1.5
infoRow "16-bit grey, -zscale 1" $tScaleZ "16-bit grey" $tScaleGrey \
    "zscale limits add [ms [expr {$tScaleZ - $tScaleGrey}]] ms (target: under 5 ms)"
file delete $gF

# --- colour filter mosaics ----------------------------------------------
# A 16-bit RGGB mosaic demosaiced into a new photo (read, padded, demosaiced
# and mapped on the read's threads), against a 16-bit RGB read of the same
# size into a new photo: the same pixels shown, three times the bytes read.

set rgb16 [path rgb16.raw]
measureTogether [list \
    tMosaicRgb "set p \[image create photo -file $rgb16 -format raw\]" dropPhoto \
    tMosaicBil "set p \[image create photo -file $g16 -format {raw -mosaic rggb}\]" dropPhoto \
    tMosaicGrad "set p \[image create photo -file $g16 -format {raw -mosaic rggb -demosaic gradient}\]" dropPhoto]
result "16-bit mosaic, -demosaic bilinear, new photo" $tMosaicBil "16-bit RGB, new photo" $tMosaicRgb 1.5
result "16-bit mosaic, -demosaic gradient, new photo" $tMosaicGrad "16-bit RGB, new photo" $tMosaicRgb 2.5

# --- overviews -------------------------------------------------------------
# An averaging overview of the 16-bit RGB file by 4 (every row read, each
# 4 x 4 block averaged on the read's threads, mapped from the means' own
# range) into an existing photo, against the file re-read whole into an
# existing photo with its own range; the picking overview of a 50000^2
# 16-bit raster (5 GB, sparse: its holes come from memory, as pages in the
# cache would) to 1000^2 (N = 50). bench/overview.tcl --cold 1 times the
# picking overview cold from disk.

puts "overviews"
set big [path big16.raw]
set fd [open $big wb]
chan truncate $fd [expr {50000 * 50000 * 2}]
close $fd
set bigFmt {raw -useheader 0 -width 50000 -height 50000 -pixeltype short -decimate 50}
set p [image create photo -file $rgb16 -format raw]
set q [image create photo]
measureTogether [list \
    tOvFull "\$p read $rgb16 -format {raw -gamma 2.2}" {} \
    tOvMean "\$q read $rgb16 -format {raw -gamma 2.2 -decimate {4 mean}}" {} \
    tOvPick "\$q read $big -format [list $bigFmt]" {}]
image delete $q
dropPhoto
file delete $big
result "16-bit RGB averaging overview by 4 ({4 mean}), existing photo" $tOvMean \
	"16-bit RGB re-read whole, existing photo" $tOvFull 1.3
lappend rows [list "picking overview of 50000^2 16-bit (5 GB, sparse) to 1000^2" $tOvPick \
	"target" 0.3 [expr {$tOvPick / 0.3}] "<= 0.3 s" [expr {$tOvPick <= 0.3 ? "yes" : "NO"}] ""]

if {$opt(--table)} {
    threadTable
}
printTable
printThreadTable
puts ""
puts "16-bit grey, ns per pixel: ours into a new photo / Tk P5 read of the 8-bit equivalent / ours into an existing photo:"
foreach s $greySizes {
    puts [format "  %6d^2  %6.2f  %6.2f  %6.2f" $s [expr {$perPixel($s) * 1e9}] [expr {$perPixelPpm($s) * 1e9}] \
	    [expr {$perPixelRe($s) * 1e9}]]
}
puts [format "channel read of [file size [path rgb16.raw]] bytes: ReadBytes(MODE_CHANNEL) %s ms,\
	Tcl_Read loop of 1 MiB blocks %s ms (ratio %.2f), Tcl_ReadRaw loop %s ms" \
	[ms $tLoopRB] [ms $tLoop] [expr {$tLoopRB / $tLoop}] [ms $tLoopRaw]]
puts "size ${N}x$N, median of $R runs after one warm-up, ratio = ours / reference"

if {!$opt(--keep)} {
    file delete -force $dir
}
exit 0
