# SPDX-License-Identifier: MIT
# The Windows window program: a program of the window subsystem (no console)
# whose entry gets the UTF-16 command line, with its manifest and version
# information compiled in.
enable_language(RC)
set_target_properties(chokecalc PROPERTIES WIN32_EXECUTABLE ON)
chokecalc_unicode_entry(chokecalc)

set(CHOKECALC_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/windows/chokecalc.exe.manifest)
set(CHOKECALC_ICON_LINE "")
configure_file(windows/chokecalc.rc.in ${CMAKE_CURRENT_BINARY_DIR}/chokecalc.rc @ONLY)
target_sources(chokecalc PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/chokecalc.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/chokecalc.rc APPEND PROPERTY OBJECT_DEPENDS
             ${CHOKECALC_MANIFEST})
