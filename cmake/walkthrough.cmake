# The game's own pages, in each of its languages: a walkthrough page per room made from its step
# list, each step's picture drawn from a replay of the step list through the headless driver,
# and the privacy statement (docs/walkthrough.md). The build makes them in build/pages, where a binary of this build tree
# finds them; install.cmake installs them beside the assets.
add_executable(escape-room-walkthrough tools/walkthrough.cpp)
target_link_libraries(escape-room-walkthrough PRIVATE er_app)

# The pictures are stored as lossless WebP, made and checked by Debian's webp package.
find_program(ER_CWEBP cwebp)
find_program(ER_WEBPINFO webpinfo)
if(NOT ER_CWEBP OR NOT ER_WEBPINFO)
  message(FATAL_ERROR "cwebp and webpinfo make and check the walkthroughs' pictures: "
                      "apt-get install webp (tools/install-deps.sh installs it)")
endif()
file(GLOB er_step_lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/walkthrough/*.json)
file(GLOB er_page_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pages/*)
# The pictures show the rooms: any change to the art or the settings draws them again.
file(GLOB er_page_art CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/clips/*.json)
set(ER_PAGES_DIR ${CMAKE_BINARY_DIR}/pages)
set(er_pages_stamp ${CMAKE_BINARY_DIR}/pages.stamp)
# Under the sanitizers the replay still runs, but fontconfig's cache, left at exit, would fail
# the build step: leaks are for the tests to find.
add_custom_command(
  OUTPUT ${er_pages_stamp}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${ER_PYTHON}
          ${CMAKE_SOURCE_DIR}/tools/make_walkthrough.py --tool $<TARGET_FILE:escape-room-walkthrough>
          --assets ${CMAKE_SOURCE_DIR}/assets --out ${ER_PAGES_DIR}
          --cwebp ${ER_CWEBP} --webpinfo ${ER_WEBPINFO}
  COMMAND ${CMAKE_COMMAND} -E touch ${er_pages_stamp}
  DEPENDS escape-room-walkthrough escape-room-languages ${CMAKE_SOURCE_DIR}/tools/make_walkthrough.py
          ${CMAKE_SOURCE_DIR}/tools/i18n.py ${er_po_files} ${er_step_lists}
          ${er_page_sources} ${er_page_art} ${CMAKE_SOURCE_DIR}/assets/settings.json
  COMMENT "Replaying the walkthroughs and making the game's pages"
  VERBATIM)
add_custom_target(escape-room-pages ALL DEPENDS ${er_pages_stamp})

# Every page parses, links only to files that are there, has its description and icon, and
# every step has its title and its picture (a WebP of the right size, loaded when shown, with
# words for what it shows).
add_test(NAME walkthrough_pages
         COMMAND ${ER_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_walkthrough.py
                 --check ${ER_PAGES_DIR} --assets ${CMAKE_SOURCE_DIR}/assets --webpinfo ${ER_WEBPINFO})

# The tests open these pages (and copy them into an installed layout): made before the tests.
add_dependencies(er_tests escape-room-pages)
target_compile_definitions(er_tests PRIVATE ER_PAGES_DIR="${ER_PAGES_DIR}")
