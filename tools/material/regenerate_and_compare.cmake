# Runs the generator into the build tree and compares its output byte for byte with the
# delivered data/material.dat.
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE generator_result)
if(NOT generator_result EQUAL 0)
  message(FATAL_ERROR "scatrix-material failed: ${generator_result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${REFERENCE}
  RESULT_VARIABLE compare_result)
if(NOT compare_result EQUAL 0)
  message(FATAL_ERROR "${OUTPUT} differs from ${REFERENCE}; regenerate it with: ${GENERATOR} ${REFERENCE}")
endif()
