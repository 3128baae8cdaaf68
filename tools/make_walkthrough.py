#!/usr/bin/env python3
"""Builds the game's own pages: one walkthrough page per room from its step list
(assets/walkthrough/level<N>.json), each step folded until asked for (the nudge first, the
answer and a picture of the moment one more tap later), beside the privacy statement and the
style and script of pages/. The pictures come from escape-room-walkthrough, which replays every
step list through the game's headless driver and draws each step with the game's renderer, so a
step that does not do what it says fails the build, and no picture can show an older room.

  tools/make_walkthrough.py --tool build/escape-room-walkthrough --out build/pages
  tools/make_walkthrough.py --check build/pages       # every page parses, every picture is there

OUT is replaced whole: OUT/privacy.html, OUT/style.css, OUT/walkthrough.js,
OUT/walkthrough/level<N>.html and OUT/walkthrough/level<N>/step-<n>.png.
"""
import argparse, html, html.parser, json, pathlib, re, shutil, struct, subprocess, sys, tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZE = (400, 240)  # small: the browser caches a page's pictures when the page is first opened
STATIC = ["privacy.html", "style.css", "walkthrough.js"]


def step_lists(assets):
    lists = {}
    for path in sorted((assets / "walkthrough").glob("level*.json")):
        m = re.fullmatch(r"level(\d+)\.json", path.name)
        if m:
            lists[int(m.group(1))] = json.loads(path.read_text(encoding="utf-8"))
    if not lists:
        sys.exit(f"make_walkthrough: no step lists in {assets / 'walkthrough'}")
    return lists


def page(level, steps, levels):
    e = lambda s: html.escape(s, quote=True)
    current = ' aria-current="page"'
    rooms = " · ".join(
        f'<a href="level{n}.html"{current if n == level else ""}>Room {n}</a>' for n in levels)
    out = [
        "<!doctype html>",
        '<html lang="en">',
        "<head>",
        '<meta charset="utf-8">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        f"<title>Room {level} walkthrough · Escape Room</title>",
        '<link rel="stylesheet" href="../style.css">',
        "</head>",
        "<body>",
        "<header>",
        f"<h1>Room {level}: walkthrough</h1>",
        "<p>Stuck? Open the step you are on: it gives a nudge first. The answer, with a picture "
        "of the moment, is one more tap away.</p>",
        f"<nav>{rooms} · <a href=\"../privacy.html\">Privacy</a></nav>",
        "</header>",
        "<main>",
        '<ol class="steps">',
    ]
    for n, step in enumerate(steps, 1):
        out += [
            f'<li><details class="step" id="step-{n}">',
            f"<summary>Step {n}</summary>",
            f'<p class="nudge">{e(step["nudge"])}</p>',
            '<details class="answer">',
            "<summary>Show the answer</summary>",
            f'<p class="answer-text">{e(step["answer"])}</p>',
            f'<img src="level{level}/step-{n}.png" width="{SIZE[0]}" height="{SIZE[1]}" '
            f'alt="The game at the end of step {n}">',
            "</details>",
            "</details></li>",
        ]
    out += [
        "</ol>",
        "</main>",
        f"<footer><p>{len(steps)} steps. Each one was played through the game to its end "
        "before this page was made.</p></footer>",
        '<script src="../walkthrough.js"></script>',
        "</body>",
        "</html>",
        "",
    ]
    return "\n".join(out)


def build(a):
    assets = pathlib.Path(a.assets).resolve()
    out = pathlib.Path(a.out).resolve()
    lists = step_lists(assets)
    new = out.with_name(out.name + ".new")
    shutil.rmtree(new, ignore_errors=True)
    (new / "walkthrough").mkdir(parents=True)
    r = subprocess.run([a.tool, "--assets", str(assets), "--pictures", str(new / "walkthrough"),
                        "--size", f"{SIZE[0]}x{SIZE[1]}", *map(str, lists)],
                       capture_output=True, text=True)
    if r.returncode != 0:
        shutil.rmtree(new, ignore_errors=True)
        sys.exit("make_walkthrough: the replay failed:\n" + r.stdout + r.stderr)
    for name in STATIC:
        shutil.copy(ROOT / "pages" / name, new / name)
    for level, data in lists.items():
        (new / "walkthrough" / f"level{level}.html").write_text(
            page(level, data["steps"], list(lists)), encoding="utf-8")
    problems = check(new, lists)
    if problems:
        shutil.rmtree(new, ignore_errors=True)
        sys.exit("make_walkthrough: the pages made are incomplete:\n  " + "\n  ".join(problems))
    shutil.rmtree(out, ignore_errors=True)
    new.rename(out)
    print(r.stdout.strip().replace(str(new), str(out)))
    print(f"pages in {out}")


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
    for name in STATIC:
        if not (out / name).is_file():
            problems.append(f"{out / name} is missing")
    pages = [out / "privacy.html"] + [out / "walkthrough" / f"level{n}.html" for n in lists]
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
