#!/usr/bin/env python3
"""The C++ of the game's own layers names things by what they mean: no identifier in their code
is written in capitals (GME_FRAME, LOADBTN) or ends in the script's _FUN/Func. The game's own
names stay only as strings (the stored keys, the dump, the names bound in the art) and in
comments. Usage: names_check.py DIR..."""
import re
import sys
from pathlib import Path


def code_of(text):
    """The text with its comments and string and character literals blanked out."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif text.startswith('R"(', i):
            j = text.find(')"', i + 3)
            i = n if j < 0 else j + 2
            out.append('""')
        elif text[i] in "\"'":
            quote, j = text[i], i + 1
            while j < n and text[j] != quote:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append(quote * 2)
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


CAPITALS = re.compile(r"_?[A-Z][A-Z0-9_]+")
SCRIPT = re.compile(r"_FUN|_Fun|Func\b|FUN[0-9]")


def faults(path):
    code = re.sub(r"#\s*include[^\n]*", "", code_of(path.read_text(encoding="utf-8")))
    found = set()
    for m in re.finditer(r"\b[A-Za-z_][A-Za-z0-9_]*\b", code):
        word = m.group(0)
        letters = sum(c.isalpha() for c in word)
        if (CAPITALS.fullmatch(word) and letters >= 2) or SCRIPT.search(word):
            found.add(word)
    return sorted(found)


def main(dirs):
    bad = 0
    for d in dirs:
        for path in sorted(Path(d).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            words = faults(path)
            if words:
                bad += 1
                print(f"{path}: names in the script's style: {', '.join(words)}")
    if bad:
        print(f"{bad} files name C++ things in capitals or with _FUN; give them names that say "
              "what they are (the game's own names stay as strings)")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
