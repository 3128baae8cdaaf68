#!/usr/bin/env python3
"""Builds the game's own pages: one walkthrough page per room from its step list
(assets/walkthrough/level<N>.json), each step under its title and folded until asked for (the
nudge first, the answer and a picture of the moment one more tap later), beside the privacy
statement, a page that says a page was not kept for use offline (the browser build's service
worker shows it), the pages' icon and the style and script of pages/. The pictures come from
escape-room-walkthrough, which replays every step list through the game's headless driver and
draws each step with the game's renderer, so a step that does not do what it says fails the
build, and no picture can show an older room; they are stored as lossless WebP (cwebp, Debian's
webp package), about 40 % smaller than PNG, and load only when their answer is opened.

  tools/make_walkthrough.py --tool build/escape-room-walkthrough --out build/pages
  tools/make_walkthrough.py --check build/pages       # every page parses, every picture is there

OUT is replaced whole: OUT/privacy.html, OUT/offline.html, OUT/icon.png, OUT/style.css,
OUT/walkthrough.js, OUT/walkthrough/level<N>.html and OUT/walkthrough/level<N>/step-<n>.webp.
"""
import argparse, concurrent.futures, html, html.parser, json, os, pathlib, re, shutil, struct, subprocess, sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZE = (400, 240)  # small: the browser keeps a room's pictures once its page is first opened
STATIC = ["privacy.html", "style.css", "walkthrough.js"]
MADE = ["offline.html", "icon.png"]

# Every word of the pages made here, in one place, so that a catalogue can give them in another
# language. Fields in braces are filled in; a step's title, nudge and answer come from its list.
WORDS = {
    "lang": "en",
    "page title": "Room {level} walkthrough · Escape Room",
    "page description": "Room {level} of Escape Room, step by step: each step's title, a nudge "
                        "that points the way, then its answer with a picture of the moment.",
    "heading": "Room {level}: walkthrough",
    "intro": "Stuck? Find your step by its title and open it: it gives a nudge first. The "
             "answer, with a picture of the moment, is one more tap away.",
    "room": "Room {level}",
    "privacy": "Privacy",
    "step": "Step {n}: {title}",
    "done": "✓ done",
    "show answer": "Show the answer",
    "picture": "{title}: the game at the end of step {n}",
    "footer": "{count} steps. Each one was played through the game to its end before this "
              "page was made.",
    "offline title": "Offline · Escape Room",
    "offline description": "Escape Room: this page was not kept for use without a connection.",
    "offline heading": "No connection",
    "offline text": "This page was not kept for use without a connection. The game, its "
                    "walkthroughs and its privacy page work offline, and so do a walkthrough's "
                    "pictures once its page has been opened with a connection.",
    "offline again": "Try again",
    "walkthroughs": "Walkthroughs:",
}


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


def head(title, description, up):
    """The head every page has: its title, description, icon and style; `up` leads to OUT."""
    return [
        "<!doctype html>",
        f'<html lang="{WORDS["lang"]}">',
        "<head>",
        '<meta charset="utf-8">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        f"<title>{e(title)}</title>",
        f'<meta name="description" content="{e(description)}">',
        f'<link rel="icon" type="image/png" href="{up}icon.png">',
        f'<link rel="stylesheet" href="{up}style.css">',
        "</head>",
    ]


def page(level, steps, levels):
    current = ' aria-current="page"'
    rooms = " · ".join(
        f'<a href="level{n}.html"{current if n == level else ""}>{e(WORDS["room"].format(level=n))}</a>'
        for n in levels)
    out = head(WORDS["page title"].format(level=level), WORDS["page description"].format(level=level), "../") + [
        "<body>",
        "<header>",
        f"<h1>{e(WORDS['heading'].format(level=level))}</h1>",
        f"<p>{e(WORDS['intro'])}</p>",
        f'<nav>{rooms} · <a href="../privacy.html">{e(WORDS["privacy"])}</a></nav>',
        "</header>",
        "<main>",
        '<ol class="steps">',
    ]
    for n, step in enumerate(steps, 1):
        out += [
            f'<li><details class="step" id="step-{n}">',
            f'<summary>{e(WORDS["step"].format(n=n, title=step["title"]))}'
            f'<span class="mark"> {e(WORDS["done"])}</span></summary>',
            f'<p class="nudge">{e(step["nudge"])}</p>',
            '<details class="answer">',
            f"<summary>{e(WORDS['show answer'])}</summary>",
            f'<p class="answer-text">{e(step["answer"])}</p>',
            f'<img src="level{level}/step-{n}.webp" width="{SIZE[0]}" height="{SIZE[1]}" '
            f'loading="lazy" decoding="async" alt="{e(WORDS["picture"].format(n=n, title=step["title"]))}">',
            "</details>",
            "</details></li>",
        ]
    out += [
        "</ol>",
        "</main>",
        f"<footer><p>{e(WORDS['footer'].format(count=len(steps)))}</p></footer>",
        '<script src="../walkthrough.js"></script>',
        "</body>",
        "</html>",
        "",
    ]
    return "\n".join(out)


def offline_page(levels):
    """What the service worker shows for a page it did not keep, when there is no connection.
    It sends there with the address that failed (?from=), which "Try again" opens."""
    rooms = " · ".join(f'<a href="walkthrough/level{n}.html">{e(WORDS["room"].format(level=n))}</a>'
                       for n in levels)
    return "\n".join(head(WORDS["offline title"], WORDS["offline description"], "") + [
        "<body>",
        "<header>",
        f"<h1>{e(WORDS['offline heading'])}</h1>",
        f"<nav>{e(WORDS['walkthroughs'])} {rooms} · <a href=\"privacy.html\">{e(WORDS['privacy'])}</a></nav>",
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
    cwebp, webpinfo = tool("cwebp", a.cwebp), tool("webpinfo", a.webpinfo)
    new = out.with_name(out.name + ".new")
    shutil.rmtree(new, ignore_errors=True)
    (new / "walkthrough").mkdir(parents=True)
    r = subprocess.run([a.tool, "--assets", str(assets), "--pictures", str(new / "walkthrough"),
                        "--size", f"{SIZE[0]}x{SIZE[1]}", "--icon", str(new / "icon.png"),
                        *map(str, lists)],
                       capture_output=True, text=True)
    if r.returncode != 0:
        shutil.rmtree(new, ignore_errors=True)
        sys.exit("make_walkthrough: the replay failed:\n" + r.stdout + r.stderr)
    pngs = sorted((new / "walkthrough").glob("level*/step-*.png"))
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        faults = [f for f in pool.map(lambda p: to_webp(cwebp, p), pngs) if f]
    if faults:
        shutil.rmtree(new, ignore_errors=True)
        sys.exit("make_walkthrough: " + "\n  ".join(faults))
    for name in STATIC:
        shutil.copy(ROOT / "pages" / name, new / name)
    (new / "offline.html").write_text(offline_page(list(lists)), encoding="utf-8")
    for level, data in lists.items():
        (new / "walkthrough" / f"level{level}.html").write_text(
            page(level, data["steps"], list(lists)), encoding="utf-8")
    problems = check(new, lists, webpinfo)
    if problems:
        shutil.rmtree(new, ignore_errors=True)
        sys.exit("make_walkthrough: the pages made are incomplete:\n  " + "\n  ".join(problems))
    shutil.rmtree(out, ignore_errors=True)
    new.rename(out)
    print(r.stdout.strip().replace(str(new), str(out)))
    size = sum(p.stat().st_size for p in out.glob("walkthrough/level*/step-*.webp"))
    print(f"pages in {out}: {len(pngs)} pictures, {size // 1024} KB")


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
    for name in STATIC + MADE:
        if not (out / name).is_file():
            problems.append(f"{out / name} is missing")
    if (out / "icon.png").is_file() and png_size(out / "icon.png") != (64, 64):
        problems.append(f"{out / 'icon.png'} is not a 64x64 PNG")
    pages = [out / "privacy.html", out / "offline.html"] + \
            [out / "walkthrough" / f"level{n}.html" for n in lists]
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
            if step.get("title", "") not in text:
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
            if step.get("title", "") not in img.get("alt", ""):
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
