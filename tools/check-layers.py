#!/usr/bin/env python3
"""The layers of the tree, checked include by include.

    platform/ (facility headers at its root; core/ and the backends below it)
      <- play/ shell/ ads/ promo/ device/ scenes/  (the game: platform/ root headers only)
      <- app/                                      (puts the game together, picks backends)

Fails, naming the file, the line and the rule, when
  - a platform file includes a game folder;
  - a game file other than app/'s includes anything below platform/'s root (core/, a backend);
  - the ad mediation (ads/ itself, not its adapters or consent views) includes shell/, promo/
    or an adapter (the networks are offered from app/);
  - a library's own headers appear outside the backend that serves it.
Tests, benchmarks, fuzz targets and tools are not the shipped game and may reach anything.

    tools/check-layers.py [ROOT]
"""
import pathlib
import re
import sys

GAME = ("play", "shell", "ads", "promo", "device", "scenes")
SHIPPED = GAME + ("app", "platform")
# A library's headers -> the one backend folder allowed to include them.
LIBRARIES = [
    (re.compile(r"<SDL[^>]*>"), "platform/sdl/"),
    (re.compile(r"<curl/[^>]*>"), "platform/curl/"),
    (re.compile(r"<sqlite3\.h>"), "platform/sqlite/"),
    (re.compile(r"<emscripten[^>]*>"), "platform/web/"),
    (re.compile(r"<plist/[^>]*>"), "platform/plist/"),
]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"][^>"]+[>"])')


def broken_rules(rel, target):
    """The rules `#include target` in the file at `rel` breaks."""
    top = rel.split("/", 1)[0]
    name = target[1:-1]
    quoted = target.startswith('"')
    if top == "platform" and quoted and name.split("/", 1)[0] in GAME + ("app",):
        yield "the platform includes no game code"
    if top in GAME and quoted and name.startswith("platform/") and name.count("/") > 1:
        yield "game code includes only platform/'s root headers (backends are app/'s to pick)"
    if top == "ads" and rel.count("/") == 1 and quoted and (
            name.split("/", 1)[0] in ("shell", "promo") or name.count("/") > 1):
        yield ("the ad mediation knows the adapter contract only: no shell, promotion or "
               "adapter (app/ ties them)")
    if quoted and name.startswith("platform/web/") and not rel.startswith("platform/web/"):
        yield "the page's backend is reached through platform/browser.h"
    for pattern, home in LIBRARIES:
        if pattern.fullmatch(target) and not rel.startswith(home):
            yield f"{target} belongs to {home} alone"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = []
    for top in SHIPPED:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if m:
                    for rule in broken_rules(rel, m.group(1)):
                        found.append(f"{rel}:{number}: {m.group(1)}: {rule}")
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"layers: {len(found)} include(s) out of their layer (see docs/ARCHITECTURE.md)",
              file=sys.stderr)
        return 1
    print("layers: every include keeps to its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
