# Run by CPack after it has installed the package's files into its staging folder: adds the
# shared libraries that the programs and the picture module (CPACK_SCATRIX_ELF_FILES, relative
# to the installation prefix) need, as dpkg-shlibdeps finds them, to the package's Depends.
set(elf_files "")
foreach(file IN LISTS CPACK_SCATRIX_ELF_FILES)
  list(APPEND elf_files ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${file})
endforeach()
# dpkg-shlibdeps wants a debian/control in its working folder, outside the package's files.
set(work ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
file(MAKE_DIRECTORY ${work}/debian)
file(TOUCH ${work}/debian/control)
execute_process(COMMAND dpkg-shlibdeps -O ${elf_files}
  WORKING_DIRECTORY ${work}
  OUTPUT_VARIABLE shlibs ERROR_VARIABLE warnings RESULT_VARIABLE status
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT shlibs MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps on ${elf_files}: ${status}\n${shlibs}\n${warnings}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
