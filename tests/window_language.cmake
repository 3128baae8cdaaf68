# The window speaks its environment's language: started with LANG=es_ES.UTF-8 (and no other
# language variable) it draws the loader as the headless driver draws it in Spanish at the same
# moment, and not as it draws it in English.
#   cmake -DGAME=... -DCOMPARE=png-compare -DSTORE=... -P window_language.cmake
file(REMOVE_RECURSE "${STORE}")
file(MAKE_DIRECTORY "${STORE}")
execute_process(COMMAND env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=es_ES.UTF-8
                        SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        "${GAME}" --store-dir "${STORE}/window" --screenshot-after 1500 "${STORE}/window.png"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the window exited ${rc}: ${out}${err}")
endif()
string(REGEX MATCH "\"time\":([0-9.]+)" found "${out}")
set(time "${CMAKE_MATCH_1}")
if(NOT time)
  message(FATAL_ERROR "the window said no time: ${out}")
endif()
foreach(lang es en)
  file(WRITE "${STORE}/${lang}.txt" "wait ${time}\nscreenshot ${STORE}/${lang}.png\nquit\n")
  execute_process(COMMAND "${GAME}" --headless --lang ${lang} --store-dir "${STORE}/${lang}"
                          --script "${STORE}/${lang}.txt"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the driver in ${lang} exited ${rc}: ${err}")
  endif()
  execute_process(COMMAND "${COMPARE}" "${STORE}/window.png" "${STORE}/${lang}.png"
                  RESULT_VARIABLE same OUTPUT_VARIABLE said ERROR_VARIABLE said)
  set(same_${lang} ${same})
endforeach()
file(REMOVE_RECURSE "${STORE}")
if(NOT same_es EQUAL 0)
  message(FATAL_ERROR "under LANG=es_ES.UTF-8 the window does not draw what the driver draws in Spanish")
endif()
if(same_en EQUAL 0)
  message(FATAL_ERROR "under LANG=es_ES.UTF-8 the window draws what the driver draws in English")
endif()
message(STATUS "under LANG=es_ES.UTF-8 the window starts in Spanish")
