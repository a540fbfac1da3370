# SPDX-License-Identifier: MIT
# Installation and the Debian package: the two programs, the desktop entry,
# the icons, the AppStream metadata, the manual pages and the package's own
# documentation files. Included at the end of the top-level CMakeLists.txt, so
# that every program target is already defined.

# One name for the desktop entry, the AppStream component and the icon: the
# desktop file must be named after the component for software centres to tie
# them together.
set(CHOKECALC_APP_ID "io.github.chokecalc")
set(CHOKECALC_MAINTAINER "Kelvanta <kelvanta@kelvanta.example>"
  CACHE STRING "Name and e-mail address of the package maintainer")

set(chokecalc_data_dir "${PROJECT_SOURCE_DIR}/data")
set(chokecalc_gen_dir "${PROJECT_BINARY_DIR}/data")

# Programs. A target that does not exist (a partial tree) is simply left out.
foreach(program IN ITEMS chokecalc chokecalc-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  else()
    message(STATUS "Packaging: target ${program} does not exist, it will not be installed")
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

# Writes TEMPLATE to OUTPUT with @VARIABLES@ replaced, leaving out the leading
# comment lines that carry the template's licence header.
function(chokecalc_configure_without_header template output)
  file(READ "${template}" text)
  string(REGEX REPLACE "^(#[^\n]*\n)+" "" text "${text}")
  file(CONFIGURE OUTPUT "${output}" CONTENT "${text}" @ONLY)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${template}")
endfunction()

# The package's copyright file carries the licence from LICENSE: the copyright
# line becomes the Copyright field, the permission text the licence paragraph
# (one leading blank per line, a lone full stop for an empty line).
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" chokecalc_license)
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/LICENSE")
string(REGEX MATCH "Copyright \\([cC]\\) ([^\n]+)" chokecalc_match "${chokecalc_license}")
set(CHOKECALC_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" chokecalc_license "${chokecalc_license}")
string(STRIP "${chokecalc_license}" chokecalc_license)
string(REGEX REPLACE "\n\n" "\n.\n" chokecalc_license "${chokecalc_license}")
string(REPLACE "\n" "\n " CHOKECALC_LICENSE_TEXT " ${chokecalc_license}")
chokecalc_configure_without_header("${chokecalc_data_dir}/deb/copyright.in" "${chokecalc_gen_dir}/copyright")
chokecalc_configure_without_header("${chokecalc_data_dir}/deb/changelog.in" "${chokecalc_gen_dir}/changelog")

# Manual pages and the change log are installed compressed, as Debian's policy
# asks; -n keeps the name and time stamp out, so the files are reproducible.
set(chokecalc_compressed)
foreach(source IN ITEMS
    "${chokecalc_data_dir}/man/chokecalc.1"
    "${chokecalc_data_dir}/man/chokecalc-cli.1"
    "${chokecalc_gen_dir}/changelog")
  get_filename_component(name "${source}" NAME)
  set(output "${chokecalc_gen_dir}/${name}.gz")
  add_custom_command(OUTPUT "${output}"
    COMMAND gzip -9 -n -c "${source}" > "${output}"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND chokecalc_compressed "${output}")
endforeach()
add_custom_target(chokecalc-compressed-docs ALL DEPENDS ${chokecalc_compressed})
install(FILES "${chokecalc_gen_dir}/chokecalc.1.gz" "${chokecalc_gen_dir}/chokecalc-cli.1.gz"
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${chokecalc_gen_dir}/copyright" "${chokecalc_gen_dir}/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its dependencies come from dpkg-shlibdeps scanning the
# installed programs, never from a list kept by hand.
set(CPACK_PACKAGE_NAME chokecalc)
set(CPACK_PACKAGE_VENDOR "Kelvanta")
set(CPACK_PACKAGE_CONTACT "${CHOKECALC_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${CHOKECALC_WEBSITE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn counts for simple home-made chokes")
set(CPACK_PACKAGE_DESCRIPTION
  "Type the inductance a choke must have, in microhenries, and chokecalc shows
at once how many turns of enamelled wire to wind: on a former of your own
diameter, on the bodies of five sizes of MLT resistor (MLT-0.125, -0.25,
-0.5, -1 and -2) and on a 2.8 mm ferrite rod. The window speaks Russian and
English.

The package also holds chokecalc-cli, which prints the same counts in a
terminal, as text or JSON.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CHOKECALC_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CHOKECALC_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
