# Runs scripts/lessons.py in its quick mode into SCRATCH with the batch runner BATCH, then checks
# both ways that the guides in docs/ show the files it writes: every docs/lessons/ file a guide
# names is written, and every file written is named by a guide.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${PYTHON} ${ROOT}/scripts/lessons.py ${BATCH} --quick --out ${SCRATCH}
                RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lessons.py --quick ended with ${status}:\n${errors}")
endif()

file(GLOB guides ${ROOT}/docs/*.md)
set(named)
foreach(guide IN LISTS guides)
  file(READ ${guide} text)
  string(REGEX MATCHALL "lessons/[a-z-]+\\.(png|csv)" found "${text}")
  list(APPEND named ${found})
endforeach()
list(TRANSFORM named REPLACE "^lessons/" "")
list(REMOVE_DUPLICATES named)

file(GLOB written RELATIVE ${SCRATCH} ${SCRATCH}/*)
set(missing ${named})
list(REMOVE_ITEM missing ${written})
set(unshown ${written})
list(REMOVE_ITEM unshown ${named})
if(missing OR unshown)
  message(FATAL_ERROR "named by docs/*.md but not written: ${missing}\n"
                      "written but named by no guide: ${unshown}")
endif()
list(LENGTH written count)
message(STATUS "${count} files written, each named by a guide")
