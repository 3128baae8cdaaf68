# The assets as the web build packs them (tools/web_assets.py): the game reads the packed
# folder as it reads the source one (--validate passes on it), the JSON has no comment left,
# and a file with a key twice in one object fails the packing, naming the file.
#   cmake -DGAME=... -DPYTHON=... -DSOURCE=... -DSTORE=... -P web_assets.cmake
file(REMOVE_RECURSE "${STORE}")
file(MAKE_DIRECTORY "${STORE}")
set(tool "${SOURCE}/tools/web_assets.py")
execute_process(COMMAND "${PYTHON}" "${tool}" "${SOURCE}/assets" "${STORE}/pack"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packing the shipped assets failed: ${err}")
endif()
execute_process(COMMAND "${GAME}" --validate --assets "${STORE}/pack"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game refuses the packed assets: ${out}${err}")
endif()
file(GLOB_RECURSE packed "${STORE}/pack/*.json")
foreach(f ${packed})
  file(READ "${f}" text)
  string(FIND "${text}" "\"//\"" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${f} keeps a comment")
  endif()
endforeach()

file(MAKE_DIRECTORY "${STORE}/twice/clips")
file(WRITE "${STORE}/twice/clips/main.json" "{\"format\": 1, \"symbols\": {\"A\": {}, \"A\": {}}}")
execute_process(COMMAND "${PYTHON}" "${tool}" "${STORE}/twice" "${STORE}/twice-pack"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
file(REMOVE_RECURSE "${STORE}")
if(rc EQUAL 0)
  message(FATAL_ERROR "a key twice in one object was packed")
endif()
string(FIND "${err}" "twice/clips/main.json: the key \"A\" twice in one object" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the packing's error does not name the file and the key: ${err}")
endif()
message(STATUS "the packed assets read as the source ones")
