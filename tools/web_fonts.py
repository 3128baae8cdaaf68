#!/usr/bin/env python3
"""The web build's fonts: for each language, each DejaVu face the game's texts use, cut down to
the characters they use in that language and written as WOFF2 (fontTools, from Debian's
python3-fonttools and python3-brotli), so that a player's page fetches its own language's cut.

The characters are those of every text the page can show: the asset files' static texts, the
start texts of their fields (a field's own text and each `set` naming it), and what the code
writes into fields (the digits of time and score, a path or a reason in a notice), each in the
language's words where its catalogue translates it; the messages the code draws (the notices,
the advert overlay, the language's name on its button) and the page's own words. Each text is
given the face its font and weight (its own, else its style's, else DejaVu Sans) choose, as the
renderer does; the code's messages both faces of DejaVu Sans. A character that face lacks fails
the build, naming the language, the file, the symbol and the text: the browser would show
another font's glyph there, unlike the desktop. The cut fonts keep the whole font's metrics
(line metrics and each glyph's advance), checked here, so that the page lays text out exactly
as the desktop does.

    web_fonts.py --clips assets/clips --fonts /usr/share/fonts/truetype/dejavu --out DIR \
                 [--catalogues LANGDIR] [--page web/index.html]

Writes DIR/<code>/<face>.woff2 for English ("en") and each catalogue of LANGDIR, and prints
one line per language and face as JSON ({"lang", "family", "weight", "file"}) for the page.
"""
import argparse
import glob
import html.parser
import json
import logging
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

DEFAULT_FAMILY = "DejaVu Sans"
# The family's file stem in fonts-dejavu-core.
FILES = {"DejaVu Sans": "DejaVuSans", "DejaVu Serif": "DejaVuSerif", "DejaVu Sans Mono": "DejaVuSansMono"}
# What the code writes into text fields: the time left and the score.
CODE_TEXTS = "0123456789"
# What the code writes into a notice from outside the game: the path of a saved game kept aside
# (/stores/survival_01.damaged-1.json; a store folder that cannot be written is none of the
# browser's), cut short with "…".
OUTSIDE_TEXTS = "/._-0123456789abcdefghijklmnopqrstuvwxyz…"
LETTER = re.compile(r"[A-Za-z]")


def fail(message):
    sys.exit("web_fonts: " + message)


class Texts:
    """Every text of the asset files, each with the face (family, bold) it is drawn in."""

    def __init__(self, clips):
        self.files = {}
        for path in sorted(glob.glob(os.path.join(clips, "*.json"))):
            with open(path, encoding="utf-8") as f:
                self.files[path] = json.load(f)
        self.styles = {}
        self.symbols = {}
        for path, doc in self.files.items():
            self.styles.update(doc.get("styles", {}))
            for name, sym in doc.get("symbols", {}).items():
                self.symbols[name] = (path, sym)
        self.found = []  # (face, text, where)

    def face(self, item):
        style = self.styles.get(item.get("style"), {}) if isinstance(item.get("style"), str) else {}
        family = item.get("font", style.get("font", DEFAULT_FAMILY))
        bold = bool(item.get("bold", style.get("bold", False)))
        return family, bold

    def field_face(self, symbol, field):
        """The face of field `field` in symbol `symbol`, or None when it has none of that name."""
        entry = self.symbols.get(symbol)
        if not entry:
            return None
        for item in entry[1].get("items", []):
            if item.get("field") == field:
                return self.face(item)
        return None

    def collect(self):
        for name, (path, sym) in self.symbols.items():
            where = f"{path}: symbol {name}"
            for item in sym.get("items", []):
                for text in item.get("texts", []):
                    self.found.append((self.face(text), text.get("text", ""), where))
                if "field" in item:
                    face = self.face(item)
                    self.found.append((face, item.get("text", ""), f"{where}, field {item['field']}"))
                    self.found.append((face, CODE_TEXTS, f"{where}, field {item['field']} (written by the code)"))
                for field, text in item.get("set", {}).items():
                    face = self.field_face(item.get("clip"), field) or (DEFAULT_FAMILY, False)
                    self.found.append((face, text, f"{where}, {item.get('clip')}.{field}"))
        return self.found


class PageText(html.parser.HTMLParser):
    """What the page itself shows in DejaVu Sans (its covers: loading, turn the phone, ended)."""

    def __init__(self):
        super().__init__()
        self.skip = 0
        self.text = []

    def handle_starttag(self, tag, attrs):
        self.skip += tag in ("script", "style", "title")

    def handle_endtag(self, tag):
        self.skip -= tag in ("script", "style", "title")

    def handle_data(self, data):
        if not self.skip:
            self.text.append(data.strip())


def face_name(face):
    return face[0] + (" Bold" if face[1] else "")


def metrics(font):
    hhea, os2 = font["hhea"], font["OS/2"]
    return (font["head"].unitsPerEm, hhea.ascent, hhea.descent, hhea.lineGap, os2.sTypoAscender,
            os2.sTypoDescender, os2.sTypoLineGap, os2.usWinAscent, os2.usWinDescent)


def cut(found, fonts, out, lang):
    """The faces of one language's texts, each cut to its characters; one JSON line per face."""
    chars = {}  # face -> characters
    full = {}  # face -> the whole font
    for face, text, where in found:
        if face[0] not in FILES:
            fail(f"{lang}: {where}: font \"{face[0]}\" is none of the web build's ({', '.join(FILES)})")
        if face not in full:
            path = os.path.join(fonts, FILES[face[0]] + ("-Bold" if face[1] else "") + ".ttf")
            if not os.path.exists(path):
                fail(f"{path} not found (apt-get install fonts-dejavu-core)")
            full[face] = TTFont(path)
        cmap = full[face].getBestCmap()
        for ch in text:
            if ch == "\n":
                continue
            if ord(ch) not in cmap:
                fail(f"{lang}: {where}: text {json.dumps(text, ensure_ascii=False)} has \"{ch}\" (U+{ord(ch):04X}), "
                     f"which {face_name(face)} lacks")
            chars.setdefault(face, set()).add(ch)

    os.makedirs(out, exist_ok=True)
    lines = []
    for face in sorted(chars):
        name = FILES[face[0]] + ("-Bold" if face[1] else "")
        path = os.path.join(out, name + ".woff2")
        options = subset.Options()
        options.flavor = "woff2"
        options.hinting = False  # text is drawn unhinted on every backend
        options.name_IDs = ["*"]
        options.notdef_outline = True
        sub = subset.Subsetter(options)
        font = TTFont(os.path.join(fonts, name + ".ttf"))
        sub.populate(unicodes=[ord(c) for c in chars[face]])
        sub.subset(font)
        subset.save_font(font, path, options)
        # The cut font must lay text out as the whole one does.
        cut_font = TTFont(path)
        whole = full[face]
        if metrics(cut_font) != metrics(whole):
            fail(f"{path}: line metrics {metrics(cut_font)} differ from {metrics(whole)}")
        whole_cmap, cut_cmap = whole.getBestCmap(), cut_font.getBestCmap()
        for c in chars[face]:
            g_whole, g_cut = whole_cmap[ord(c)], cut_cmap.get(ord(c))
            if g_cut is None or cut_font["hmtx"][g_cut][0] != whole["hmtx"][g_whole][0]:
                fail(f"{path}: \"{c}\" lost its glyph or its advance")
        lines.append({"lang": lang, "family": face[0], "weight": "bold" if face[1] else "normal",
                      "file": lang + "/" + name + ".woff2", "glyphs": len(chars[face])})
    return lines


def catalogues(folder):
    """{code: {English: translation}} of the folder's catalogues, English first."""
    out = {"en": {"English": "English"}}
    if folder:
        for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
            if "messages" in doc:
                out[doc["language"]] = dict(doc["messages"], English=doc["name"])
                # English shows each message as it is written.
                out["en"].update((m, m) for m in doc["messages"])
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--clips", required=True)
    ap.add_argument("--fonts", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--page", help="the page, whose own texts are drawn in DejaVu Sans too")
    ap.add_argument("--catalogues", help="the folder of the game's catalogues (lang/<code>.json)")
    args = ap.parse_args()
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops, as it should

    found = Texts(args.clips).collect()
    if args.page:
        with open(args.page, encoding="utf-8") as f:
            page = PageText()
            page.feed(f.read())
        found += [((DEFAULT_FAMILY, False), t, args.page) for t in page.text if t]
    art = {text for _, text, _ in found}
    sans = [(DEFAULT_FAMILY, False), (DEFAULT_FAMILY, True)]
    for lang, words in catalogues(args.catalogues).items():
        mine = [(face, words.get(text, text) if LETTER.search(text) else text, where)
                for face, text, where in found]
        mine += [(sans[0], OUTSIDE_TEXTS, "the code's notices")]
        # The code's own messages and the page's: in DejaVu Sans, regular or bold.
        mine += [(face, t, f"{lang} catalogue, message {json.dumps(m, ensure_ascii=False)}")
                 for m, t in words.items() if m not in art for face in sans]
        for line in cut(mine, args.fonts, os.path.join(args.out, lang), lang):
            print(json.dumps(line, ensure_ascii=False))


if __name__ == "__main__":
    main()
