#!/usr/bin/env python3
"""Draws the launcher icon from the game's own art: room 1's exit door with the loader's key
across it, on the shell's night blue. The game's headless driver renders it, so the icon is
drawn by the same renderer as the game, at each size straight from the vector art.

  tools/make_icon.py --bin build/escape-room --out-dir build/icons 16 32 48 256

writes OUT/hicolor/NxN/apps/escape-room.png for each size N.
"""
import argparse, json, pathlib, shutil, subprocess, sys, tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIDE = 256  # the icon's own stage; every size is this stage stretched

# Symbols from the asset files, placed on the icon's stage (bottom first).
ICON = [
    {"shapes": [{"rect": [0, 0, SIDE, SIDE], "fill": "night"},
                {"rect": [10, 10, SIDE - 20, SIDE - 20], "radius": 28, "fill": "navy",
                 "stroke": "line", "width": 6}]},
    # The exit door (262..414 × 110..392 in its scene), in the middle.
    {"clip": "L1S3DoorLeafClosed", "x": -117, "y": -58, "scale": 0.73},
    # The key (about -58..51 × -22..22 around its middle), across the door's lower half.
    {"clip": "Key", "x": 164, "y": 190, "scale": 1.1, "rotation": -35},
]
NEEDED = ["L1S3DoorLeafClosed", "Key"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("sizes", nargs="+", type=int, help="icon sizes in pixels")
    ap.add_argument("--out-dir", required=True, help="folder to hold hicolor/")
    ap.add_argument("--bin", required=True, help="the escape-room executable")
    ap.add_argument("--assets", default=str(ROOT / "assets"))
    a = ap.parse_args()
    for n in a.sizes:
        if not 8 <= n <= 1024:
            sys.exit(f"make_icon: size {n} must lie from 8 to 1024")

    with tempfile.TemporaryDirectory() as tmp:
        dst = pathlib.Path(tmp) / "assets"
        shutil.copytree(a.assets, dst)
        clips = dst / "clips"
        files = {p: json.loads(p.read_text()) for p in sorted(clips.glob("*.json"))}
        symbols = {name for top in files.values() for name in top.get("symbols", {})}
        missing = [s for s in NEEDED if s not in symbols]
        if missing:
            sys.exit(f"make_icon: {a.assets}/clips has no symbol {', '.join(missing)}")
        main_file = next((p for p, top in files.items() if "main" in top), None)
        if not main_file:
            sys.exit(f"make_icon: no asset file in {a.assets}/clips names the main symbol")
        top = files[main_file]
        top["stage"] = [SIDE, SIDE]
        # Frame 1 shows only the icon; what spans every frame (the parked exit prompt) stays.
        main = top["symbols"][top["main"]]
        kept = [it for it in main.get("items", []) if it.get("frames") is None]
        main["items"] = [dict(it, frames=1) for it in ICON] + kept
        main_file.write_text(json.dumps(top))

        script = ""
        outs = []
        for n in a.sizes:
            out = pathlib.Path(a.out_dir).resolve() / "hicolor" / f"{n}x{n}" / "apps" / "escape-room.png"
            out.parent.mkdir(parents=True, exist_ok=True)
            script += f"screenshot {out} {n}x{n}\n"
            outs.append(out)
        script += "quit\n"
        r = subprocess.run([a.bin, "--headless", "--assets", str(dst), "--store-dir", tmp],
                           input=script, capture_output=True, text=True)
        answers = [json.loads(l) for l in r.stdout.splitlines() if l.startswith("{")]
        bad = [x for x in answers if not x.get("ok")]
        if r.returncode != 0 or bad or len(answers) < len(outs):
            sys.exit("make_icon: the driver failed:\n" + r.stdout + r.stderr)
        for out in outs:
            print(out)


if __name__ == "__main__":
    main()
