#!/usr/bin/env python3
"""Draws the launcher icon at each size: symbol AppIcon of the asset files (room 1's exit door
with the loader's key across it, on a rounded navy tile with transparent corners), through the
game's headless driver, so the icon is drawn by the same renderer as the game and the window's
own icon, at each size straight from the vector art.

  tools/make_icon.py --bin build/escape-room --out-dir build/icons 16 32 48 256
  tools/make_icon.py --bin build/escape-room --out-dir build/icons --maskable 512

writes OUT/hicolor/NxN/apps/escape-room.png for each size N; with --maskable the icon for
launchers that cut it to their own shape (AppIconMaskable: opaque to its edges, the picture
inside the middle 80 %), OUT/maskable/NxN.png.
"""
import argparse, json, pathlib, subprocess, sys, tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("sizes", nargs="+", type=int, help="icon sizes in pixels")
    ap.add_argument("--out-dir", required=True, help="folder to hold hicolor/")
    ap.add_argument("--bin", required=True, help="the escape-room executable")
    ap.add_argument("--assets", default=str(ROOT / "assets"))
    ap.add_argument("--maskable", action="store_true", help="draw the maskable icon instead")
    a = ap.parse_args()
    for n in a.sizes:
        if not 8 <= n <= 1024:
            sys.exit(f"make_icon: size {n} must lie from 8 to 1024")

    script = ""
    outs = []
    for n in a.sizes:
        if a.maskable:
            out = pathlib.Path(a.out_dir).resolve() / "maskable" / f"{n}x{n}.png"
        else:
            out = pathlib.Path(a.out_dir).resolve() / "hicolor" / f"{n}x{n}" / "apps" / "escape-room.png"
        out.parent.mkdir(parents=True, exist_ok=True)
        script += f"icon {out} {n}{' maskable' if a.maskable else ''}\n"
        outs.append(out)
    script += "quit\n"
    with tempfile.TemporaryDirectory() as stores:
        r = subprocess.run([a.bin, "--headless", "--assets", a.assets, "--store-dir", stores],
                           input=script, capture_output=True, text=True)
    answers = [json.loads(l) for l in r.stdout.splitlines() if l.startswith("{")]
    bad = [x for x in answers if not x.get("ok")]
    if r.returncode != 0 or bad or len(answers) < len(outs):
        sys.exit("make_icon: the driver failed:\n" + r.stdout + r.stderr)
    for out in outs:
        print(out)


if __name__ == "__main__":
    main()
