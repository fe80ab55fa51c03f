# tcl.cmake --
#
#	Finds the Tcl and Tk to build for: VUPRAW_TCL 8.6 or 9.0; left empty,
#	8.6 where its headers are found, else 9.0; VUPRAW_TCL_PREFIX, when
#	set, is the one place to take them from (a Tcl/Tk installed there, such
#	as one built for Windows). Sets
#	  TCL_INCLUDE_DIR, TK_INCLUDE_DIR   headers of that version (checked)
#	  TCL_STUB_LIB, TK_STUB_LIB         its stub libraries
#	  TCLSH                             its shell
#	  TCL_LIB                           libtcl, for the tests' own interpreters
#	  VUPRAW_LIB_PREFIX                 "tcl9" for Tcl 9, as Tcl 9 extensions
#	                                    name their libraries, else empty
#	and the functions vupraw_lib_file (the file name of a package library
#	in any build), vupraw_name_library (names a target so) and
#	vupraw_pkg_index (the package index every build writes alike).
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

set(VUPRAW_TCL "" CACHE STRING "Tcl/Tk to build for: 8.6 or 9.0 (empty: 8.6 when found, else 9.0)")
set_property(CACHE VUPRAW_TCL PROPERTY STRINGS "" 8.6 9.0)
set(VUPRAW_TCL_PREFIX "" CACHE PATH "Take Tcl/Tk from this prefix only (include/, lib/, bin/)")

set(_vupraw_tcl_vars TCL_INCLUDE_DIR TK_INCLUDE_DIR TCL_STUB_LIB TK_STUB_LIB TCLSH TCL_LIB)

# _vupraw_header_version --
#	The version string the header file defines with NAME ("TCL_VERSION"),
#	or empty.
function(_vupraw_header_version file name out)
  set(v "")
  if(EXISTS "${file}")
    file(STRINGS "${file}" line REGEX "^#[ \t]*define[ \t]+${name}[ \t]+\"[0-9.]+\"")
    if(line)
      list(GET line 0 line)
      string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" v "${line}")
    endif()
  endif()
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

# _vupraw_find_headers --
#	Looks for tcl.h and tk.h of version V; sets TCL_INCLUDE_DIR and
#	TK_INCLUDE_DIR in the cache when both are found with that version.
function(_vupraw_find_headers V)
  if(VUPRAW_TCL_PREFIX)
    # Homebrew's tcl-tk keeps its headers one level down.
    set(dirs ${VUPRAW_TCL_PREFIX}/include ${VUPRAW_TCL_PREFIX}/include/tcl-tk)
  else()
    set(dirs /usr/include/tcl${V} /usr/local/include/tcl${V} /usr/include /usr/local/include)
  endif()
  foreach(d ${dirs})
    _vupraw_header_version("${d}/tcl.h" TCL_VERSION tclv)
    _vupraw_header_version("${d}/tk.h" TK_VERSION tkv)
    if(tclv STREQUAL V AND NOT TCL_INCLUDE_DIR)
      set(TCL_INCLUDE_DIR "${d}" CACHE PATH "Tcl headers" FORCE)
    endif()
    if(tkv STREQUAL V AND NOT TK_INCLUDE_DIR)
      set(TK_INCLUDE_DIR "${d}" CACHE PATH "Tk headers" FORCE)
    endif()
  endforeach()
endfunction()

# A change of version (or a first run) finds everything afresh.
set(_vupraw_found_for "${VUPRAW_TCL}|${VUPRAW_TCL_PREFIX}")
if(DEFINED _VUPRAW_TCL_FOUND_FOR AND NOT "${_vupraw_found_for}" STREQUAL "${_VUPRAW_TCL_FOUND_FOR}")
  foreach(v ${_vupraw_tcl_vars})
    unset(${v} CACHE)
  endforeach()
endif()

set(_vupraw_tcl "${VUPRAW_TCL}")
if(_vupraw_tcl STREQUAL "")
  _vupraw_find_headers(8.6)
  if(TCL_INCLUDE_DIR AND TK_INCLUDE_DIR)
    set(_vupraw_tcl 8.6)
  else()
    unset(TCL_INCLUDE_DIR CACHE)
    unset(TK_INCLUDE_DIR CACHE)
    set(_vupraw_tcl 9.0)
  endif()
endif()
if(NOT _vupraw_tcl MATCHES "^(8\\.6|9\\.0)$")
  message(FATAL_ERROR "VUPRAW_TCL is \"${VUPRAW_TCL}\": should be 8.6 or 9.0")
endif()
set(_VUPRAW_TCL_FOUND_FOR "${_vupraw_found_for}" CACHE INTERNAL "")

_vupraw_find_headers(${_vupraw_tcl})
string(REPLACE "." "" _vupraw_nodot ${_vupraw_tcl})
# Debian names the stub libraries by version, Tcl's Windows build by the
# version without its dot; Tk 9's own build calls its stub library plain
# tkstub.
set(_vupraw_where "")
if(VUPRAW_TCL_PREFIX)
  set(_vupraw_where HINTS ${VUPRAW_TCL_PREFIX}/lib ${VUPRAW_TCL_PREFIX}/bin
      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endif()
find_library(TCL_STUB_LIB NAMES tclstub${_vupraw_tcl} tclstub${_vupraw_nodot} tclstub ${_vupraw_where})
find_library(TK_STUB_LIB NAMES tkstub${_vupraw_tcl} tkstub${_vupraw_nodot} tkstub ${_vupraw_where})
find_library(TCL_LIB NAMES tcl${_vupraw_tcl} tcl${_vupraw_nodot} ${_vupraw_where})
find_program(TCLSH NAMES tclsh${_vupraw_tcl} tclsh${_vupraw_nodot}.exe ${_vupraw_where})

set(_vupraw_pkgs "tcl${_vupraw_tcl}-dev and tk${_vupraw_tcl}-dev")
if(VUPRAW_TCL_PREFIX)
  set(_vupraw_pkgs "Tcl/Tk ${_vupraw_tcl} into ${VUPRAW_TCL_PREFIX}")
endif()
foreach(v TCL_INCLUDE_DIR TK_INCLUDE_DIR TCL_STUB_LIB TK_STUB_LIB TCLSH)
  if(NOT ${v})
    message(FATAL_ERROR "${v} of Tcl/Tk ${_vupraw_tcl} not found: install ${_vupraw_pkgs}")
  endif()
endforeach()

set(VUPRAW_TCL_VERSION ${_vupraw_tcl})
string(REGEX REPLACE "\\..*" "" VUPRAW_TCL_MAJOR ${_vupraw_tcl})
if(_vupraw_tcl VERSION_GREATER_EQUAL 9.0)
  set(VUPRAW_LIB_PREFIX tcl9)
else()
  set(VUPRAW_LIB_PREFIX "")
endif()
message(STATUS "vup::raw for Tcl/Tk ${_vupraw_tcl}: ${TCL_INCLUDE_DIR}, ${TCL_STUB_LIB}, ${TK_STUB_LIB}, ${TCLSH}")

# vupraw_lib_file --
#	The file name of the library of package library NAME ("vupbase") as
#	the build for Tcl MAJOR (8 or 9) on SYSTEM (unix or windows) names it,
#	after Tcl's own conventions: lib<name><version>.so, libtcl9... for
#	Tcl 9; on Windows <name><version without dots>.dll, tcl9... for Tcl 9.
function(vupraw_lib_file name major system out)
  set(v ${PROJECT_VERSION})
  if(system STREQUAL "windows")
    string(REPLACE "." "" v "${v}")
    set(file "${name}${v}.dll")
  else()
    set(file "${name}${v}.so")
  endif()
  if(major EQUAL 9)
    set(file "tcl9${file}")
  endif()
  if(NOT system STREQUAL "windows")
    set(file "lib${file}")
  endif()
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

# vupraw_name_library --
#	Names the library TARGET of package library NAME as vupraw_lib_file
#	does for this build.
function(vupraw_name_library target name)
  if(WIN32)
    vupraw_lib_file(${name} ${VUPRAW_TCL_MAJOR} windows file)
  else()
    vupraw_lib_file(${name} ${VUPRAW_TCL_MAJOR} unix file)
  endif()
  get_filename_component(base "${file}" NAME_WLE)
  get_filename_component(ext "${file}" LAST_EXT)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${base}" SUFFIX "${ext}")
endfunction()

# vupraw_pkg_index --
#	Writes the package index FILE for PACKAGE, whose library is that of
#	package library NAME with entry prefix PREFIX: the same text from every
#	build, loading the library of the system and Tcl that read it.
function(vupraw_pkg_index file package name prefix)
  vupraw_lib_file(${name} 9 windows win9)
  vupraw_lib_file(${name} 8 windows win8)
  vupraw_lib_file(${name} 9 unix lib9)
  vupraw_lib_file(${name} 8 unix lib8)
  set(v ${PROJECT_VERSION})
  file(GENERATE OUTPUT ${file} CONTENT
"if {[info sharedlibextension] eq \".dll\"} {
    if {[package vsatisfies [package provide Tcl] 9.0-]} {
        package ifneeded ${package} ${v} [list load [file join $dir ${win9}] ${prefix}]
    } else {
        package ifneeded ${package} ${v} [list load [file join $dir ${win8}] ${prefix}]
    }
} elseif {[package vsatisfies [package provide Tcl] 9.0-]} {
    package ifneeded ${package} ${v} [list load [file join $dir ${lib9}] ${prefix}]
} else {
    package ifneeded ${package} ${v} [list load [file join $dir ${lib8}] ${prefix}]
}
")
endfunction()
