# install.cmake --
#
#	Installs the viewer as the command bin/rawview with its Tcl files in
#	share/vupraw/, the samples in share/vupraw/samples/, the manual
#	pages vupraw(n) and rawview(1), and the Python package vupraw. The two
#	package directories are installed by CMakeLists.txt.
#
#	bin/rawview is a small shell script made at install time, when the
#	prefix (cmake --install --prefix) is known: it finds the Tcl files and
#	the package directory relative to its own place, or, for a package
#	directory outside the prefix, at its absolute path below the same
#	staging root (DESTDIR) as itself.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

include(GNUInstallDirs)

set(VUPRAW_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/vupraw)
install(FILES tools/rawview tools/rawviewLayout.tcl tools/rawviewForm.tcl tools/rawviewData.tcl tools/rawviewStats.tcl tools/rawviewValues.tcl
        tools/rawviewStore.tcl tools/rawviewLook.tcl tools/rawviewPanels.tcl tools/rawviewWindow.tcl tools/rawviewView.tcl
        tools/rawviewMeasure.tcl tools/rawviewDialogs.tcl
        DESTINATION ${VUPRAW_SHARE_DIR})
# The samples that the README's and rawview(1)'s examples read, written at
# build time into samples/ of the build tree and installed beside the viewer.
set(VUPRAW_SAMPLES ${CMAKE_BINARY_DIR}/samples/scene.raw
    ${CMAKE_BINARY_DIR}/samples/field.raw ${CMAKE_BINARY_DIR}/samples/frame.bin)
# A cross build's tclsh runs on its own system only: any tclsh of the build
# machine writes the same bytes.
set(_vupraw_sample_tclsh ${TCLSH})
if(CMAKE_CROSSCOMPILING)
  find_program(VUPRAW_BUILD_TCLSH NAMES tclsh tclsh8.6 tclsh9.0 NO_CMAKE_FIND_ROOT_PATH)
  if(NOT VUPRAW_BUILD_TCLSH)
    message(FATAL_ERROR "a tclsh of the build machine writes the samples: install tcl")
  endif()
  set(_vupraw_sample_tclsh ${VUPRAW_BUILD_TCLSH})
endif()
add_custom_command(OUTPUT ${VUPRAW_SAMPLES}
    COMMAND ${_vupraw_sample_tclsh} ${CMAKE_CURRENT_SOURCE_DIR}/tools/makesample.tcl ${CMAKE_BINARY_DIR}/samples
    DEPENDS tools/makesample.tcl
    COMMENT "Writing the samples into samples/"
    VERBATIM)
add_custom_target(vupraw_samples ALL DEPENDS ${VUPRAW_SAMPLES})
install(FILES ${VUPRAW_SAMPLES} DESTINATION ${VUPRAW_SHARE_DIR}/samples)

install(FILES doc/vupraw.n DESTINATION ${CMAKE_INSTALL_MANDIR}/mann)
install(FILES doc/rawview.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Configure-time values for the install-time code below.
install(CODE "
set(_rawview_template [[${CMAKE_CURRENT_SOURCE_DIR}/tools/rawview.in]])
set(_rawview_out [[${CMAKE_CURRENT_BINARY_DIR}/rawview-launcher/rawview]])
set(_rawview_pkg_dir [[${VUPRAW_PKG_DIR}]])
set(_rawview_bin_dir [[${CMAKE_INSTALL_BINDIR}]])
set(_rawview_share_dir [[${VUPRAW_SHARE_DIR}]])
")
install(CODE [=[
# Directories relative to the prefix given now, or absolute.
foreach(_d pkg bin share)
  set(_p "${_rawview_${_d}_dir}")
  if(NOT IS_ABSOLUTE "${_p}")
    set(_p "${CMAKE_INSTALL_PREFIX}/${_p}")
  endif()
  cmake_path(NORMAL_PATH _p)
  string(REGEX REPLACE "(.)/$" "\\1" _p "${_p}")
  set(_rawview_${_d}_abs "${_p}")
endforeach()
cmake_path(RELATIVE_PATH _rawview_share_abs BASE_DIRECTORY "${_rawview_bin_abs}"
           OUTPUT_VARIABLE RAWVIEW_SHARE_REL)
set(_prefix "${CMAKE_INSTALL_PREFIX}")
cmake_path(NORMAL_PATH _prefix)
cmake_path(IS_PREFIX _prefix "${_rawview_pkg_abs}" NORMALIZE _inside)
if(_inside)
  cmake_path(RELATIVE_PATH _rawview_pkg_abs BASE_DIRECTORY "${_rawview_bin_abs}"
             OUTPUT_VARIABLE _rel)
  set(RAWVIEW_LIBDIR_CODE "RAWVIEW_LIBDIR=\"$bin/${_rel}\"")
else()
  set(RAWVIEW_LIBDIR_CODE
"# The package directory lies outside the prefix: below the staging root
# this file is in, when it is in one.
case $bin in
    *\"${_rawview_bin_abs}\") RAWVIEW_LIBDIR=\"\${bin%\"${_rawview_bin_abs}\"}${_rawview_pkg_abs}\" ;;
    *) RAWVIEW_LIBDIR=\"${_rawview_pkg_abs}\" ;;
esac")
endif()
configure_file("${_rawview_template}" "${_rawview_out}" @ONLY)
file(INSTALL DESTINATION "${_rawview_bin_abs}" TYPE PROGRAM FILES "${_rawview_out}")
]=])

# The Python package vupraw (python/vupraw) in VUPRAW_PYTHON_DIR, relative
# to the prefix or absolute; empty leaves it out. The default is where
# Debian's python3 looks below /usr; for another prefix name that
# directory in PYTHONPATH. Beside the module, _install.py names the package
# directory installed with it (relative to the module where both lie in the
# prefix), where vupraw.load looks when Tcl's auto_path has no vup::raw.
set(VUPRAW_PYTHON_DIR "lib/python3/dist-packages" CACHE STRING
    "Where cmake --install puts the Python package vupraw (empty: nowhere)")
if(VUPRAW_PYTHON_DIR)
  set(_vupraw_py ${CMAKE_CURRENT_SOURCE_DIR}/python/vupraw)
  install(FILES ${_vupraw_py}/__init__.py ${_vupraw_py}/__main__.py ${_vupraw_py}/_version.py
          ${_vupraw_py}/arrays.py ${_vupraw_py}/info.py ${_vupraw_py}/interp.py
          ${_vupraw_py}/options.py ${_vupraw_py}/photo.py ${_vupraw_py}/py.typed
          ${_vupraw_py}/tclbytes.py
          DESTINATION ${VUPRAW_PYTHON_DIR}/vupraw)
  install(CODE "
set(_vupraw_python_dir [[${VUPRAW_PYTHON_DIR}/vupraw]])
set(_vupraw_pkg_dir [[${VUPRAW_PKG_DIR}]])
set(_vupraw_install_py [[${CMAKE_CURRENT_BINARY_DIR}/python-install/_install.py]])
")
  install(CODE [=[
foreach(_d python pkg)
  set(_p "${_vupraw_${_d}_dir}")
  if(NOT IS_ABSOLUTE "${_p}")
    set(_p "${CMAKE_INSTALL_PREFIX}/${_p}")
  endif()
  cmake_path(NORMAL_PATH _p)
  string(REGEX REPLACE "(.)/$" "\\1" _p "${_p}")
  set(_vupraw_${_d}_abs "${_p}")
endforeach()
set(_prefix "${CMAKE_INSTALL_PREFIX}")
cmake_path(NORMAL_PATH _prefix)
cmake_path(IS_PREFIX _prefix "${_vupraw_pkg_abs}" NORMALIZE _pkg_inside)
cmake_path(IS_PREFIX _prefix "${_vupraw_python_abs}" NORMALIZE _py_inside)
if(_pkg_inside AND _py_inside)
  cmake_path(RELATIVE_PATH _vupraw_pkg_abs BASE_DIRECTORY "${_vupraw_python_abs}"
             OUTPUT_VARIABLE _libdir)
else()
  set(_libdir "${_vupraw_pkg_abs}")
endif()
file(WRITE "${_vupraw_install_py}"
"# Written by cmake --install: the directory of the Tcl packages installed
# with this module, relative to it (or absolute).
TCL_LIBDIR = '${_libdir}'
")
file(INSTALL DESTINATION "${_vupraw_python_abs}" TYPE FILE FILES "${_vupraw_install_py}")
]=])
endif()
