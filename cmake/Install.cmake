# SPDX-License-Identifier: MIT
# Installation: the two programs, the desktop entry, the icons, the AppStream
# metadata and the manual pages. The Debian package is made from these rules by
# debian/rules (dh with the CMake build system), which adds the package's own
# copyright file and change log. Included at the end of the top-level
# CMakeLists.txt, so that every program target is already defined.

# One name for the desktop entry, the AppStream component and the icon: the
# desktop file must be named after the component for software centres to tie
# them together.
set(CHOKECALC_APP_ID "io.github.chokecalc")

set(chokecalc_data_dir "${PROJECT_SOURCE_DIR}/data")
set(chokecalc_gen_dir "${PROJECT_BINARY_DIR}/data")

# Programs. A target that does not exist (a partial tree) is simply left out.
foreach(program IN ITEMS chokecalc chokecalc-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  else()
    message(STATUS "Install: target ${program} does not exist, it will not be installed")
  endif()
endforeach()

# Desktop entry and icons (64 x 64 PNG plus the scalable drawing).
install(FILES "${chokecalc_data_dir}/${CHOKECALC_APP_ID}.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${chokecalc_data_dir}/icons/chokecalc.png"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
  RENAME ${CHOKECALC_APP_ID}.png)
install(FILES "${chokecalc_data_dir}/icons/chokecalc.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${CHOKECALC_APP_ID}.svg)

# AppStream metadata. The screenshot lives on the web site; a trailing slash
# of the address is dropped so that the image address has a single one.
string(REGEX REPLACE "/+$" "" CHOKECALC_WEBSITE_BASE "${CHOKECALC_WEBSITE}")
configure_file("${chokecalc_data_dir}/${CHOKECALC_APP_ID}.metainfo.xml.in"
  "${chokecalc_gen_dir}/${CHOKECALC_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${chokecalc_gen_dir}/${CHOKECALC_APP_ID}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages are installed compressed, as Debian's policy asks; -n keeps the
# name and time stamp out, so the files are reproducible.
set(chokecalc_compressed)
foreach(source IN ITEMS
    "${chokecalc_data_dir}/man/chokecalc.1"
    "${chokecalc_data_dir}/man/chokecalc-cli.1")
  get_filename_component(name "${source}" NAME)
  set(output "${chokecalc_gen_dir}/${name}.gz")
  add_custom_command(OUTPUT "${output}"
    COMMAND gzip -9 -n -c "${source}" > "${output}"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND chokecalc_compressed "${output}")
endforeach()
add_custom_target(chokecalc-manpages ALL DEPENDS ${chokecalc_compressed})
install(FILES "${chokecalc_gen_dir}/chokecalc.1.gz" "${chokecalc_gen_dir}/chokecalc-cli.1.gz"
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
