# Installing the game like any desktop game, and its Debian package.
#
# The installed binary finds its assets at ../share/escape-room/assets, so the binary goes to
# bin/ and the assets to share/ of the same prefix, whatever GNUInstallDirs would say.

# Binaries inside this build tree may fall back on the source assets (app/session.h); the
# marker tells them they are inside it. An installed or copied binary finds no marker above it.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/escape-room-build-tree.txt"
     CONTENT "Binaries below this folder read their assets from ${CMAKE_SOURCE_DIR}/assets.\n")

install(TARGETS escape-room RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/escape-room/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/escape-room.desktop DESTINATION share/applications)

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
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons)

# The game's own pages (cmake/walkthrough.cmake): the walkthroughs and the privacy statement,
# beside the assets, where the installed game looks for them (share/escape-room/pages).
install(DIRECTORY ${ER_PAGES_DIR}/ DESTINATION share/escape-room/pages)

# The man page, compressed as Debian keeps them (no timestamp, so the package is reproducible).
find_program(ER_GZIP gzip REQUIRED)
set(er_man ${CMAKE_BINARY_DIR}/escape-room.6.gz)
add_custom_command(
  OUTPUT ${er_man}
  COMMAND ${ER_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/escape-room.6 > ${er_man}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/escape-room.6
  VERBATIM)
add_custom_target(escape-room-man ALL DEPENDS ${er_man})
install(FILES ${er_man} DESTINATION share/man/man6)

# The launcher entry must pass the desktop's own checker without even a hint.
find_program(ER_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(ER_DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_valid
           COMMAND ${ER_DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/packaging/escape-room.desktop)
  set_tests_properties(desktop_entry_valid PROPERTIES FAIL_REGULAR_EXPRESSION ": (error|warning|hint): ")
endif()

# The Debian package: (cd build && cpack), see the README, "Debian package".
set(ER_PACKAGE_MAINTAINER "Escape Room developers <lead@escape-room.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME escape-room)
if(PROJECT_VERSION)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
else()
  set(CPACK_PACKAGE_VERSION 0.1.0)
endif()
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
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
