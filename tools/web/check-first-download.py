#!/usr/bin/env python3
"""Fails the page's build when a file the game opens at start is not in its first download.

    tools/web/check-first-download.py PAGE_JS ASSETS PACK_INDEX

The first download's package lists its files in the page's js (emscripten's loadPackage
metadata). The game reads its fonts, text tables, settings and the menu's pictures before the
menu can show: without them it draws no word, or nothing at all, and says nothing about it. An
exclusion pattern that catches one of them by mistake ends the build here instead. (Of the
shell's pictures, those of the board and later come in a pack the page fetches behind the menu,
PACK_INDEX lists them; the window's icon and door are the desktop's own.)
"""
import json
import os
import re
import sys

# Folders of ASSETS the game opens before its menu is ready (the loader's prefetch and what
# every label and setting reads).
AT_START = ["Fonts", "Localisation", "Configs", "Textures/UI", "Textures/MenuButtons"]
# What may come later instead: the shell's pictures a pack brings.
MAY_COME_LATER = "Textures/UI/"
DESKTOP_ONLY = {"/assets/Textures/UI/Door.png", "/assets/Textures/UI/Icon.png"}


def packaged(js):
    names = set()
    for m in re.finditer(r'loadPackage\((\{"files":\[.*?\]),"remote_package_size"', js):
        for f in json.loads(m.group(1) + "}")["files"]:
            names.add(f["filename"])
    return names


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    js_path, assets, index_path = sys.argv[1:]
    names = packaged(open(js_path, encoding="utf-8").read())
    with open(index_path, encoding="utf-8") as f:
        later = {e["path"] for p in json.load(f)["packs"] for e in p["files"]}
    if not names:
        sys.exit(f"{js_path}: no package of files found (is the page built with --preload-file?)")
    missing = []
    for folder in AT_START:
        top = os.path.join(assets, folder)
        if not os.path.isdir(top):
            missing.append(f"/assets/{folder}/ (not in {assets} either)")
            continue
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = [d for d in dirnames if not d.startswith(".")]
            for f in filenames:
                if f.startswith("."):
                    continue
                want = "/assets/" + os.path.relpath(os.path.join(dirpath, f), assets).replace(os.sep, "/")
                if want in names or want in DESKTOP_ONLY:
                    continue
                if want.startswith("/assets/" + MAY_COME_LATER) and want in later:
                    continue
                missing.append(want)
    if missing:
        sys.exit(f"{js_path}: the first download lacks {len(missing)} file(s) the game opens at "
                 "start: " + ", ".join(sorted(missing)[:12]) + (" ..." if len(missing) > 12 else ""))
    print(f"first download: every file the game opens at start is there ({len(names)} files)")


if __name__ == "__main__":
    main()
