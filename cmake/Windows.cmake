# SPDX-License-Identifier: MIT
# Windows programs (mingw-w64), included by the top-level CMakeLists.txt.

# Each .exe needs only Windows' own DLLs: libstdc++, libgcc and the POSIX
# thread library are linked in. The same sources give the same bytes
# whatever folder they are built in and whenever: no link time in the PE
# header, and the tree's paths in debug information and assertion texts
# written relative to it. (binutils marks the programs for address-space
# randomisation, data execution prevention and high-entropy addresses by
# itself.)
add_link_options(-static LINKER:--no-insert-timestamp)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
# Windows' own headers: the Unicode (W) forms of the API, Windows 10 and later.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

# A program whose entry is wmain or wWinMain, which get the UTF-16 command
# line.
function(chokecalc_unicode_entry target)
  target_link_options(${target} PRIVATE -municode)
endfunction()

# The tests and anything else the build runs of its own programs run them
# under Wine, in one private Wine prefix per build tree (tests/with-wine
# makes it on first use).
set(CHOKECALC_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix CACHE PATH
    "Wine prefix the build's Windows programs run in")
# The tests are many short runs: they share one Wine server, kept until 30 s
# after the last.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${PROJECT_SOURCE_DIR}/tests/with-wine --prefix ${CHOKECALC_WINEPREFIX} --keep-server 30)
# The prefix is made by the build (once, some seconds), so that the tests'
# first runs do not wait for it; the tests find theirs when ctest starts
# (PRE_TEST), so building never runs Wine otherwise.
if(CHOKECALC_BUILD_TESTS)
  add_custom_command(OUTPUT ${CHOKECALC_WINEPREFIX}/.booted
    COMMAND ${PROJECT_SOURCE_DIR}/tests/with-wine --prefix ${CHOKECALC_WINEPREFIX} --boot
    COMMENT "Making the Wine prefix the tests run in"
    VERBATIM)
  add_custom_target(wineprefix ALL DEPENDS ${CHOKECALC_WINEPREFIX}/.booted)
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
