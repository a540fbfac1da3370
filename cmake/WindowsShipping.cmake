# SPDX-License-Identifier: MIT
# What Windows users download, in build-win/dist/ (target windows_dist,
# part of the default build where makensis and zip are installed):
#   chokecalc-<version>-setup.exe  the installer (data/windows/chokecalc.nsi)
#   chokecalc-<version>-win64.zip  the programs alone, to run from any folder
# Both are the same bytes from every build of the same sources, whatever
# folder it runs in: the programs are stripped of their symbols and debug
# information (strip writes a new PE time stamp: the release time),
# the installer stores no file times, and the zip's entries carry the
# release date (SOURCE_DATE_EPOCH when set, as in Debian's builds, else the
# date of this version in the AppStream metadata, as the upstream tarball).
find_program(CHOKECALC_MAKENSIS makensis)
find_program(CHOKECALC_ZIP zip)
if(NOT CHOKECALC_MAKENSIS OR NOT CHOKECALC_ZIP)
  message(STATUS "No installer and .zip: makensis (nsis) or zip is not installed")
  return()
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(release_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  file(STRINGS ${PROJECT_SOURCE_DIR}/data/io.github.chokecalc.metainfo.xml.in release_line
       REGEX "<release version=\"@PROJECT_VERSION@\" date=\"[0-9-]+\"" LIMIT_COUNT 1)
  if(NOT release_line MATCHES "date=\"([0-9]+)-([0-9]+)-([0-9]+)\"")
    message(FATAL_ERROR "The AppStream metadata names no date for this version")
  endif()
  # Days since 1970-01-01 of a date of the Gregorian calendar.
  set(y ${CMAKE_MATCH_1})
  set(m ${CMAKE_MATCH_2})
  set(d ${CMAKE_MATCH_3})
  math(EXPR a "(14 - ${m}) / 12")
  math(EXPR yy "${y} + 4800 - ${a}")
  math(EXPR mm "${m} + 12 * ${a} - 3")
  math(EXPR days "${d} + (153 * ${mm} + 2) / 5 + 365 * ${yy} + ${yy} / 4 - ${yy} / 100 + ${yy} / 400 - 32045 - 2440588")
  math(EXPR release_epoch "${days} * 86400")
endif()

set(dist_dir ${PROJECT_BINARY_DIR}/dist)
set(portable_name chokecalc-${PROJECT_VERSION}-win64)
set(stage ${dist_dir}/${portable_name})
set(setup ${dist_dir}/chokecalc-${PROJECT_VERSION}-setup.exe)
set(portable_zip ${dist_dir}/${portable_name}.zip)

set(programs chokecalc-cli)
set(nsis_window_program)
# The window program, once the Win32 backend (forms/win32) is in the tree.
if(TARGET chokecalc)
  list(PREPEND programs chokecalc)
  set(nsis_window_program -DWINDOW_PROGRAM)
endif()
set(staged)
set(strip_commands)
foreach(program IN LISTS programs)
  list(APPEND staged ${stage}/${program}.exe)
  list(APPEND strip_commands
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch}
            ${CMAKE_STRIP} --strip-all -o ${stage}/${program}.exe $<TARGET_FILE:${program}>)
endforeach()

add_custom_command(
  OUTPUT ${setup} ${portable_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${setup} ${portable_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  ${strip_commands}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${stage}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E touch_nocreate ${stage}
  COMMAND ${PROJECT_SOURCE_DIR}/data/windows/make-dist ${release_epoch} ${stage} ${portable_zip}
          ${setup} ${CHOKECALC_MAKENSIS} ${CHOKECALC_ZIP}
          ${PROJECT_SOURCE_DIR}/data/windows/chokecalc.nsi
          -DVERSION=${PROJECT_VERSION} -DPUBLISHER=Kelvanta -DWEBSITE=${CHOKECALC_WEBSITE}
          ${nsis_window_program}
  DEPENDS ${programs} ${PROJECT_SOURCE_DIR}/data/windows/chokecalc.nsi
          ${PROJECT_SOURCE_DIR}/data/windows/make-dist ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Packing the installer and the portable .zip into dist/"
  VERBATIM)
add_custom_target(windows_dist ALL DEPENDS ${setup} ${portable_zip})
set(CHOKECALC_SETUP ${setup})
set(CHOKECALC_PORTABLE_ZIP ${portable_zip})
