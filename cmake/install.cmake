# Installing the game like any desktop game, and its Debian package.
#
# The installed binary finds its assets at ../share/escape-room/assets, so the binary goes to
# bin/ and the assets to share/ of the same prefix, whatever GNUInstallDirs would say.

# Binaries inside this build tree may fall back on the source assets (app/session.h); the
# marker tells them they are inside it. An installed or copied binary finds no marker above it.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/escape-room-build-tree.txt"
     CONTENT "Binaries below this folder read their assets from ${CMAKE_SOURCE_DIR}/assets.\n")
