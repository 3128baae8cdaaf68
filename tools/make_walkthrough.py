#!/usr/bin/env python3
"""Builds the game's own pages in each of its languages: one walkthrough page per room from its
step list (assets/walkthrough/level<N>.json), each step under its title and folded until asked
for (the nudge first, the answer and a picture of the moment one more tap later), beside the
privacy statement, a page that says a page was not kept for use offline (the browser build's
service worker shows it), the pages' icon and the style and script of pages/. The pictures come
from escape-room-walkthrough, which replays every step list through the game's headless driver
and draws each step with the game's renderer in the page's language, so a step that does not do
what it says fails the build, and no picture can show an older room; they are stored as lossless
WebP (cwebp, Debian's webp package), about 40 % smaller than PNG, and load only when their
answer is opened. The words come from the translators' PO files (tools/i18n.py); each page
links to its other languages.

  tools/make_walkthrough.py --tool build/escape-room-walkthrough --out build/pages
  tools/make_walkthrough.py --check build/pages       # every page parses, every picture is there

OUT is replaced whole: English's pages at its top, OUT/privacy.html, OUT/offline.html,
OUT/walkthrough/level<N>.html and OUT/walkthrough/level<N>/step-<n>.webp, each other language's
the same in OUT/<code>/, and OUT/icon.png, OUT/style.css and OUT/walkthrough.js, shared.
"""
import argparse, concurrent.futures, html, html.parser, json, os, pathlib, re, shutil, struct, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import i18n  # noqa: E402  (the translators' words)

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZE = (400, 240)  # small: the browser keeps a room's pictures once its page is first opened
SHARED = ["style.css", "walkthrough.js"]  # copied from pages/, beside the icon, for every language
MADE = ["icon.png"]


def _(english):
    """Marks a message for the translators' template (xgettext); Language translates it."""
    return english


# Every word of the pages made here, in one place, each a message of the catalogues. Fields in
# braces are filled in; a step's title, nudge and answer come from its list.
WORDS = {
    "page title": _("Room {level} walkthrough · Escape Room"),
    "page description": _("Room {level} of Escape Room, step by step: each step's title, a nudge "
                          "that points the way, then its answer with a picture of the moment."),
    "heading": _("Room {level}: walkthrough"),
    "intro": _("Stuck? Find your step by its title and open it: it gives a nudge first. The "
               "answer, with a picture of the moment, is one more tap away."),
    "room": _("Room {level}"),
    "privacy": _("Privacy"),
    "step": _("Step {n}: {title}"),
    "done": _("✓ done"),
    "show answer": _("Show the answer"),
    "picture": _("{title}: the game at the end of step {n}"),
    "footer": _("{count} steps. Each one was played through the game to its end before this "
                "page was made."),
    "offline title": _("Offline · Escape Room"),
    "offline description": _("Escape Room: this page was not kept for use without a connection."),
    "offline heading": _("No connection"),
    "offline text": _("This page was not kept for use without a connection. The game, its "
                      "walkthroughs and its privacy page work offline, and so do a walkthrough's "
                      "pictures once its page has been opened with a connection."),
    "offline again": _("Try again"),
    "walkthroughs": _("Walkthroughs:"),
}


class Language:
    """One language of the pages: its code, its name in itself, its words, its folder."""

    def __init__(self, code):
        self.code = code
        self._ = i18n.translator(code)
        self.name = self._("English")
        self.folder = "" if code == "en" else code + "/"
        self.words = {k: self._(v) for k, v in WORDS.items()}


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


def step_lists(assets):
    lists = {}
    for path in sorted((assets / "walkthrough").glob("level*.json")):
        m = re.fullmatch(r"level(\d+)\.json", path.name)
        if m:
            lists[int(m.group(1))] = json.loads(path.read_text(encoding="utf-8"))
    if not lists:
        sys.exit(f"make_walkthrough: no step lists in {assets / 'walkthrough'}")
    return lists


def e(s):
    return html.escape(s, quote=True)


def head(lang, title, description, up):
    """The head every page has: its language, title, description, icon and style; `up` leads to
    OUT."""
    return [
        "<!doctype html>",
        f'<html lang="{lang.code}">',
        "<head>",
        '<meta charset="utf-8">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        f"<title>{e(title)}</title>",
        f'<meta name="description" content="{e(description)}">',
        f'<link rel="icon" type="image/png" href="{up}icon.png">',
        f'<link rel="stylesheet" href="{up}style.css">',
        "</head>",
    ]


def page(level, steps, levels, lang, langs):
    WORDS, _ = lang.words, lang._
    up = "../" * (lang.folder.count("/") + 1)  # from its walkthrough/ to OUT
    current = ' aria-current="page"'
    rooms = " · ".join(
        f'<a href="level{n}.html"{current if n == level else ""}>{e(WORDS["room"].format(level=n))}</a>'
        for n in levels)
    out = head(lang, WORDS["page title"].format(level=level), WORDS["page description"].format(level=level), up) + [
        "<body>",
        "<header>",
        f"<h1>{e(WORDS['heading'].format(level=level))}</h1>",
        f"<p>{e(WORDS['intro'])}</p>",
        f'<nav>{rooms} · <a href="../privacy.html">{e(WORDS["privacy"])}</a></nav>',
        others(f"walkthrough/level{level}.html", lang, langs),
        "</header>",
        "<main>",
        '<ol class="steps">',
    ]
    for n, step in enumerate(steps, 1):
        out += [
            f'<li><details class="step" id="step-{n}">',
            f'<summary>{e(WORDS["step"].format(n=n, title=_(step["title"])))}'
            f'<span class="mark"> {e(WORDS["done"])}</span></summary>',
            f'<p class="nudge">{e(_(step["nudge"]))}</p>',
            '<details class="answer">',
            f"<summary>{e(WORDS['show answer'])}</summary>",
            f'<p class="answer-text">{e(_(step["answer"]))}</p>',
            f'<img src="level{level}/step-{n}.webp" width="{SIZE[0]}" height="{SIZE[1]}" '
            f'loading="lazy" decoding="async" alt="{e(WORDS["picture"].format(n=n, title=_(step["title"])))}">',
            "</details>",
            "</details></li>",
        ]
    out += [
        "</ol>",
        "</main>",
        f"<footer><p>{e(WORDS['footer'].format(count=len(steps)))}</p></footer>",
        f'<script src="{up}walkthrough.js"></script>',
        "</body>",
        "</html>",
        "",
    ]
    return "\n".join(out)


def offline_page(levels, lang, langs):
    """What the service worker shows for a page it did not keep, when there is no connection.
    It sends there with the address that failed (?from=), which "Try again" opens."""
    WORDS = lang.words
    rooms = " · ".join(f'<a href="walkthrough/level{n}.html">{e(WORDS["room"].format(level=n))}</a>'
                       for n in levels)
    return "\n".join(head(lang, WORDS["offline title"], WORDS["offline description"], "../" * lang.folder.count("/")) + [
        "<body>",
        "<header>",
        f"<h1>{e(WORDS['offline heading'])}</h1>",
        f"<nav>{e(WORDS['walkthroughs'])} {rooms} · <a href=\"privacy.html\">{e(WORDS['privacy'])}</a></nav>",
        others("offline.html", lang, langs),
        "</header>",
        "<main>",
        f"<p>{e(WORDS['offline text'])}</p>",
        f'<p><a id="again" href="offline.html">{e(WORDS["offline again"])}</a></p>',
        "</main>",
        "<script>",
        "// The address that could not be opened, as the service worker names it: tried again.",
        "(function () {",
        '  var from = new URLSearchParams(location.search).get("from");',
        '  if (from && new URL(from, location.href).origin === location.origin)',
        '    document.getElementById("again").href = from;',
        "})();",
        "</script>",
        "</body>",
        "</html>",
        "",
    ])


def static_page(name, lang, langs):
    """A page of pages/ in the language: its blocks of words translated, its language named and
    linked to its others, its links to the shared style, script and icon from its folder."""
    text = (ROOT / "pages" / name).read_text(encoding="utf-8")
    text = i18n.translate_blocks(text, lang._)
    text = text.replace('<html lang="en">', f'<html lang="{lang.code}">', 1)
    text = text.replace("</header>", others(name, lang, langs) + "\n</header>", 1)
    if lang.folder:
        up = "../" * lang.folder.count("/")
        for shared in SHARED + MADE:
            text = text.replace(f'"{shared}"', f'"{up}{shared}"')
    return text


def tool(name, given):
    """A program of Debian's webp package, as given or on the PATH."""
    found = given or shutil.which(name)
    if not found:
        sys.exit(f"make_walkthrough: {name} not found: the pictures are stored as WebP "
                 "(apt-get install webp, or tools/install-deps.sh)")
    return found


def to_webp(cwebp, png):
    """The replay's PNG as lossless WebP beside it (the same pixels, the codes in a picture
    stay sharp), the PNG removed."""
    webp = png.with_suffix(".webp")
    r = subprocess.run([cwebp, "-quiet", "-lossless", "-z", "6", "-metadata", "none", str(png),
                        "-o", str(webp)], capture_output=True, text=True)
    if r.returncode != 0:
        return f"{png}: cwebp failed: {r.stderr.strip()}"
    png.unlink()
    return None


def build(a):
    assets = pathlib.Path(a.assets).resolve()
    out = pathlib.Path(a.out).resolve()
    lists = step_lists(assets)
    langs = languages()
    cwebp, webpinfo = tool("cwebp", a.cwebp), tool("webpinfo", a.webpinfo)
    new = out.with_name(out.name + ".new")
    shutil.rmtree(new, ignore_errors=True)
    said, pngs = [], []
    for lang in langs:
        folder = new / lang.folder
        (folder / "walkthrough").mkdir(parents=True)
        icon = ["--icon", str(new / "icon.png")] if lang.code == "en" else []
        r = subprocess.run([a.tool, "--assets", str(assets), "--pictures", str(folder / "walkthrough"),
                            "--size", f"{SIZE[0]}x{SIZE[1]}", "--lang", lang.code, *icon, *map(str, lists)],
                           capture_output=True, text=True)
        if r.returncode != 0:
            shutil.rmtree(new, ignore_errors=True)
            sys.exit(f"make_walkthrough: the replay in {lang.code} failed:\n" + r.stdout + r.stderr)
        said.append(r.stdout.strip().replace(str(new), str(out)))
        pngs += sorted((folder / "walkthrough").glob("level*/step-*.png"))
        (folder / "privacy.html").write_text(static_page("privacy.html", lang, langs), encoding="utf-8")
        (folder / "offline.html").write_text(offline_page(list(lists), lang, langs), encoding="utf-8")
        for level, data in lists.items():
            (folder / "walkthrough" / f"level{level}.html").write_text(
                page(level, data["steps"], list(lists), lang, langs), encoding="utf-8")
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        faults = [f for f in pool.map(lambda p: to_webp(cwebp, p), pngs) if f]
    if faults:
        shutil.rmtree(new, ignore_errors=True)
        sys.exit("make_walkthrough: " + "\n  ".join(faults))
    for name in SHARED:
        shutil.copy(ROOT / "pages" / name, new / name)
    problems = check(new, lists, webpinfo)
    if problems:
        shutil.rmtree(new, ignore_errors=True)
        sys.exit("make_walkthrough: the pages made are incomplete:\n  " + "\n  ".join(problems))
    shutil.rmtree(out, ignore_errors=True)
    new.rename(out)
    print("\n".join(said))
    size = sum(p.stat().st_size for p in out.glob("**/walkthrough/level*/step-*.webp"))
    print(f"pages in {out}, in {', '.join(l.code for l in langs)}: {len(pngs)} pictures, {size // 1024} KB")


class Parsed(html.parser.HTMLParser):
    """The ids, local links, pictures, head and text of a page, and any tag left open or closed
    twice."""
    VOID = {"meta", "link", "img", "br", "hr", "input"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.refs, self.imgs, self.stack, self.faults = [], [], [], [], []
        self.description, self.icons, self.text = None, [], []

    def handle_starttag(self, tag, attrs):
        d = dict(attrs)
        if "id" in d:
            self.ids.append(d["id"])
        for key in ("href", "src"):
            if key in d and not re.match(r"[a-z]+:", d[key]):
                self.refs.append(d[key])
        if tag == "img":
            self.imgs.append(d)
        if tag == "meta" and d.get("name") == "description":
            self.description = d.get("content") or ""
        if tag == "link" and d.get("rel") == "icon":
            self.icons.append(d.get("href", ""))
        if tag not in self.VOID:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if tag in self.VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.faults.append(f"</{tag}> closes <{self.stack[-1] if self.stack else 'nothing'}>")
        else:
            self.stack.pop()

    def handle_data(self, data):
        self.text.append(data)


def png_size(path):
    head = path.read_bytes()[:24]
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def webp_size(webpinfo, path):
    """The size of a whole, valid WebP file as webpinfo reads it; None for anything else."""
    r = subprocess.run([webpinfo, str(path)], capture_output=True, text=True)
    w, h = re.search(r"Width: (\d+)", r.stdout), re.search(r"Height: (\d+)", r.stdout)
    if r.returncode != 0 or "No error detected" not in r.stdout or not w or not h:
        return None
    return int(w.group(1)), int(h.group(1))


def check(out, lists, webpinfo):
    problems = []
    for name in SHARED + MADE:
        if not (out / name).is_file():
            problems.append(f"{out / name} is missing")
    if (out / "icon.png").is_file() and png_size(out / "icon.png") != (64, 64):
        problems.append(f"{out / 'icon.png'} is not a 64x64 PNG")
    pages = []
    for lang in languages():
        folder = out / lang.folder
        pages += [(lang, folder / "privacy.html"), (lang, folder / "offline.html")] + \
                 [(lang, folder / "walkthrough" / f"level{n}.html") for n in lists]
    for lang, p in pages:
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
            target = (p.parent / re.split(r"[?#]", ref)[0]).resolve()
            if not target.is_file():
                problems.append(f"{p}: {ref} leads to no file")
        if not parsed.description:
            problems.append(f"{p}: has no description (<meta name=\"description\">)")
        if [(p.parent / i).resolve() for i in parsed.icons] != [(out / "icon.png").resolve()]:
            problems.append(f"{p}: its icon is not the pages' icon.png: {parsed.icons}")
        m = re.fullmatch(r"level(\d+)\.html", p.name)
        if not m:
            continue
        steps = lists.get(int(m.group(1)), {}).get("steps", [])
        want = [f"step-{n}" for n in range(1, len(steps) + 1)]
        if [i for i in parsed.ids if i.startswith("step-")] != want:
            problems.append(f"{p}: its steps are not step-1 .. step-{len(steps)}")
        text = "".join(parsed.text)
        for n, step in enumerate(steps, 1):
            if lang._(step.get("title", "")) not in text:
                problems.append(f"{p}: step {n} does not show its title")
        if len(parsed.imgs) != len(steps):
            problems.append(f"{p}: {len(parsed.imgs)} pictures for {len(steps)} steps")
        for step, img in zip(steps, parsed.imgs):
            src = img.get("src", "")
            pic = p.parent / src
            size = webp_size(webpinfo, pic) if pic.is_file() and src.endswith(".webp") else None
            if size != SIZE:
                problems.append(f"{p}: picture {src} is "
                                f"{'missing' if not pic.is_file() else 'not a whole %dx%d WebP' % SIZE}")
            if img.get("loading") != "lazy":
                problems.append(f"{p}: picture {src} loads with the page, not when it is shown")
            if lang._(step.get("title", "")) not in img.get("alt", ""):
                problems.append(f"{p}: picture {src} does not say what it shows: alt {img.get('alt')!r}")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--tool", help="the escape-room-walkthrough executable")
    ap.add_argument("--out", help="folder to make the pages in (replaced whole)")
    ap.add_argument("--check", metavar="DIR", help="check the pages made in DIR instead")
    ap.add_argument("--assets", default=str(ROOT / "assets"))
    ap.add_argument("--cwebp", help="cwebp (default: on the PATH)")
    ap.add_argument("--webpinfo", help="webpinfo (default: on the PATH)")
    a = ap.parse_args()
    if a.check:
        problems = check(pathlib.Path(a.check), step_lists(pathlib.Path(a.assets)),
                         tool("webpinfo", a.webpinfo))
        for p in problems:
            print(p, file=sys.stderr)
        if problems:
            sys.exit(1)
        print(f"pages in {a.check}: all pages parse, every step has its title and picture")
        return
    if not a.tool or not a.out:
        ap.error("give --tool and --out, or --check DIR")
    build(a)


if __name__ == "__main__":
    main()
