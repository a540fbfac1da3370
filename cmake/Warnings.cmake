# SPDX-License-Identifier: MIT
# Warning set for the project's own targets (not for third-party code).
function(chokecalc_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough -Wcast-qual -Wundef)
  if(CHOKECALC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 at -O3 (Release) warns of overlapping copies and unset members
    # deep inside libstdc++'s inlined std::string code, for strings built
    # with operator+ in the tests (GCC bugs 105329 and 105651, fixed in 13).
    # They stay warnings there instead of stopping the build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE
        $<$<CONFIG:Release>:-Wno-error=restrict -Wno-error=maybe-uninitialized>)
    endif()
  endif()
endfunction()
