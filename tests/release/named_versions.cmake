# The release files named in the repository's Markdown documents (scatrix_<version>_<arch>.deb,
# scatrix-web-<version>.zip) carry the project's version; README.md names the package.
#   cmake -DROOT=<source dir> -DVERSION=<version> -P named_versions.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND git -C ${ROOT} ls-files -- *.md OUTPUT_VARIABLE documents
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" documents "${documents}")
set(wrong "")
foreach(document IN LISTS documents)
  file(READ ${ROOT}/${document} text)
  string(REGEX MATCHALL "scatrix_[0-9][0-9.]*_[a-z0-9]+\\.deb|scatrix-web-[0-9][0-9.]*\\.zip"
         names "${text}")
  foreach(name IN LISTS names)
    if(NOT name MATCHES "^scatrix(_|-web-)${VERSION}(_[a-z0-9]+\\.deb|\\.zip)$")
      string(APPEND wrong "\n  ${document}: ${name}")
    endif()
  endforeach()
  if(document STREQUAL "README.md" AND NOT names MATCHES "scatrix_${VERSION}_")
    string(APPEND wrong "\n  README.md names no scatrix_${VERSION}_<arch>.deb")
  endif()
endforeach()
if(NOT wrong STREQUAL "")
  message(FATAL_ERROR "release files named with another version than ${VERSION}:${wrong}")
endif()
