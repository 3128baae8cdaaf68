# The game's words in every language (docs/languages.md). The translators' PO files (po/) and
# the template the sources make are turned into one catalogue per language that the game reads
# (build/lang/<code>.json, beside the pseudo-language's and the list of languages), and into
# the launcher entry and the AppStream metainfo with their translations. tools/i18n.py needs
# Debian's python3-polib and gettext's xgettext and msgfmt.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The system's Python has Debian's polib even where another python3 comes first on the PATH.
set(ER_PYTHON "")
foreach(py ${Python3_EXECUTABLE} /usr/bin/python3)
  execute_process(COMMAND ${py} -c "import polib" RESULT_VARIABLE er_no_polib OUTPUT_QUIET ERROR_QUIET)
  if(er_no_polib EQUAL 0)
    set(ER_PYTHON ${py})
    break()
  endif()
endforeach()
if(NOT ER_PYTHON)
  message(FATAL_ERROR "no Python with polib, which makes the game's catalogues (apt-get install python3-polib)")
endif()
find_program(ER_XGETTEXT xgettext REQUIRED)
find_program(ER_MSGFMT msgfmt REQUIRED)

# Every source a message can come from: the template is made from them at build time.
file(GLOB er_po_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po ${CMAKE_SOURCE_DIR}/po/LINGUAS)
file(GLOB_RECURSE er_message_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/shell/*.cpp ${CMAKE_SOURCE_DIR}/lifecycle/*.cpp
     ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/rooms/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.cpp
     ${CMAKE_SOURCE_DIR}/assets/clips/*.json ${CMAKE_SOURCE_DIR}/assets/walkthrough/*.json
     ${CMAKE_SOURCE_DIR}/pages/*.html)
list(APPEND er_message_sources ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/tools/make_walkthrough.py
     ${CMAKE_SOURCE_DIR}/packaging/escape-room.desktop ${CMAKE_SOURCE_DIR}/packaging/escape-room.metainfo.xml.in)
set(ER_LANG_DIR ${CMAKE_BINARY_DIR}/lang)
add_custom_command(
  OUTPUT ${ER_LANG_DIR}/languages.json
  COMMAND ${ER_PYTHON} ${CMAKE_SOURCE_DIR}/tools/i18n.py catalogues --out ${ER_LANG_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/i18n.py ${er_po_files} ${er_message_sources}
  COMMENT "Making the catalogues of every language"
  VERBATIM)
add_custom_target(escape-room-languages ALL DEPENDS ${ER_LANG_DIR}/languages.json)

# The template in po/ is what the sources make, and every catalogue translates every message of
# it, keeps its blanks and tags, and passes msgfmt -c.
add_test(NAME catalogues_complete COMMAND ${ER_PYTHON} ${CMAKE_SOURCE_DIR}/tools/i18n.py check)
# A catalogue that lacks a message: the build says so, and shows the message in English.
add_test(NAME catalogue_lacking_a_message
         COMMAND ${ER_PYTHON} ${CMAKE_SOURCE_DIR}/tools/i18n.py catalogues --po ${CMAKE_SOURCE_DIR}/tests/fixtures/po
                 --out ${CMAKE_BINARY_DIR}/lacking-lang)
set_tests_properties(catalogue_lacking_a_message PROPERTIES
                     PASS_REGULAR_EXPRESSION "de.po: no translation of \"Play\"; shown in English")
# The assets as the web build packs them read as the source ones (tests/web_assets.cmake).
add_test(NAME web_assets_read_as_the_source
         COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:escape-room> -DPYTHON=${ER_PYTHON} -DSOURCE=${CMAKE_SOURCE_DIR}
                 -DSTORE=${CMAKE_BINARY_DIR}/web-assets -P ${CMAKE_SOURCE_DIR}/tests/web_assets.cmake)
# The window starts in its environment's language (tests/window_language.cmake).
add_test(NAME window_starts_in_the_environments_language
         COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:escape-room> -DCOMPARE=$<TARGET_FILE:png-compare>
                 -DSTORE=${CMAKE_BINARY_DIR}/window-language -P ${CMAKE_SOURCE_DIR}/tests/window_language.cmake)

# The launcher entry with its translations (gettext's own way: msgfmt --desktop).
set(ER_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/escape-room.desktop)
add_custom_command(
  OUTPUT ${ER_DESKTOP_ENTRY}
  COMMAND ${ER_MSGFMT} --desktop --template=${CMAKE_SOURCE_DIR}/packaging/escape-room.desktop
          -d ${CMAKE_SOURCE_DIR}/po -o ${ER_DESKTOP_ENTRY}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/escape-room.desktop ${er_po_files}
  COMMENT "Translating the launcher entry"
  VERBATIM)
add_custom_target(escape-room-desktop-entry ALL DEPENDS ${ER_DESKTOP_ENTRY})
