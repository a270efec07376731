# Installed layout: the programs in bin/, the picture module in a private lib/scatrix/ (which
# scatrix-batch looks in), the data file, the translations and the icon in share/scatrix, the
# desktop entry, the AppStream metainfo, the icons and the man pages in their standard folders,
# the README, the teachers' guide, the changelog and the copyright file in share/doc/scatrix.
# Each program finds its data as ../share/scatrix/material.dat from its own folder.
#
# The version is project(VERSION) alone. The release notes are CHANGELOG.md: its newest entry
# must be that version, and its date is the release date. The package's changelog, the
# AppStream release list and the man pages' dates are made from it.

# The package's Maintainer and the signer of its changelog: a name and a mail address, set by
# whoever builds the package, e.g.
#   cmake --preset release -DSCATRIX_MAINTAINER="IT of Some School <it@school.example>"
set(SCATRIX_MAINTAINER "Scatrix developers <scatrix@example.org>" CACHE STRING
  "The Debian package's Maintainer: \"Name <address>\"")
if(NOT SCATRIX_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR
    "SCATRIX_MAINTAINER must read \"Name <address>\", not \"${SCATRIX_MAINTAINER}\"")
endif()

set(scatrix_doc ${PROJECT_BINARY_DIR}/doc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/data/README.md)

# The date in `format` (of date(1)) of a YYYY-MM-DD day, in English.
function(scatrix_format_day day format out)
  execute_process(COMMAND env LC_ALL=C date -u -d ${day} ${format}
    OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# CHANGELOG.md, line by line (not as a CMake list: a line may hold ";" or "["), into the
# Debian changelog and the AppStream <release> elements.
file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md notes)
set(debian_changelog "")
set(SCATRIX_APPSTREAM_RELEASES "")
set(entry_version "")
set(entry_trailer "")
while(NOT notes STREQUAL "")
  string(FIND "${notes}" "\n" end)
  if(end EQUAL -1)
    set(line "${notes}")
    set(notes "")
  else()
    string(SUBSTRING "${notes}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${notes}" ${end} -1 notes)
  endif()
  if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    set(version ${CMAKE_MATCH_1})
    set(day ${CMAKE_MATCH_2})
    if(entry_version STREQUAL "")
      if(NOT version STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "CHANGELOG.md: the newest entry is ${version}, the project's version "
          "${PROJECT_VERSION}: add an entry \"## ${PROJECT_VERSION} (YYYY-MM-DD)\"")
      endif()
      set(SCATRIX_RELEASE_DATE ${day})
    else()
      string(APPEND debian_changelog "${entry_trailer}\n")
    endif()
    scatrix_format_day(${day} -R rfc2822)
    string(APPEND debian_changelog "scatrix (${version}) unstable; urgency=medium\n\n")
    set(entry_trailer "\n -- ${SCATRIX_MAINTAINER}  ${rfc2822}\n")
    string(APPEND SCATRIX_APPSTREAM_RELEASES
      "\n    <release version=\"${version}\" date=\"${day}\"/>")
    set(entry_version ${version})
  elseif(entry_version STREQUAL "" OR line STREQUAL "")
    # the introduction above the first entry, and blank lines
  elseif(line MATCHES "^- (.*)$")
    string(APPEND debian_changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  (.*)$")
    string(APPEND debian_changelog "    ${CMAKE_MATCH_1}\n")
  else()
    message(FATAL_ERROR "CHANGELOG.md: not an item nor its continuation: \"${line}\"")
  endif()
endwhile()
if(entry_version STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md: no entry \"## ${PROJECT_VERSION} (YYYY-MM-DD)\"")
endif()
string(APPEND debian_changelog "${entry_trailer}")
# Written again only when it changed, so that the build compresses it only then.
file(WRITE ${scatrix_doc}/changelog.new "${debian_changelog}")
file(COPY_FILE ${scatrix_doc}/changelog.new ${scatrix_doc}/changelog ONLY_IF_DIFFERENT)
scatrix_format_day(${SCATRIX_RELEASE_DATE} "+%B %Y" SCATRIX_RELEASE_MONTH)

configure_file(${PROJECT_SOURCE_DIR}/data/desktop/org.scatrix.Scatrix.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/org.scatrix.Scatrix.metainfo.xml @ONLY)

# The copyright file (machine-readable): the holders and the licence text of LICENSE, and for
# the data file those of xraylib as data/README.md quotes them.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(Permission .*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line followed by the licence text")
endif()
set(SCATRIX_COPYRIGHT "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" licence "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " SCATRIX_LICENSE_TEXT " ${licence}")
file(READ ${PROJECT_SOURCE_DIR}/data/README.md data_notes)
if(NOT data_notes MATCHES "\n```\nCopyright: ([^\n]+)\nLicense: BSD-3\n((  [^\n]*\n)+)```\n")
  message(FATAL_ERROR
    "data/README.md: no quoted \"Copyright: ...\" and \"License: BSD-3\" of xraylib")
endif()
set(SCATRIX_DATA_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" licence)
set(SCATRIX_DATA_LICENSE_TEXT "  ${licence}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${scatrix_doc}/copyright @ONLY)

# The man pages carry the version and the release month; they and the changelog are installed
# compressed, as Debian's policy asks (gzip -9n: the same bytes on every build).
set(scatrix_compressed ${scatrix_doc}/changelog.gz)
add_custom_command(OUTPUT ${scatrix_doc}/changelog.gz
  COMMAND gzip -9nkf changelog
  WORKING_DIRECTORY ${scatrix_doc}
  DEPENDS ${scatrix_doc}/changelog)
foreach(page scatrix scatrix-batch)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${scatrix_doc}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${scatrix_doc}/man/${page}.1.gz
    COMMAND gzip -9nkf ${page}.1
    WORKING_DIRECTORY ${scatrix_doc}/man
    DEPENDS ${scatrix_doc}/man/${page}.1)
  list(APPEND scatrix_compressed ${scatrix_doc}/man/${page}.1.gz)
endforeach()
add_custom_target(scatrix_compressed_docs ALL DEPENDS ${scatrix_compressed})

install(TARGETS scatrix-batch RUNTIME DESTINATION bin)
install(FILES data/material.dat DESTINATION share/scatrix)
install(FILES ${scatrix_doc}/man/scatrix.1.gz ${scatrix_doc}/man/scatrix-batch.1.gz
  DESTINATION share/man/man1)
install(FILES README.md docs/teachers.md ${scatrix_doc}/copyright ${scatrix_doc}/changelog.gz
  DESTINATION share/doc/scatrix)
if(SCATRIX_BUILD_QT)
  install(FILES ${PROJECT_BINARY_DIR}/org.scatrix.Scatrix.metainfo.xml DESTINATION share/metainfo)
endif()

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME scatrix)
set(CPACK_PACKAGE_VENDOR "Scatrix")
set(CPACK_PACKAGE_CONTACT "${SCATRIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SCATRIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching simulator of diagnostic X-ray scattering")
# The extended description: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
"Scatrix builds the spectrum of an X-ray tube and follows its photons one by one
through a water phantom: photoelectric absorption, coherent and incoherent
scattering and the primary photons that pass straight through, drawn in a plan
and a side view with the spectrum of the photons. The window speaks Japanese or
English; scatrix-batch runs the same simulation without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_STRIP_FILES ON)
# The platform plugin and the fonts the window is laid out with are named here; the libraries
# are added by package_depends.cmake from dpkg-shlibdeps. CPack's own dpkg-shlibdeps run stays
# off: it would also add ldconfig calls to the maintainer scripts for the picture module, which
# is private (lib/scatrix, loaded by its path) and needs no entry in the linker's cache.
# Nothing of the build or test tool chain.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_depends.cmake)
set(CPACK_SCATRIX_ELF_FILES bin/scatrix-batch)
if(SCATRIX_BUILD_QT)
  list(APPEND CPACK_SCATRIX_ELF_FILES bin/scatrix lib/scatrix/libscatrix_picture.so)
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-motoya-l-maruberi, fonts-ipafont-gothic, fonts-liberation, fonts-texgyre, fontconfig")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_GENERATOR DEB)
include(CPack)
