# sanitize.cmake --
#
#	VUPRAW_SANITIZE builds every target with AddressSanitizer and
#	UndefinedBehaviorSanitizer (float-cast-overflow too); VUPRAW_FUZZ (clang only) does the same
#	and adds the libFuzzer target of fuzz/. An uninstrumented tclsh that
#	loads the instrumented modules needs the ASan runtime loaded first:
#	VUPRAW_PRELOAD names it for the Tk tests, VUPRAW_SANITIZER_ENV holds
#	the runtime options they run with.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

option(VUPRAW_SANITIZE "Build everything with ASan and UBSan" OFF)
option(VUPRAW_FUZZ "Build the libFuzzer target vupraw_fuzz (clang; implies the sanitizers)" OFF)

set(VUPRAW_PRELOAD "")
set(VUPRAW_SANITIZER_ENV "")

if(VUPRAW_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VUPRAW_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
endif()

if(VUPRAW_SANITIZE OR VUPRAW_FUZZ)
  # float-cast-overflow by name: GCC's "undefined" leaves it out (a double
  # beyond the range of the integer it is converted to).
  set(sanitizers -fsanitize=address,undefined,float-cast-overflow
      -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_compile_options(${sanitizers})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Modules need the runtime as a shared library, as with gcc.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir
                    OUTPUT_VARIABLE resourceDir OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(runtimeDir ${resourceDir}/lib/linux)
    add_link_options(${sanitizers} -shared-libasan -Wl,-rpath,${runtimeDir})
    set(VUPRAW_PRELOAD ${runtimeDir}/libclang_rt.asan-x86_64.so)
  else()
    add_link_options(${sanitizers})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE VUPRAW_PRELOAD OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  if(VUPRAW_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  set(VUPRAW_SANITIZER_ENV
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=23"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
