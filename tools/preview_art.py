#!/usr/bin/env python3
"""Screenshot any asset symbols, also those the game cannot reach yet (prompts, end pages).

A temporary copy of the asset folder gets a main timeline whose first frame shows only the
backdrop and the given items; the headless driver then waits and takes the screenshot.

  tools/preview_art.py -o /tmp/home.png HomePrompt
  tools/preview_art.py -o /tmp/pan.png '{"clip": "L1Panel", "x": 690}' --wait 500
  tools/preview_art.py -o /tmp/end.png --bg none CompleteBanner --wait 300

An item is a symbol name (placed at 0, 0) or a JSON item object as written in the asset files.
"Name@F" stands for frame F of symbol Name, frozen (keyframe motion is left out):
  tools/preview_art.py -o /tmp/final.png --bg none Level1@5
"""
import argparse, json, pathlib, shutil, subprocess, sys, tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def find_binary():
    for b in sorted(ROOT.glob("build*/escape-room")):
        if b.is_file():
            return b
    sys.exit("preview_art: no build*/escape-room found; build it or pass --bin")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("items", nargs="+", help="symbol names or JSON item objects")
    ap.add_argument("-o", "--out", required=True, help="PNG to write")
    ap.add_argument("--wait", type=int, default=0, help="game milliseconds before the shot")
    ap.add_argument("--bg", default="ShellBack", help="backdrop symbol, or none")
    ap.add_argument("--assets", default=str(ROOT / "assets"))
    ap.add_argument("--bin", default=None)
    a = ap.parse_args()

    items = []
    for it in a.items:
        try:
            items.append(json.loads(it) if it.lstrip().startswith("{") else {"clip": it})
        except json.JSONDecodeError as e:
            sys.exit(f"preview_art: item {it!r} is not valid JSON: {e}")
    for it in items:
        it["frames"] = 1

    binary = pathlib.Path(a.bin) if a.bin else find_binary()
    with tempfile.TemporaryDirectory() as tmp:
        dst = pathlib.Path(tmp)
        shutil.copytree(a.assets, dst, dirs_exist_ok=True)
        clips = dst / "clips"
        main_file = next((p for p in clips.glob("*.json") if "main" in json.loads(p.read_text())),
                         None)
        if not main_file:
            sys.exit("preview_art: no asset file names the main symbol")
        top = json.loads(main_file.read_text())
        _freeze(items, clips, top)
        main = top["symbols"][top["main"]]
        # Frame 1 keeps only what spans every frame (the parked exit prompt), above the items.
        kept = [it for it in main.get("items", []) if not _on_first(it)]
        shown = ([{"clip": a.bg, "frames": 1}] if a.bg != "none" else []) + items
        main["items"] = shown + kept
        main_file.write_text(json.dumps(top))
        script = f"wait {a.wait}\nscreenshot {pathlib.Path(a.out).resolve()}\nquit\n"
        r = subprocess.run([str(binary), "--headless", "--assets", str(dst)], input=script,
                           capture_output=True, text=True)
        answers = [json.loads(l) for l in r.stdout.splitlines() if l.startswith("{")]
        bad = [x for x in answers if not x.get("ok")]
        if r.returncode != 0 or bad or not answers:
            sys.exit("preview_art: the driver failed:\n" + r.stdout + r.stderr)
        sys.stderr.write(r.stderr)
        print(a.out)


def _freeze(items, clips, top):
    """Turns each "Name@F" into a one-frame copy of symbol Name holding what frame F holds."""
    symbols = {}
    for p in clips.glob("*.json"):
        symbols.update(json.loads(p.read_text()).get("symbols", {}))
    for it in items:
        name, at, frame = it["clip"].partition("@")
        if not at:
            continue
        if name not in symbols or not frame.isdigit():
            sys.exit(f"preview_art: {it['clip']!r}: no symbol {name!r} or bad frame")
        f, src = int(frame), symbols[name]
        kept = []
        for item in src.get("items", []):
            span = item.get("frames", [1, src.get("frames", 1)])
            lo, hi = (span, span) if isinstance(span, int) else span
            if lo <= f <= hi:
                kept.append({k: v for k, v in item.items() if k not in ("frames", "keys")})
        frozen = f"Preview_{name}_{f}"
        top["symbols"][frozen] = {"items": kept}
        it["clip"] = frozen


def _on_first(item):
    f = item.get("frames")
    if f is None:
        return False  # on every frame: the exit prompt, parked at y -800
    return f == 1 or (isinstance(f, list) and f[0] <= 1)


if __name__ == "__main__":
    main()
