#!/usr/bin/env python3
"""Builds the game's own pages in each of its languages: one walkthrough page per room from its
step list (assets/walkthrough/level<N>.json), each step folded until asked for (the nudge first,
the answer and a picture of the moment one more tap later), beside the privacy statement and the
style and script of pages/. The pictures come from escape-room-walkthrough, which replays every
step list through the game's headless driver and draws each step with the game's renderer in the
page's language, so a step that does not do what it says fails the build, and no picture can
show an older room. The words come from the translators' PO files (tools/i18n.py); each page
links to its other languages.

  tools/make_walkthrough.py --tool build/escape-room-walkthrough --out build/pages
  tools/make_walkthrough.py --check build/pages       # every page parses, every picture is there

OUT is replaced whole: English's pages at its top, OUT/privacy.html, OUT/walkthrough/level<N>.html
and OUT/walkthrough/level<N>/step-<n>.png, each other language's the same in OUT/<code>/, and
the pages' style and script, OUT/style.css and OUT/walkthrough.js, shared.
"""
import argparse, html, html.parser, json, os, pathlib, re, shutil, struct, subprocess, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import i18n  # noqa: E402  (the translators' words)

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZE = (400, 240)  # small: the browser caches a page's pictures when the page is first opened
SHARED = ["style.css", "walkthrough.js"]
PAGES = ["privacy.html"]


def step_lists(assets):
    lists = {}
    for path in sorted((assets / "walkthrough").glob("level*.json")):
        m = re.fullmatch(r"level(\d+)\.json", path.name)
        if m:
            lists[int(m.group(1))] = json.loads(path.read_text(encoding="utf-8"))
    if not lists:
        sys.exit(f"make_walkthrough: no step lists in {assets / 'walkthrough'}")
    return lists


class Language:
    """One language of the pages: its code, its name in itself, its words, its folder."""

    def __init__(self, code):
        self.code = code
        self._ = i18n.translator(code)
        self.name = self._("English")
        self.folder = "" if code == "en" else code + "/"


def languages():
    return [Language(c) for c in ["en"] + i18n.languages()]


def others(page, lang, langs):
    """The same page in each other language, by name, linked from `page` of `lang`."""
    here = os.path.dirname(lang.folder + page)
    links = []
    for other in langs:
        target = os.path.relpath(other.folder + page, here or ".")
        current = ' aria-current="true"' if other is lang else ""
        links.append(f'<a href="{target}" hreflang="{other.code}" lang="{other.code}"{current}>'
                     f'{html.escape(other.name)}</a>')
    return '<p class="languages">' + " · ".join(links) + "</p>"


def page(level, steps, levels, lang, langs):
    _ = lang._
    e = lambda s: html.escape(s, quote=True)
    up = "../" * (lang.folder.count("/") + 1)  # from walkthrough/ to the shared style and script
    current = ' aria-current="page"'
    # The words outside the f-strings, where xgettext finds them.
    room = _("Room {n}")
    title = _("Room {level} walkthrough · Escape Room").format(level=level)
    heading = _("Room {level}: walkthrough").format(level=level)
    intro = _("Stuck? Open the step you are on: it gives a nudge first. The answer, with a "
              "picture of the moment, is one more tap away.")
    privacy, done, show = _("Privacy"), _("done"), _("Show the answer")
    step_name, picture = _("Step {n}"), _("The game at the end of step {n}")
    footer = _("{count} steps. Each one was played through the game to its end before this page "
               "was made.").format(count=len(steps))
    rooms = " · ".join(
        f'<a href="level{n}.html"{current if n == level else ""}>{e(room.format(n=n))}</a>' for n in levels)
    out = [
        "<!doctype html>",
        f'<html lang="{lang.code}">',
        "<head>",
        '<meta charset="utf-8">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        f"<title>{e(title)}</title>",
        f'<link rel="stylesheet" href="{up}style.css">',
        "</head>",
        "<body>",
        "<header>",
        f"<h1>{e(heading)}</h1>",
        f"<p>{e(intro)}</p>",
        f'<nav>{rooms} · <a href="../privacy.html">{e(privacy)}</a></nav>',
        others(f"walkthrough/level{level}.html", lang, langs),
        "</header>",
        "<main>",
        '<ol class="steps">',
    ]
    for n, step in enumerate(steps, 1):
        out += [
            f'<li><details class="step" id="step-{n}">',
            f'<summary data-done="{e(done)}">{e(step_name.format(n=n))}</summary>',
            f'<p class="nudge">{e(_(step["nudge"]))}</p>',
            '<details class="answer">',
            f"<summary>{e(show)}</summary>",
            f'<p class="answer-text">{e(_(step["answer"]))}</p>',
            f'<img src="level{level}/step-{n}.png" width="{SIZE[0]}" height="{SIZE[1]}" '
            f'alt="{e(picture.format(n=n))}">',
            "</details>",
            "</details></li>",
        ]
    out += [
        "</ol>",
        "</main>",
        f"<footer><p>{e(footer)}</p></footer>",
        f'<script src="{up}walkthrough.js"></script>',
        "</body>",
        "</html>",
        "",
    ]
    return "\n".join(out)


def static_page(name, lang, langs):
    """A page of pages/ in the language: its blocks of words translated, its language named and
    linked to its others, its links to the shared style and script from its folder."""
    text = (ROOT / "pages" / name).read_text(encoding="utf-8")
    text = i18n.translate_blocks(text, lang._)
    text = text.replace('<html lang="en">', f'<html lang="{lang.code}">', 1)
    text = text.replace("</header>", others(name, lang, langs) + "\n</header>", 1)
    if lang.folder:
        up = "../" * lang.folder.count("/")
        for shared in SHARED:
            text = text.replace(f'"{shared}"', f'"{up}{shared}"')
    return text


def build(a):
    assets = pathlib.Path(a.assets).resolve()
    out = pathlib.Path(a.out).resolve()
    lists = step_lists(assets)
    langs = languages()
    new = out.with_name(out.name + ".new")
    shutil.rmtree(new, ignore_errors=True)
    said = []
    for lang in langs:
        folder = new / lang.folder
        (folder / "walkthrough").mkdir(parents=True)
        r = subprocess.run([a.tool, "--assets", str(assets), "--pictures", str(folder / "walkthrough"),
                            "--size", f"{SIZE[0]}x{SIZE[1]}", "--lang", lang.code, *map(str, lists)],
                           capture_output=True, text=True)
        if r.returncode != 0:
            shutil.rmtree(new, ignore_errors=True)
            sys.exit(f"make_walkthrough: the replay in {lang.code} failed:\n" + r.stdout + r.stderr)
        said.append(r.stdout.strip().replace(str(new), str(out)))
        for name in PAGES:
            (folder / name).write_text(static_page(name, lang, langs), encoding="utf-8")
        for level, data in lists.items():
            (folder / "walkthrough" / f"level{level}.html").write_text(
                page(level, data["steps"], list(lists), lang, langs), encoding="utf-8")
    for name in SHARED:
        shutil.copy(ROOT / "pages" / name, new / name)
    problems = check(new, lists)
    if problems:
        shutil.rmtree(new, ignore_errors=True)
        sys.exit("make_walkthrough: the pages made are incomplete:\n  " + "\n  ".join(problems))
    shutil.rmtree(out, ignore_errors=True)
    new.rename(out)
    print("\n".join(said))
    print(f"pages in {out}, in {', '.join(l.code for l in langs)}")


class Parsed(html.parser.HTMLParser):
    """The ids, local links and pictures of a page, and any tag left open or closed twice."""
    VOID = {"meta", "link", "img", "br", "hr", "input"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.refs, self.imgs, self.stack, self.faults = [], [], [], [], []

    def handle_starttag(self, tag, attrs):
        d = dict(attrs)
        if "id" in d:
            self.ids.append(d["id"])
        for key in ("href", "src"):
            if key in d and not re.match(r"[a-z]+:", d[key]):
                self.refs.append(d[key])
        if tag == "img":
            self.imgs.append(d)
        if tag not in self.VOID:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if tag in self.VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.faults.append(f"</{tag}> closes <{self.stack[-1] if self.stack else 'nothing'}>")
        else:
            self.stack.pop()


def png_size(path):
    head = path.read_bytes()[:24]
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check(out, lists):
    problems = []
    for name in SHARED:
        if not (out / name).is_file():
            problems.append(f"{out / name} is missing")
    pages = []
    for lang in languages():
        folder = out / lang.folder
        pages += [folder / name for name in PAGES] + [folder / "walkthrough" / f"level{n}.html" for n in lists]
    for p in pages:
        if not p.is_file():
            problems.append(f"{p} is missing")
            continue
        parsed = Parsed()
        parsed.feed(p.read_text(encoding="utf-8"))
        parsed.close()
        problems += [f"{p}: {f}" for f in parsed.faults]
        if parsed.stack:
            problems.append(f"{p}: <{parsed.stack[-1]}> is never closed")
        for ref in parsed.refs:
            target = (p.parent / ref.split("#")[0]).resolve()
            if not target.is_file():
                problems.append(f"{p}: {ref} leads to no file")
        m = re.fullmatch(r"level(\d+)\.html", p.name)
        if not m:
            continue
        steps = lists.get(int(m.group(1)), {}).get("steps", [])
        want = [f"step-{n}" for n in range(1, len(steps) + 1)]
        if [i for i in parsed.ids if i.startswith("step-")] != want:
            problems.append(f"{p}: its steps are not step-1 .. step-{len(steps)}")
        if len(parsed.imgs) != len(steps):
            problems.append(f"{p}: {len(parsed.imgs)} pictures for {len(steps)} steps")
        for img in parsed.imgs:
            pic = p.parent / img.get("src", "")
            size = png_size(pic) if pic.is_file() else None
            if size != SIZE:
                problems.append(f"{p}: picture {img.get('src')} is "
                                f"{'missing' if size is None else 'not a %dx%d PNG' % SIZE}")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--tool", help="the escape-room-walkthrough executable")
    ap.add_argument("--out", help="folder to make the pages in (replaced whole)")
    ap.add_argument("--check", metavar="DIR", help="check the pages made in DIR instead")
    ap.add_argument("--assets", default=str(ROOT / "assets"))
    a = ap.parse_args()
    if a.check:
        problems = check(pathlib.Path(a.check), step_lists(pathlib.Path(a.assets)))
        for p in problems:
            print(p, file=sys.stderr)
        if problems:
            sys.exit(1)
        print(f"pages in {a.check}: all pages parse, every step has its picture")
        return
    if not a.tool or not a.out:
        ap.error("give --tool and --out, or --check DIR")
    build(a)


if __name__ == "__main__":
    main()
