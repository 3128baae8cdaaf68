#!/bin/sh
# Installs the Debian packages the game is built with (as root, or through sudo). python3 draws
# the launcher icon at build time; webp makes and checks the walkthroughs' pictures (WebP);
# gettext and python3-polib make the catalogues of its languages. xvfb and xauth are for CI only:
# it opens the window on a virtual display; desktop-file-utils and appstream check the launcher
# entry and the metainfo;
# dpkg-dev, fakeroot and file are what CPack needs to build the Debian package, lintian checks it,
# and git dates its files at the last commit.
set -e
PACKAGES="cmake g++ make pkg-config libcairo2-dev nlohmann-json3-dev libboost-json1.81-dev libcli11-dev \
libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libsdl2-dev \
python3 python3-polib gettext webp xvfb xauth desktop-file-utils dpkg-dev fakeroot file lintian appstream git"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $PACKAGES >/dev/null
