# SPDX-License-Identifier: MIT
# Warning set for the project's own targets (not for third-party code).
function(chokecalc_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough -Wcast-qual -Wundef)
  if(CHOKECALC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
