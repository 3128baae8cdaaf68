#!/bin/sh
# CI's last step: the web build in a real browser. Installs Debian's emscripten, chromium,
# fontTools (the web fonts are cut at build time), webp (its pictures are WebP), zopfli (the
# module and assets gzip-compressed smaller), polib and
# gettext (the catalogues of its languages) and the test's npm packages, builds the web version
# (web/build.sh, which draws its icons with the desktop build's build/escape-room, and fails when
# the first visit is over its budget) and runs the browser test against it.
set -e
cd "$(dirname "$0")"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if ! command -v em++ >/dev/null || ! command -v chromium >/dev/null || ! command -v cwebp >/dev/null || ! command -v zopfli >/dev/null || [ ! -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] ||
   ! /usr/bin/python3 -c 'import fontTools.subset, brotli, polib' 2>/dev/null || ! command -v xgettext >/dev/null; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends emscripten chromium webp zopfli fonts-dejavu-core python3-fonttools python3-brotli \
    python3-polib gettext >/dev/null
fi
npm ci --no-audit --no-fund --loglevel=error
../build.sh
node browser_test.mjs
