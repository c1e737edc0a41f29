#!/usr/bin/env python3
"""Every letter the game's text tables use, for cutting the page's fonts down to them.

    tools/web/letters.py TABLE.json... OUT.txt

Reads every string in the tables (the six languages' texts and terms) and writes the letters
they use, with printable ASCII (digits, signs, what a grown-up types) always in.
"""
import json
import sys


def strings(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, dict):
        for v in node.values():
            yield from strings(v)
    elif isinstance(node, list):
        for v in node:
            yield from strings(v)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    letters = {chr(c) for c in range(0x20, 0x7F)} | {"\u2026", "\u00a0"}
    for path in sys.argv[1:-1]:
        with open(path, encoding="utf-8") as f:
            for s in strings(json.load(f)):
                letters.update(s)
    letters.discard("\n")
    with open(sys.argv[-1], "w", encoding="utf-8") as out:
        out.write("".join(sorted(letters)))


if __name__ == "__main__":
    main()
