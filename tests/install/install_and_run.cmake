# Installs the build into a fresh prefix (or unpacks its Debian package there) and runs both
# installed programs from an empty working directory: each must find its data, its picture
# module and its translations from where it is installed. The package must also pass lintian
# without an error or a warning, and carry the Maintainer it was configured with.
#   cmake -DBUILD=<build dir> -DSCRATCH=<dir>
#         [-DDEB=1 -DVERSION=<version> -DMAINTAINER=<field> -DLINTIAN=<lintian>]
#         -P install_and_run.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/empty")
if(DEB)
  execute_process(COMMAND cpack -G DEB -B "${SCRATCH}/package" WORKING_DIRECTORY "${BUILD}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed: ${out}${err}")
  endif()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(deb "${SCRATCH}/package/scatrix_${VERSION}_${arch}.deb")
  execute_process(COMMAND dpkg-deb --field ${deb} Depends OUTPUT_VARIABLE depends)
  foreach(wanted libqt6widgets6 qt6-qpa-plugins fonts-motoya-l-maruberi fonts-liberation)
    if(NOT depends MATCHES "${wanted}")
      message(FATAL_ERROR "the package does not depend on ${wanted}: ${depends}")
    endif()
  endforeach()
  foreach(unwanted gtest benchmark xraylib clang xvfb)
    if(depends MATCHES "${unwanted}")
      message(FATAL_ERROR "the package depends on the test tool ${unwanted}: ${depends}")
    endif()
  endforeach()
  execute_process(COMMAND dpkg-deb --field ${deb} Maintainer OUTPUT_VARIABLE maintainer
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT maintainer STREQUAL MAINTAINER)
    message(FATAL_ERROR "the package's Maintainer is \"${maintainer}\", not \"${MAINTAINER}\"")
  endif()
  # --info: every tag found comes with lintian's explanation.
  execute_process(COMMAND ${LINTIAN} --fail-on error,warning --info ${deb}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian: status ${status}\n${out}${err}")
  endif()
  execute_process(COMMAND dpkg-deb -x ${deb} "${SCRATCH}/root" RESULT_VARIABLE status)
  set(prefix "${SCRATCH}/root/usr")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${SCRATCH}/prefix"
                  RESULT_VARIABLE status OUTPUT_QUIET)
  set(prefix "${SCRATCH}/prefix")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing failed")
endif()

foreach(file bin/scatrix bin/scatrix-batch lib/scatrix/libscatrix_picture.so
        share/scatrix/material.dat share/scatrix/translations/scatrix_en.qm
        share/applications/org.scatrix.Scatrix.desktop share/metainfo/org.scatrix.Scatrix.metainfo.xml
        share/icons/hicolor/scalable/apps/scatrix.svg share/icons/hicolor/48x48/apps/scatrix.png
        share/man/man1/scatrix.1.gz share/man/man1/scatrix-batch.1.gz
        share/doc/scatrix/copyright share/doc/scatrix/changelog.gz share/doc/scatrix/README.md
        share/doc/scatrix/teachers.md)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND "${prefix}/bin/scatrix-batch" --photons 20 --clock 10:00:00
                        --picture "${SCRATCH}/empty/picture.png"
                WORKING_DIRECTORY "${SCRATCH}/empty"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "\"TotalPhotons\":20" OR NOT EXISTS "${SCRATCH}/empty/picture.png")
  message(FATAL_ERROR "installed scatrix-batch: status ${status}\n${out}\n${err}")
endif()

# The window loads its data and then waits for the user: still running after a few seconds,
# with nothing on standard error, it found its data and its English.
execute_process(COMMAND "${prefix}/bin/scatrix" --lang en -platform offscreen
                WORKING_DIRECTORY "${SCRATCH}/empty" TIMEOUT 3
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "QStandardPaths: [^\n]*\n" "" err "${err}")
if(NOT status MATCHES "timeout" OR NOT err STREQUAL "")
  message(FATAL_ERROR "installed scatrix: ${status}\n${out}\n${err}")
endif()
