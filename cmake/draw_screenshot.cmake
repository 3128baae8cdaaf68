# cmake -DGAME=... -DASSETS=... -DSCRIPT=... -DOUT_DIR=... -P draw_screenshot.cmake
# Plays the driver script in OUT_DIR with fresh stores (its screenshot lands there); on any
# failed command the build stops with the driver's answers.
file(REMOVE_RECURSE ${OUT_DIR}/stores)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                        ${GAME} --headless --assets ${ASSETS} --store-dir ${OUT_DIR}/stores --script ${SCRIPT}
                WORKING_DIRECTORY ${OUT_DIR}
                OUTPUT_VARIABLE answers ERROR_VARIABLE errors RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${OUT_DIR}/stores)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the driver failed on ${SCRIPT} (exit ${rc}):\n${answers}${errors}")
endif()
