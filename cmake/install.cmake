# Installing the game like any desktop game, and its Debian package.
#
# The installed binary finds its assets at ../share/escape-room/assets, so the binary goes to a
# folder beside share/ of the same prefix, whatever GNUInstallDirs would say: games/ for a
# system-wide install (prefix /usr or /usr/local, so the Debian package), where Debian keeps
# games and puts them on every user's PATH; bin/ for any other prefix, as ~/.local, whose
# games/ is on nobody's PATH.

# Binaries inside this build tree may fall back on the source assets (app/session.h); the
# marker tells them they are inside it and names the folder, read at run time, so that no
# binary carries the path. An installed or copied binary finds no marker above it.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/escape-room-build-tree.txt"
     CONTENT "# Binaries below this folder read their assets from the folder on the next line.\n${CMAKE_SOURCE_DIR}/assets\n")

# The version lives in project(); the changelog's newest entry must be of it.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog er_changelog_top LIMIT_COUNT 1)
if(NOT er_changelog_top MATCHES "^escape-room \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its newest entry must be of version ${PROJECT_VERSION} "
                      "(project() in CMakeLists.txt), not \"${er_changelog_top}\"")
endif()

# lintian's overrides, each with its reason, only where Debian's tools look for them.
string(CONFIGURE [[
  if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/*$")
    set(ER_INSTALL_BINDIR games)
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/lintian/overrides" TYPE FILE
         RENAME escape-room FILES "@CMAKE_SOURCE_DIR@/packaging/lintian-overrides")
  else()
    set(ER_INSTALL_BINDIR bin)
  endif()
]] er_bindir @ONLY)
install(CODE "${er_bindir}")
install(TARGETS escape-room RUNTIME DESTINATION "\${ER_INSTALL_BINDIR}")
# A stripped install (the package's) also drops the compiler's notes, which nothing reads.
string(CONFIGURE [[
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND "@CMAKE_OBJCOPY@" --remove-section=.comment --remove-section=.note
                            "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ER_INSTALL_BINDIR}/escape-room"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
]] er_strip_notes @ONLY)
install(CODE "${er_strip_notes}")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/escape-room/assets)
install(FILES ${ER_DESKTOP_ENTRY} DESTINATION share/applications)
# The catalogues (cmake/languages.cmake), beside the assets, where the installed game looks.
install(DIRECTORY ${ER_LANG_DIR}/ DESTINATION share/escape-room/lang)

# The icon, drawn by the game's own renderer from its art at each hicolor size.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ER_ICON_SIZES 16 22 24 32 48 64 128 256)
set(er_icons)
foreach(size IN LISTS ER_ICON_SIZES)
  list(APPEND er_icons ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/escape-room.png)
endforeach()
file(GLOB er_icon_art CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/clips/*.json)
# Under the sanitizers the binary still draws it, but fontconfig's cache, left at exit, would
# fail the build step: leaks are for the tests to find, not for drawing the icon.
add_custom_command(
  OUTPUT ${er_icons}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:Python3::Interpreter> ${CMAKE_SOURCE_DIR}/tools/make_icon.py --bin $<TARGET_FILE:escape-room>
          --assets ${CMAKE_SOURCE_DIR}/assets --out-dir ${CMAKE_BINARY_DIR}/icons ${ER_ICON_SIZES}
  DEPENDS escape-room ${CMAKE_SOURCE_DIR}/tools/make_icon.py ${er_icon_art}
  COMMENT "Drawing the launcher icon"
  VERBATIM)
add_custom_target(escape-room-icon ALL DEPENDS ${er_icons})
# The tests look at what is installed.
add_dependencies(er_tests escape-room-icon)
target_compile_definitions(er_tests PRIVATE ER_ICON_DIR="${CMAKE_BINARY_DIR}/icons/hicolor")
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons)

# The game's own pages (cmake/walkthrough.cmake): the walkthroughs and the privacy statement,
# beside the assets, where the installed game looks for them (share/escape-room/pages).
install(DIRECTORY ${ER_PAGES_DIR}/ DESTINATION share/escape-room/pages)

# What software centres list (AppStream): the metainfo file and the screenshot they show, drawn
# at build time by the game's driver from a new game (packaging/screenshot.txt). A metainfo file
# names a screenshot only by a web address, and the project has none: whoever publishes
# build/metainfo/escape-room-screenshot.png names where with -DER_SCREENSHOT_URL=https://...;
# without it the metainfo lists no screenshot rather than an address that serves nothing. The
# ID is the reverse of escape-room.invalid, the reserved name the maintainer address also uses:
# the project owns no domain to name itself by.
set(ER_APPSTREAM_ID invalid.escape_room.game)
set(ER_SCREENSHOT_URL "" CACHE STRING
    "https address where build/metainfo/escape-room-screenshot.png is published (the metainfo's screenshot)")
set(er_metainfo_dir ${CMAKE_BINARY_DIR}/metainfo)
file(MAKE_DIRECTORY ${er_metainfo_dir})
add_custom_command(
  OUTPUT ${er_metainfo_dir}/escape-room-screenshot.png
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:escape-room> -DASSETS=${CMAKE_SOURCE_DIR}/assets
          -DSCRIPT=${CMAKE_SOURCE_DIR}/packaging/screenshot.txt -DOUT_DIR=${er_metainfo_dir}
          -P ${CMAKE_SOURCE_DIR}/cmake/draw_screenshot.cmake
  DEPENDS escape-room ${CMAKE_SOURCE_DIR}/packaging/screenshot.txt
          ${CMAKE_SOURCE_DIR}/cmake/draw_screenshot.cmake ${er_icon_art}
  COMMENT "Drawing the screenshot for software centres"
  VERBATIM)
add_custom_target(escape-room-screenshot ALL DEPENDS ${er_metainfo_dir}/escape-room-screenshot.png)
# The metainfo as shipped, and (for its test only) with a screenshot at an address that serves
# nothing, so that the publisher's form passes the validator too.
function(er_metainfo out url)
  set(ER_METAINFO_SCREENSHOTS "")
  if(url)
    if(NOT url MATCHES "^https://[^ <>\"]+$")
      message(FATAL_ERROR "ER_SCREENSHOT_URL must be an https address, not \"${url}\"")
    endif()
    string(REPLACE "&" "&amp;" url "${url}")
    string(CONCAT ER_METAINFO_SCREENSHOTS
           "  <screenshots>\n"
           "    <screenshot type=\"default\">\n"
           "      <caption>Room 1 as a new game begins</caption>\n"
           "      <image type=\"source\" width=\"1600\" height=\"960\">${url}</image>\n"
           "    </screenshot>\n"
           "  </screenshots>\n")
  endif()
  # Its words translated as AppStream takes them (msgfmt --xml, gettext's rules for metainfo).
  configure_file(${CMAKE_SOURCE_DIR}/packaging/escape-room.metainfo.xml.in ${out}.in @ONLY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${ER_MSGFMT} --xml --template=${out}.in -d ${CMAKE_SOURCE_DIR}/po -o ${out}
    DEPENDS ${out}.in ${er_po_files}
    COMMENT "Translating the metainfo"
    VERBATIM)
  get_filename_component(name ${out} NAME)
  string(MD5 id ${out})
  add_custom_target(escape-room-metainfo-${id} ALL DEPENDS ${out})
endfunction()
set(er_metainfo ${er_metainfo_dir}/${ER_APPSTREAM_ID}.metainfo.xml)
er_metainfo(${er_metainfo} "${ER_SCREENSHOT_URL}")
er_metainfo(${er_metainfo_dir}/published/${ER_APPSTREAM_ID}.metainfo.xml
            https://example.org/escape-room/escape-room-screenshot.png)
install(FILES ${er_metainfo} DESTINATION share/metainfo)
find_program(ER_APPSTREAMCLI appstreamcli)
if(ER_APPSTREAMCLI)
  # Offline: the validator would fetch the screenshot, which the example address never serves.
  # --strict fails on anything above a pedantic hint but the one note accepted above:
  # cid-maybe-not-rdns, for the .invalid name the validator does not know as a domain.
  foreach(form shipped published)
    set(file ${er_metainfo})
    if(form STREQUAL published)
      set(file ${er_metainfo_dir}/published/${ER_APPSTREAM_ID}.metainfo.xml)
    endif()
    add_test(NAME metainfo_valid_${form}
             COMMAND ${ER_APPSTREAMCLI} validate --no-net --strict --pedantic --explain
                     --override=cid-maybe-not-rdns=pedantic ${file})
  endforeach()
endif()

# The man page and the changelog, compressed as Debian keeps them (no timestamp, so the package
# is reproducible), and the licences of what the package carries.
find_program(ER_GZIP gzip REQUIRED)
set(er_gzipped)
foreach(doc escape-room.6 changelog)
  set(out ${CMAKE_BINARY_DIR}/${doc}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${ER_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/${doc} > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc}
    VERBATIM)
  list(APPEND er_gzipped ${out})
endforeach()
add_custom_target(escape-room-docs ALL DEPENDS ${er_gzipped})
install(FILES ${CMAKE_BINARY_DIR}/escape-room.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION share/doc/escape-room)

# The launcher entry must pass the desktop's own checker without even a hint.
find_program(ER_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(ER_DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_valid COMMAND ${ER_DESKTOP_FILE_VALIDATE} ${ER_DESKTOP_ENTRY})
  set_tests_properties(desktop_entry_valid PROPERTIES FAIL_REGULAR_EXPRESSION ": (error|warning|hint): ")
endif()

# The Debian package: (cd build && cpack), see the README, "Debian package".
set(ER_PACKAGE_MAINTAINER "Escape Room developers <lead@escape-room.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME escape-room)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ER_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point-and-click room-escape game")
# Below the summary line; CPack indents it and marks the blank line as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION "Three rooms to get out of: look around, pick things up, combine them and
work out the locks until the door opens. The level in play is saved when the
window closes and can be resumed later.

The game draws its own vector art in a resizable window, and runs silently
when there is no audio device.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Libraries from what the binary links (dpkg-shlibdeps); the font its texts name, by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# --speak reads aloud through it, loaded at run time; the game runs without it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "speech-dispatcher")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Reproducible: folders made with the same rights whatever the umask, and every file dated at
# the last commit (cmake/cpack_project.cmake.in).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
find_package(Git QUIET)
configure_file(${CMAKE_SOURCE_DIR}/cmake/cpack_project.cmake.in ${CMAKE_BINARY_DIR}/cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_project.cmake)
include(CPack)
