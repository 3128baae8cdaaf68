#!/usr/bin/env python3
"""The game's words in every language (docs/languages.md). English is the source; translators
work on gettext PO files, po/<code>.po, made from the template po/escape-room.pot, which this
tool makes from the sources:

  - the art's texts (assets/clips/*.json: static texts, fields' start texts, the texts a
    placement sets; a text with no letter a-z is data, a code or a digit, and stays as drawn);
  - the C++ messages, each literal passed to tr() (xgettext);
  - the walkthroughs' steps (assets/walkthrough/level<N>.json) and the pages' own words
    (pages/*.html, blocks of text; tools/make_walkthrough.py, each literal passed to _());
  - the web page's words (web/index.html: its text, its title, each literal passed to t());
  - the installed app's words (web/manifest.webmanifest: its name, description, screenshots);
  - the launcher entry and the AppStream metainfo (xgettext, with gettext's own rules).

    tools/i18n.py template [--out FILE]     the template, made from the sources
    tools/i18n.py update                    po/escape-room.pot made again, each po/<code>.po merged
    tools/i18n.py check                     the template is current, every catalogue complete
    tools/i18n.py catalogues --out DIR      DIR/<code>.json for the game and the web page,
                                            DIR/pseudo.json, DIR/languages.json
    tools/i18n.py manifests --out DIR       DIR/<code>.webmanifest: the web manifest in each
                                            language but English (the page's own beside DIR)

A catalogue that lacks a message shows it in English; `catalogues` says which at build time,
`check` (a test) fails on it. Other tools import this file for the translations (load()).
"""
import argparse
import glob
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

import polib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATE = "po/escape-room.pot"
# The folders whose C++ may speak to the player through tr().
CPP_DIRS = ["app", "shell", "lifecycle", "engine", "rooms", "platform"]
PSEUDO = "pseudo"
# Where a message is used decides where it goes: the game's catalogue holds what the game
# draws and what its web page shows, the pages are made from the PO files themselves.
GAME_SOURCES = ("assets/clips/", "web/index.html") + tuple(d + "/" for d in CPP_DIRS)
HEADER = {
    "Project-Id-Version": "escape-room",
    "Report-Msgid-Bugs-To": "lead@escape-room.invalid",
    "MIME-Version": "1.0",
    "Content-Type": "text/plain; charset=UTF-8",
    "Content-Transfer-Encoding": "8bit",
}
LETTER = re.compile(r"[A-Za-z]")
BLANK = re.compile(r"\{[a-z_]+\}")
TAG = re.compile(r"</?([a-z0-9]+)[^>]*>")


def fail(message):
    sys.exit("i18n: " + message)


def rel(path):
    return os.path.relpath(path, ROOT).replace(os.sep, "/")


class Template:
    """Messages in the order first met, each with where it is used and notes for translators."""

    def __init__(self):
        self.entries = {}

    def add(self, msgid, where, note=None):
        if not msgid.strip():
            return
        e = self.entries.get(msgid)
        if e is None:
            e = self.entries[msgid] = polib.POEntry(msgid=msgid, msgstr="")
        occ = (where, "")
        if occ not in e.occurrences:
            e.occurrences.append(occ)
        if note:
            notes = e.comment.split("\n") if e.comment else []
            if note not in notes:
                e.comment = "\n".join(notes + [note])

    def merge_pot(self, text):
        for e in polib.pofile(text):
            for where, _ in e.occurrences or [("", "")]:
                self.add(e.msgid, where, e.comment or None)

    def po(self):
        po = polib.POFile(wrapwidth=0)
        po.header = ("The words of Escape the Room, made from its sources by tools/i18n.py (docs/languages.md).\n"
                     "Translate each po/<code>.po; this template is made again by tools/i18n.py update.")
        po.metadata = dict(HEADER)
        for e in self.entries.values():
            po.append(e)
        return po


# --- the sources ----------------------------------------------------------------------------

def art(t):
    """The art's words: every text with a letter, with the box it is drawn in."""
    files = sorted(glob.glob(os.path.join(ROOT, "assets", "clips", "*.json")))
    docs = {f: json.load(open(f, encoding="utf-8")) for f in files}
    styles, symbols = {}, {}
    for f, d in docs.items():
        styles.update(d.get("styles", {}))
        for name, s in d.get("symbols", {}).items():
            symbols[name] = s

    def size(item):
        style = styles.get(item.get("style"), {}) if isinstance(item.get("style"), str) else {}
        return item.get("size", style.get("size", 16)), item.get("fit", False)

    def note(symbol, item):
        box = item.get("box")
        px, fit = size(item)
        where = f"{symbol}: a box {box[2]:g} x {box[3]:g} at {px:g} px" if box else f"{symbol}: {px:g} px"
        return where + (", drawn smaller to fit" if fit else "")

    def field_of(symbol, name):
        for item in symbols.get(symbol, {}).get("items", []):
            if item.get("field") == name:
                return item
        return None

    for f, d in docs.items():
        for name, s in d.get("symbols", {}).items():
            for item in s.get("items", []):
                for text in item.get("texts", []):
                    if LETTER.search(text.get("text", "")):
                        t.add(text["text"], rel(f), note(name, text))
                if "field" in item and LETTER.search(item.get("text", "")):
                    t.add(item["text"], rel(f), note(name, item))
                for field, text in item.get("set", {}).items():
                    target = field_of(item.get("clip"), field)
                    if LETTER.search(text):
                        t.add(text, rel(f), note(item.get("clip"), target) if target else None)


def xgettext(args, files):
    """What xgettext extracts from the files, as a template's text."""
    if not files:
        return ""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "x.pot")
        # Files without line numbers: the template changes when a message does, not when the
        # code around it moves.
        r = subprocess.run(["xgettext", "--from-code=UTF-8", "--no-wrap", "--sort-by-file", "--add-location=file",
                            "--add-comments=TRANSLATORS:", "-o", out, *args,
                            *[rel(f) for f in files]], cwd=ROOT, capture_output=True, text=True)
        if r.returncode != 0:
            fail("xgettext failed:\n" + r.stderr)
        return open(out, encoding="utf-8").read() if os.path.exists(out) else ""


def code(t):
    files = []
    for d in CPP_DIRS:
        for path in sorted(glob.glob(os.path.join(ROOT, d, "**", "*.cpp"), recursive=True) +
                           glob.glob(os.path.join(ROOT, d, "**", "*.h"), recursive=True)):
            if re.search(r"\btr\(", open(path, encoding="utf-8").read()):
                files.append(path)
    t.merge_pot(xgettext(["-L", "C++", "-k", "-ktr"], files))
    t.merge_pot(xgettext(["-L", "Python", "-k", "-k_"], [os.path.join(ROOT, "tools", "make_walkthrough.py")]))


def steps(t):
    for path in sorted(glob.glob(os.path.join(ROOT, "assets", "walkthrough", "level*.json"))):
        d = json.load(open(path, encoding="utf-8"))
        for n, step in enumerate(d.get("steps", []), 1):
            for key in ("title", "nudge", "answer"):
                if step.get(key):
                    t.add(step[key], rel(path), f"room {d.get('level')}, step {n}: its {key}")


BLOCKS = re.compile(r"<(title|h1|h2|h3|p|li|nav|summary|figcaption|th|td)(\s[^>]*)?>(.*?)</\1>", re.S)


def squeeze(s):
    return re.sub(r"\s+", " ", s).strip()


DESCRIPTION = re.compile(r'<meta name="description" content="([^"]*)">')


def page_blocks(text):
    """Each block of a page template that holds words, and its description: (its start and end
    in the text, the words), in the order they stand."""
    found = []
    for m in BLOCKS.finditer(text):
        inner = squeeze(m.group(3))
        if LETTER.search(TAG.sub("", inner)) and not re.fullmatch(r"\s*<(p|li|nav)\b.*", m.group(3), re.S):
            found.append((m.start(3), m.end(3), inner))
    for m in DESCRIPTION.finditer(text):
        found.append((m.start(1), m.end(1), html.unescape(m.group(1))))
    return sorted(found)


def translate_blocks(text, tr):
    """A page template with each block of words replaced by its translation (where `tr` has
    one; the block as written otherwise)."""
    out, at = [], 0
    for start, end, words in page_blocks(text):
        out.append(text[at:start])
        translated = tr(words)
        if translated == words:
            out.append(text[start:end])
        elif text[start - len('content="'):start] == 'content="':
            out.append(html.escape(translated, quote=True))  # an attribute's value
        else:
            out.append(translated)
        at = end
    out.append(text[at:])
    return "".join(out)


def pages(t):
    for path in sorted(glob.glob(os.path.join(ROOT, "pages", "*.html"))):
        for _, _, words in page_blocks(open(path, encoding="utf-8").read()):
            t.add(words, rel(path), "a page's words: keep its tags as they are" if "<" in words else None)


class PageWords(html.parser.HTMLParser):
    """The web page's own words: its text outside scripts and styles, and its title."""

    def __init__(self):
        super().__init__()
        self.skip = 0
        self.words = []
        self.in_title = False

    def handle_starttag(self, tag, attrs):
        self.skip += tag in ("script", "style")
        self.in_title |= tag == "title"

    def handle_endtag(self, tag):
        self.skip -= tag in ("script", "style")
        self.in_title &= tag != "title"

    def handle_data(self, data):
        if not self.skip and LETTER.search(data):
            self.words.append(squeeze(data))


def web_page(t):
    path = os.path.join(ROOT, "web", "index.html")
    text = open(path, encoding="utf-8").read()
    p = PageWords()
    p.feed(text)
    for words in p.words:
        t.add(words, rel(path), "the web page, shown before the game starts")
    for m in re.finditer(r'aria-label="([^"]*)"', text):
        t.add(html.unescape(m.group(1)), rel(path), "the web page: read out, not shown")
    for m in re.finditer(r"\bt\(\"((?:[^\"\\]|\\.)*)\"\)", text):
        t.add(json.loads('"' + m.group(1) + '"'), rel(path), "the web page, shown before the game starts")


MANIFEST = os.path.join(ROOT, "web", "manifest.webmanifest")
# What a browser shows of the installed app: its words, each with a note for the translator.
MANIFEST_WORDS = {"name": "the installed app's name", "short_name": "the installed app's name under its icon",
                  "description": "the installed app's description, shown when a browser offers to install it"}


def manifest_words(m):
    """(key path, text, note) of each of the manifest's words."""
    out = [((k,), m[k], note) for k, note in MANIFEST_WORDS.items() if k in m]
    for i, shot in enumerate(m.get("screenshots", [])):
        if "label" in shot:
            out.append((("screenshots", i, "label"), shot["label"], "a screenshot of the installed app, read out"))
    return out


def web_manifest(t):
    m = json.load(open(MANIFEST, encoding="utf-8"))
    for _, text, note in manifest_words(m):
        t.add(text, rel(MANIFEST), note)


def manifests(out):
    """The manifest in each language but English, for the page to name as its own: its words
    translated, its lang set, its addresses (which a manifest resolves from where it lies) made
    to reach from `out`, a folder beside the page."""
    os.makedirs(out, exist_ok=True)
    up = "../"
    for code in languages() + [PSEUDO]:
        tr = (lambda s: pseudo(s)) if code == PSEUDO else translator(code)
        m = json.load(open(MANIFEST, encoding="utf-8"))
        for path, text, _ in manifest_words(m):
            node = m
            for k in path[:-1]:
                node = node[k]
            node[path[-1]] = tr(text)
        m["lang"] = code if code != PSEUDO else "en"
        for k in ("start_url", "scope"):
            m[k] = up + m[k].removeprefix("./")
        for each in m.get("icons", []) + m.get("screenshots", []):
            each["src"] = up + each["src"]
        with open(os.path.join(out, code + ".webmanifest"), "w", encoding="utf-8") as f:
            json.dump(m, f, ensure_ascii=False, separators=(",", ":"))
            f.write("\n")


def packaging(t):
    t.merge_pot(xgettext(["-L", "Desktop"], [os.path.join(ROOT, "packaging", "escape-room.desktop")]))
    its = "/usr/share/gettext/its/metainfo.its"
    if not os.path.exists(its):
        fail(its + " not found (apt-get install gettext)")
    t.merge_pot(xgettext(["--its=" + its], [os.path.join(ROOT, "packaging", "escape-room.metainfo.xml.in")]))


def template():
    t = Template()
    art(t)
    code(t)
    web_page(t)
    web_manifest(t)
    steps(t)
    pages(t)
    packaging(t)
    return t.po()


# --- the catalogues -------------------------------------------------------------------------

PO = os.path.join(ROOT, "po")  # the translators' folder (--po names another, for tests)


def po_path(code):
    """The PO file of a language, named from the source tree where it lies in it."""
    path = os.path.join(PO, code + ".po")
    return rel(path) if not os.path.relpath(path, ROOT).startswith("..") else path


def languages():
    """The codes of po/LINGUAS, in order."""
    path = os.path.join(PO, "LINGUAS")
    out = []
    for line in open(path, encoding="utf-8"):
        out += line.split("#")[0].split()
    return out


def load(code):
    """The PO file of a language, as polib reads it."""
    return polib.pofile(os.path.join(PO, code + ".po"), wrapwidth=0)


def translations(code):
    """{English: translation} of a language's PO file: its finished messages only."""
    return {e.msgid: e.msgstr for e in load(code) if e.msgstr and not e.fuzzy and not e.obsolete}


def translator(code):
    """A function giving a text in the language (English where it has no translation)."""
    if code == "en":
        return lambda s: s
    words = translations(code)
    return lambda s: words.get(s, s)


PSEUDO_LETTERS = str.maketrans(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "äƀçðéƒĝĥìĵķľɱñöƥʠŕšţûṽŵẋýžÄƁÇÐÉƑĜĤÌĴĶĽṀÑÖƤꝖŔŠŦÛṼŴẊÝŽ")


def pseudo(text):
    """The pseudo-language: accented, bracketed and about 40 % longer, its blanks and tags kept."""
    out, at = [], 0
    for m in re.finditer(r"\{[a-z_]+\}|<[^>]*>|&[a-z]+;", text):
        out.append(text[at:m.start()].translate(PSEUDO_LETTERS))
        out.append(m.group(0))
        at = m.end()
    out.append(text[at:].translate(PSEUDO_LETTERS))
    body = "".join(out)
    pad = max(0, round(len(text) * 0.4) - 2)
    return "[" + body + (" " + "·" * (pad - 1) if pad > 1 else "") + "]"


def for_game(entry):
    return any(where.startswith(GAME_SOURCES) for where, _ in entry.occurrences)


def problems(tpl, code):
    """What a language's catalogue lacks or gets wrong, one line each."""
    path = po_path(code)
    po = load(code)
    have = {e.msgid: e for e in po if not e.obsolete}
    out = []
    for e in tpl:
        got = have.get(e.msgid)
        if got is None:
            out.append(f"{path}: lacks {json.dumps(e.msgid, ensure_ascii=False)}")
        elif not got.msgstr or got.fuzzy:
            out.append(f"{path}: {'a fuzzy' if got.fuzzy else 'no'} translation of {json.dumps(e.msgid, ensure_ascii=False)}")
        else:
            if sorted(BLANK.findall(e.msgid)) != sorted(BLANK.findall(got.msgstr)):
                out.append(f"{path}: {json.dumps(got.msgstr, ensure_ascii=False)} must keep the blanks "
                           f"{sorted(set(BLANK.findall(e.msgid)))} of {json.dumps(e.msgid, ensure_ascii=False)}")
            if sorted(TAG.findall(e.msgid)) != sorted(TAG.findall(got.msgstr)):
                out.append(f"{path}: {json.dumps(got.msgstr, ensure_ascii=False)} must keep the tags of "
                           f"{json.dumps(e.msgid, ensure_ascii=False)}")
    return out


def write_json(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


def catalogues(out, tpl):
    os.makedirs(out, exist_ok=True)
    game = [e for e in tpl if for_game(e)]
    listed = [{"code": "en", "name": "English"}]
    for code in languages():
        words = translations(code)
        missing = [e.msgid for e in game if e.msgid not in words]
        for m in missing:
            print(f"i18n: {po_path(code)}: no translation of {json.dumps(m, ensure_ascii=False)}; shown in English",
                  file=sys.stderr)
        name = words.get("English")
        if not name:
            fail(f"{po_path(code)}: translate \"English\" as the name of the language, in itself")
        messages = {e.msgid: words[e.msgid] for e in game if e.msgid in words}
        write_json(os.path.join(out, code + ".json"),
                   {"format": 1, "language": code, "name": name, "messages": messages})
        listed.append({"code": code, "name": name})
    write_json(os.path.join(out, PSEUDO + ".json"),
               {"format": 1, "language": PSEUDO, "name": pseudo("English"),
                "messages": {e.msgid: pseudo(e.msgid) for e in game}})
    write_json(os.path.join(out, "languages.json"), {"format": 1, "languages": listed})
    print(f"i18n: catalogues of {', '.join(l['code'] for l in listed[1:])} and {PSEUDO} in {out}")


def msgfmt_check(code):
    r = subprocess.run(["msgfmt", "-c", "-o", os.devnull, os.path.join(PO, code + ".po")],
                       capture_output=True, text=True)
    return [] if r.returncode == 0 else [f"{po_path(code)}: msgfmt -c: " + r.stderr.strip()]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)
    t = sub.add_parser("template")
    t.add_argument("--out", default=os.path.join(ROOT, TEMPLATE))
    sub.add_parser("update")
    sub.add_parser("check")
    c = sub.add_parser("catalogues")
    c.add_argument("--out", required=True)
    sub.add_parser("manifests").add_argument("--out", required=True)
    for each in (sub.choices["check"], c):
        each.add_argument("--po", help="the folder of the PO files and LINGUAS (default: po/)")
    a = ap.parse_args()
    global PO
    if getattr(a, "po", None):
        PO = os.path.abspath(a.po)
    tpl = template()
    if a.cmd == "template":
        tpl.save(a.out)
    elif a.cmd == "update":
        tpl.save(os.path.join(ROOT, TEMPLATE))
        for code in languages():
            po = os.path.join("po", code + ".po")
            subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap", po, TEMPLATE],
                           cwd=ROOT, check=True)
            # A message the sources no longer have goes (its translation stays in the history).
            subprocess.run(["msgattrib", "--no-obsolete", "--no-wrap", "-o", po, po], cwd=ROOT, check=True)
        print(f"i18n: {TEMPLATE} made again and merged into " + ", ".join(f"po/{c}.po" for c in languages()))
    elif a.cmd == "check":
        found = []
        committed = open(os.path.join(ROOT, TEMPLATE), encoding="utf-8").read()
        if committed != str(tpl) + "\n" and committed != str(tpl):
            found.append(f"{TEMPLATE} is not what the sources make: run tools/i18n.py update, "
                         "then translate what is new")
        for code in languages():
            found += msgfmt_check(code) + problems(tpl, code)
        for f in found:
            print(f, file=sys.stderr)
        if found:
            sys.exit(1)
        print(f"i18n: {len(tpl)} messages, every one translated in " + ", ".join(languages()))
    elif a.cmd == "catalogues":
        catalogues(a.out, tpl)
    elif a.cmd == "manifests":
        manifests(a.out)


if __name__ == "__main__":
    main()
