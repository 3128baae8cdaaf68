# Replays a finger-only play-through (taps and drags at screen points, as a new player made
# it from the pictures alone) and checks that it still reaches the level-complete page: an art
# change that hides or moves a step out of reach fails here.
#   cmake -DGAME=... -DSCRIPT=... -DSTORE=... -P replay_walk.cmake
file(REMOVE_RECURSE "${STORE}")
execute_process(COMMAND "${GAME}" --headless --store-dir "${STORE}" --script "${SCRIPT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${STORE}")
if(NOT rc EQUAL 0)
  string(REGEX MATCH "[^\n]*\"ok\":false[^\n]*" first "${out}")
  message(FATAL_ERROR "${SCRIPT}: the driver exited ${rc}; first failed command: ${first}\n${err}")
endif()
string(REGEX MATCH "[^\n]*\n?$" last "${out}")
if(NOT last MATCHES "\"LevelCompletbg\":true")
  message(FATAL_ERROR "${SCRIPT}: the play-through no longer reaches the level-complete page")
endif()
