#!/usr/bin/env bash
# Builds the game for browsers into build-web/ (or $1): the core, the game and the web backend
# compiled with Debian's emscripten, the assets packed beside the module, the page, its web
# fonts, manifest, icons and service worker, and the game's own pages. No emscripten ports
# (they need downloads): the backend is the game's own bridge to the browser (web/bridge.js).
# The icons and the walkthroughs' pictures are drawn by the desktop build's headless driver
# (build/escape-room and build/escape-room-walkthrough, built here if missing; ER_DESKTOP_BIN
# and ER_WALKTHROUGH_BIN name others).
#
# Small on any server: the module and the packed assets are shipped gzip-compressed and
# unpacked by the page (DecompressionStream; the plain files stay beside them for a browser
# without it), the fonts are cut to the characters the game's texts use (tools/web_fonts.py,
# fontTools) as WOFF2. The fonts are cut for each language, and each language's catalogue
# (tools/i18n.py: polib and gettext) is a file of its own: a player's page fetches its own
# language's alone. The first visit (every file the service worker keeps for a player of one
# language) is printed for each language, as a plain server sends it and compressed, and the
# largest must stay within the budget below.
#
#   web/build.sh [OUT]        then: python3 -m http.server -d build-web 8000
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
out=${1:-build-web}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${JOBS:-4}
# Debian's emcc runs its JS optimizer with the system's Node, which finds the optimizer's
# modules only here.
export NODE_PATH=/usr/share/nodejs
command -v em++ >/dev/null || { echo "web/build.sh: em++ not found (apt-get install emscripten)" >&2; exit 1; }
font_dir=/usr/share/fonts/truetype/dejavu
[ -f /usr/include/boost/json/basic_parser.hpp ] || { echo "web/build.sh: Boost.JSON's headers not found (apt-get install libboost-json1.81-dev)" >&2; exit 1; }
[ -f "$font_dir/DejaVuSans.ttf" ] || { echo "web/build.sh: $font_dir/DejaVuSans.ttf not found (apt-get install fonts-dejavu-core)" >&2; exit 1; }
# fontTools and polib are Debian's (python3-fonttools, python3-brotli for WOFF2, python3-polib):
# the system's Python has them even where another python3 comes first on the PATH.
py=
for p in python3 /usr/bin/python3; do
  if command -v "$p" >/dev/null && "$p" -c 'import fontTools.subset, brotli, polib' 2>/dev/null; then py=$p; break; fi
done
[ -n "$py" ] || { echo "web/build.sh: no Python with fontTools, brotli and polib (apt-get install python3-fonttools python3-brotli python3-polib)" >&2; exit 1; }
command -v xgettext >/dev/null || { echo "web/build.sh: xgettext not found (apt-get install gettext)" >&2; exit 1; }
command -v zopfli >/dev/null || { echo "web/build.sh: zopfli not found (apt-get install zopfli)" >&2; exit 1; }
# The first visit's budget, in bytes: as a plain server sends it, and gzip-compressed.
budget_plain=${ER_WEB_BUDGET_PLAIN:-1200000}
budget_compressed=${ER_WEB_BUDGET_COMPRESSED:-600000}
# The walkthroughs' pictures and the app's screenshots are stored as WebP (Debian's webp).
for t in cwebp webpinfo; do
  command -v "$t" >/dev/null || { echo "web/build.sh: $t not found (apt-get install webp)" >&2; exit 1; }
done
font_licence=/usr/share/doc/fonts-dejavu-core/copyright
[ -f "$font_licence" ] || { echo "web/build.sh: $font_licence not found (the fonts' licence goes with them; apt-get install --reinstall fonts-dejavu-core)" >&2; exit 1; }

# Include roots, as the CMake build has them: the web backend sees only the core and itself;
# the header-only libraries come from Debian's /usr/include one folder at a time (the whole
# of /usr/include would bring the system's C headers in place of emscripten's).
inc=$out/include
rm -rf "$inc"
mkdir -p "$inc/backend" "$inc/game" "$inc/libs"
ln -s "$src/platform" "$inc/backend/platform"
ln -s "$src/web" "$inc/backend/web"
for d in platform engine rooms lifecycle shell headless app web; do ln -s "$src/$d" "$inc/game/$d"; done
ln -s /usr/include/nlohmann "$inc/libs/nlohmann"
ln -s /usr/include/boost "$inc/libs/boost"

# -Os: the module is the largest part of the first visit, and the page's turns take a few
# milliseconds whichever way it is built (the drawing is the browser's). -flto: the link drops
# what no path reaches across files (the module 13 % smaller compressed; -Oz saves 1 % more).
# -fwasm-exceptions: C++ exceptions as the browser's own wasm exceptions; emulated in
# JavaScript instead (-fexceptions), every call that may throw goes out through JavaScript and
# back, which cost a quarter of the start and made the module a fifth larger.
flags=(-std=c++20 -Os -flto -fwasm-exceptions -Wall -Wextra -Werror -isystem "$inc/libs")
obj=$out/obj
mkdir -p "$obj"
# Objects of other flags are stale, however new they are.
if [ "$(cat "$obj/flags" 2>/dev/null)" != "${flags[*]}" ]; then rm -f "$obj"/*.o "$obj"/*.o.d; fi
echo "${flags[*]}" >"$obj/flags"
# Each source with the include root of its side: the game's, or the backend's.
{
  for f in platform/*.cpp engine/*.cpp engine/*/*.cpp rooms/*.cpp rooms/*/*.cpp lifecycle/*.cpp shell/*.cpp headless/*.cpp \
           app/session.cpp app/language.cpp app/game.cpp app/advert_overlay.cpp app/stage_scale.cpp app/web_main.cpp; do
    echo "game $f"
  done
  for f in web/*.cpp; do echo "backend $f"; done
} >"$obj/sources.txt"
compile() {
  local root=$1 file=$2 o
  o=$obj/$(echo "$file" | tr / _).o
  # Up to date when newer than the source and every header it read last time.
  if [ -f "$o" ] && [ -f "$o.d" ] && [ -z "$(find $(sed -e 's/\\$//' -e 's/^[^:]*://' "$o.d") -newer "$o" 2>/dev/null | head -1)" ]; then
    return 0
  fi
  em++ "${flags[@]}" -I"$inc/$root" -MMD -MF "$o.d" -c "$src/$file" -o "$o"
}
export -f compile
export obj inc src
export flags_str="${flags[*]}"
# xargs cannot pass the array: each job rebuilds it from the exported string.
xargs -P"$jobs" -L1 bash -c 'flags=($flags_str); compile "$0" "$1"' <"$obj/sources.txt"

objs=()
while read -r _ f; do objs+=("$obj/$(echo "$f" | tr / _).o"); done <"$obj/sources.txt"
# The assets as the game reads them: the JSON without its comments and layout
# (tools/web_assets.py; 28 KB of the first visit, compressed).
"$py" "$src/tools/web_assets.py" "$src/assets" "$out/pack"
em++ "${objs[@]}" -o "$out/escape-room.js" -Os -flto -fwasm-exceptions \
  --pre-js "$src/web/bridge.js" \
  --preload-file "$out/pack@/assets" \
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 \
  -sEXPORTED_FUNCTIONS=_main,_er_pointer,_er_hover,_er_active,_er_online,_er_key,_er_focus_key,_er_pad,_er_motion,_er_pause,_er_turn,_er_time_ms,_er_cached_bytes,_er_dump,_er_language_fetched \
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString

# The module and the assets as the page fetches them: gzip-compressed by zopfli (any gzip
# reader unpacks it; 26 KB smaller than gzip -9, a few seconds longer), which writes no name
# and no time: the same bytes for the same build, so the service worker's version names the
# contents.
for f in escape-room.wasm escape-room.data; do zopfli -c "$out/$f" >"$out/$f.gz"; done

# The page and what it loads: each language's catalogue and its cut of the fonts, named in the
# page.
rm -rf "$out/fonts" "$out/lang" "$out/DejaVuSans.ttf" "$out/DejaVuSans-Bold.ttf"
"$py" "$src/tools/i18n.py" catalogues --out "$out/lang" >/dev/null
fonts_json=$("$py" "$src/tools/web_fonts.py" --clips "$src/assets/clips" --fonts "$font_dir" --out "$out/fonts" \
             --page "$src/web/index.html" --catalogues "$out/lang") || exit 1
# What the page knows of the languages replaces the marker's whole line: the list a player
# chooses from, every catalogue (the pseudo-language's too, for ?lang=pseudo), and the faces
# each language's fonts/<code>/ holds.
languages=$(echo "$fonts_json" | "$py" -c '
import json, os, sys
out = sys.argv[1]
faces = {}
for line in sys.stdin:
    f = json.loads(line)
    faces.setdefault(f["lang"], []).append([f["family"], f["weight"], f["file"].split("/")[-1][:-len(".woff2")]])
if any(v != faces["en"] for v in faces.values()):
    sys.exit("web/build.sh: the languages are drawn in different faces: " + json.dumps(faces))
codes = sorted(n[:-len(".json")] for n in os.listdir(os.path.join(out, "lang")) if n.endswith(".json") and n != "languages.json")
listed = json.load(open(os.path.join(out, "lang", "languages.json"), encoding="utf-8"))["languages"]
print(json.dumps({"list": listed, "catalogues": ["en"] + codes, "faces": faces["en"]}, ensure_ascii=False,
                 separators=(",", ":")))' "$out")
# The page's own comments are for its readers here, not for every player's first visit.
LANGUAGES="  var languages = $languages;" awk '/@LANGUAGES@/ { print ENVIRON["LANGUAGES"]; next }
  /^[ \t]*\/\/|^[ \t]*\/\*.*\*\/[ \t]*$/ { next } { print }' "$src/web/index.html" >"$out/index.html"
lang_codes=($(echo "$languages" | "$py" -c 'import json, sys; print(" ".join(json.load(sys.stdin)["catalogues"]))'))
# The installed app's manifest: English's beside the page, each other language's beside its
# catalogue (lang/<code>.webmanifest), which the page names as its own.
cp "$src/web/manifest.webmanifest" "$out/"
"$py" "$src/tools/i18n.py" manifests --out "$out/lang"
# The fonts go with their licence (as Debian ships it), the game with its own.
cp "$font_licence" "$out/DejaVu-LICENSE.txt"
cp "$src/LICENSE" "$out/LICENSE.txt"
mkdir -p "$out/icons" "$out/screenshots"
# What the installer shows (the manifest's): the icons, a maskable one for launchers that cut
# icons to their own shape, and screenshots (web/screenshots.txt). The page itself shows the
# 192 px icon only.
installer=(icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png
           screenshots/screenshot-1.webp screenshots/screenshot-2.webp screenshots/screenshot-3.webp)
for f in "${installer[@]}"; do
  if [ ! -f "$out/$f" ] || [ -n "$(find "$src/assets/clips" "$src/tools/make_icon.py" "$src/web/screenshots.txt" -newer "$out/$f" | head -1)" ]; then
    need_art=1
  fi
done
if [ "${need_art:-0}" = 1 ]; then
  # Drawn from the game's art by the desktop build's headless driver, as the launcher icon is.
  bin=${ER_DESKTOP_BIN:-$src/build/escape-room}
  if [ ! -x "$bin" ] && [ -z "${ER_DESKTOP_BIN:-}" ]; then
    cmake -S "$src" -B "$src/build" >/dev/null
    cmake --build "$src/build" --target escape-room -j"$jobs" >/dev/null
  fi
  [ -x "$bin" ] || { echo "web/build.sh: the icons are drawn by $bin, which is missing" >&2; exit 1; }
  tmp=$(mktemp -d)
  python3 "$src/tools/make_icon.py" --bin "$bin" --assets "$src/assets" --out-dir "$tmp" 192 512 >/dev/null
  python3 "$src/tools/make_icon.py" --bin "$bin" --assets "$src/assets" --out-dir "$tmp" --maskable 512 >/dev/null
  for size in 192 512; do cp "$tmp/hicolor/${size}x$size/apps/escape-room.png" "$out/icons/icon-$size.png"; done
  cp "$tmp/maskable/512x512.png" "$out/icons/icon-maskable-512.png"
  (cd "$tmp" && "$bin" --headless --assets "$src/assets" --store-dir "$tmp/stores" --script "$src/web/screenshots.txt") >"$tmp/answers"
  if grep -q '"ok":false' "$tmp/answers"; then
    echo "web/build.sh: the screenshots failed:" >&2; cat "$tmp/answers" >&2; exit 1
  fi
  for n in 1 2 3; do
    cwebp -quiet -lossless -z 6 -metadata none "$tmp/screenshot-$n.png" -o "$out/screenshots/screenshot-$n.webp"
  done
  rm -rf "$tmp"
fi
# The game's own pages (walkthroughs, privacy statement) under pages/, as the desktop build
# makes them: the step lists replayed by the desktop build's escape-room-walkthrough (built here
# if missing; ER_WALKTHROUGH_BIN names another), which draws each step's picture.
walk_bin=${ER_WALKTHROUGH_BIN:-$src/build/escape-room-walkthrough}
if [ ! -x "$walk_bin" ] && [ -z "${ER_WALKTHROUGH_BIN:-}" ]; then
  cmake -S "$src" -B "$src/build" >/dev/null
  cmake --build "$src/build" --target escape-room-walkthrough -j"$jobs" >/dev/null
fi
[ -x "$walk_bin" ] || { echo "web/build.sh: the walkthrough pages are made by $walk_bin, which is missing" >&2; exit 1; }
"$py" "$src/tools/make_walkthrough.py" --tool "$walk_bin" --assets "$src/assets" --out "$out/pages" >/dev/null
# The service worker caches this build by name: a new build is a new cache. It keeps what every
# player's page loads and what the player's language adds: its catalogue, its fonts and its
# pages' text (English's pages lie in pages/, each other language's in pages/<code>/). The
# pages' pictures are kept only once a page shows them (web/sw.js), but they count in the
# version, so that new pictures never meet an old cache.
shared=$(cd "$out" && find pages -maxdepth 1 -name '*.css' -o -maxdepth 1 -name '*.js' -o -maxdepth 1 -name icon.png | sort)
own_files() {  # the files of language $1
  local code=$1
  (cd "$out" && ls "fonts/$code"/*.woff2 && echo "$shared" && if [ "$code" = en ]; then
      echo manifest.webmanifest
      find pages -name '*.html' | grep -Ev '^pages/[a-z]{2,3}(-[A-Za-z0-9]+)*/' || true
    else
      echo "lang/$code.json"
      echo "lang/$code.webmanifest"
      [ ! -d "pages/$code" ] || find "pages/$code" -name '*.html'
    fi) | sort
}
# What it keeps is what the page loads (the plain module and assets are only for a browser that
# cannot unpack; the large icons and the screenshots are the installer's, fetched when the game
# is installed).
files=(index.html escape-room.js escape-room.wasm.gz escape-room.data.gz icons/icon-192.png)
by_language=
for code in "${lang_codes[@]}"; do
  by_language="$by_language\"$code\": [$(own_files "$code" | sed 's/.*/"&"/' | paste -sd,)],"
done
version=$(cd "$out" && { cat "${files[@]}" "${installer[@]}"; find pages lang fonts -type f | sort | xargs cat; } |
          sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}")
# Each walkthrough page with the number of its room's pictures, which the worker keeps, in the
# page's language, once the page opens.
rooms=$(cd "$out/pages" && for p in walkthrough/level*.html; do
  printf '"%s": %s,' "$p" "$(find "${p%.html}" -name 'step-*.webp' | wc -l)"
done)
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|${list%,}|" -e "s|@BY_LANGUAGE@|{${by_language%,}}|" \
    -e "s|@ROOMS@|{${rooms%,}}|" -e '/^[ \t]*\/\//d' "$src/web/sw.js" >"$out/sw.js"

# The first visit of a player of each language: every file the worker keeps for it at install,
# the page's address ("./", the page again) and the worker itself (the game's own pages, which
# it keeps once the game has started, are no part of it: web/sw.js). The largest must stay
# within the budget.
worst_plain=0 worst_compressed=0
for code in "${lang_codes[@]}"; do
  plain=0 compressed=0
  for f in index.html "${files[@]}" $(own_files "$code" | grep -v '^pages/') sw.js; do
    plain=$((plain + $(wc -c <"$out/$f")))
    compressed=$((compressed + $(gzip -9c "$out/$f" | wc -c)))
  done
  echo "web build in $out: first visit in $code: $plain bytes as a plain server sends it, $compressed bytes gzip-compressed"
  if [ "$plain" -gt "$worst_plain" ]; then worst_plain=$plain; fi
  if [ "$compressed" -gt "$worst_compressed" ]; then worst_compressed=$compressed; fi
done
echo "web build in $out: first visit at most $worst_plain bytes as a plain server sends it (budget $budget_plain), $worst_compressed bytes gzip-compressed (budget $budget_compressed)"
if [ "$worst_plain" -gt "$budget_plain" ] || [ "$worst_compressed" -gt "$budget_compressed" ]; then
  echo "web/build.sh: the first visit is over its budget" >&2
  exit 1
fi
