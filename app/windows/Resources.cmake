# SPDX-License-Identifier: MIT
# The Windows window program: a program of the window subsystem (no console)
# whose entry gets the UTF-16 command line, with its icon, its manifest and
# its version information compiled in.
enable_language(RC)
set_target_properties(chokecalc PROPERTIES WIN32_EXECUTABLE ON)
chokecalc_unicode_entry(chokecalc)

# The .ico, at every size Windows shows it, is made from the application
# icon's pictures as ui/ stores them ready to draw, by a tool built for the
# machine that runs the build (tools/): no image library is needed.
include(ExternalProject)
if(NOT CHOKECALC_BUILD_CXX)
  set(CHOKECALC_BUILD_CXX c++)
endif()
set(icon_tool_dir ${CMAKE_CURRENT_BINARY_DIR}/icon-tool-for-build)
ExternalProject_Add(icon_from_pixels_for_build
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/windows/tools
  BINARY_DIR ${icon_tool_dir}
  CMAKE_COMMAND ${CMAKE_COMMAND} -E env --unset=CXX --unset=CXXFLAGS --unset=CPPFLAGS
                --unset=LDFLAGS ${CMAKE_COMMAND}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${CHOKECALC_BUILD_CXX} -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${icon_tool_dir}/icon_from_pixels)
set(icon_pixels ${PROJECT_BINARY_DIR}/ui/pictures/chokecalc.png.pixels
                ${PROJECT_BINARY_DIR}/ui/pictures/chokecalc@2x.png.pixels)
set(icon ${CMAKE_CURRENT_BINARY_DIR}/chokecalc.ico)
add_custom_command(
  OUTPUT ${icon}
  COMMAND ${icon_tool_dir}/icon_from_pixels ${icon} ${icon_pixels}
  DEPENDS icon_from_pixels_for_build ${icon_pixels}
  COMMENT "Making the window program's Windows icon"
  VERBATIM)
add_custom_target(chokecalc_icon DEPENDS ${icon})
# The pictures are made in ui/, for its compiled-in data.
add_dependencies(chokecalc_icon ui_resources)

set(CHOKECALC_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/windows/chokecalc.exe.manifest)
set(CHOKECALC_ICON_LINE "1 ICON \"${icon}\"")
configure_file(windows/chokecalc.rc.in ${CMAKE_CURRENT_BINARY_DIR}/chokecalc.rc @ONLY)
target_sources(chokecalc PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/chokecalc.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/chokecalc.rc APPEND PROPERTY OBJECT_DEPENDS
             ${CHOKECALC_MANIFEST} ${icon})
add_dependencies(chokecalc chokecalc_icon)
