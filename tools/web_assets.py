#!/usr/bin/env python3
"""The asset folder as the web build packs it: every JSON file without its comments (the "//"
entries, which the game skips: notes for whoever edits the art, a fifth of the art's bytes
even compressed) and without its layout, every other file as it is. A player's first visit
fetches what the game reads and no more.

    tools/web_assets.py SOURCE_ASSETS OUT

The game refuses a file with a key twice in an object; so does this, naming the file, since the
copy would otherwise keep one of the two silently.
"""
import json
import os
import shutil
import sys


class Twice(ValueError):
    pass


def pairs(items):
    seen = {}
    for k, v in items:
        if k in seen:
            raise Twice(f"the key {json.dumps(k)} twice in one object")
        seen[k] = v
    return seen


def bare(v):
    if isinstance(v, dict):
        return {k: bare(x) for k, x in v.items() if k != "//"}
    if isinstance(v, list):
        return [bare(x) for x in v]
    return v


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = sys.argv[1], sys.argv[2]
    if os.path.exists(out):
        shutil.rmtree(out)
    for folder, _, names in os.walk(src):
        to = os.path.join(out, os.path.relpath(folder, src))
        os.makedirs(to, exist_ok=True)
        for name in sorted(names):
            path = os.path.join(folder, name)
            if not name.endswith(".json"):
                shutil.copyfile(path, os.path.join(to, name))
                continue
            try:
                with open(path, encoding="utf-8") as f:
                    doc = json.load(f, object_pairs_hook=pairs)
            except (ValueError, UnicodeDecodeError) as e:
                sys.exit(f"web_assets: {path}: {e}")
            with open(os.path.join(to, name), "w", encoding="utf-8") as f:
                json.dump(bare(doc), f, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main()
