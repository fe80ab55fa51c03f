# mingw-w64.cmake --
#
#	Toolchain file: 64-bit Windows DLLs with Debian's MinGW-w64 GCC of the
#	posix thread model (std::thread needs it). Tcl and Tk come from
#	VUPRAW_TCL_PREFIX (cmake/tcl.cmake), a Tcl/Tk built for Windows, as
#	tools/windows-build.sh makes it.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_vupraw_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_vupraw_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vupraw_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_vupraw_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_vupraw_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The DLLs (and the test programs) carry their C++ runtime and the threads
# library within them: nothing but Windows' own DLLs to ship beside Tcl's.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
