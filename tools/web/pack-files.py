#!/usr/bin/env python3
"""Writes the page's picture packs, each a file of its own, and their list.

    tools/web/pack-files.py ASSETS OUT_DIR [MUSIC.ogg...]

For every pack of ASSETS/Configs/PacksList.json: OUT_DIR/packs/<Name>.data, its item pictures
and backgrounds one after another; OUT_DIR/packs/Board.data, what every board shows and plays
beside its pack's pictures (its buttons, the bursts, the hint's hand, the sounds of play: a
board opens once it and its pack are here); OUT_DIR/packs/Music.data, the music (the page's own Ogg
files, as /assets/Music/<name>.ogg), which no browser plays before the first touch; and
OUT_DIR/packs/Later.data, what the game shows only after a while (the balloons at a board's
end, the house promotion's pictures, the panel a pressed card shows while its board loads). OUT_DIR/packs/index.json lists each file's pictures by where they go
in the page's file system and where they lie in the pack file; the page fetches it and the
packs by these names (through Module.locateFile, so a site may rename them). The page's
first download leaves these folders out (cmake/Web.cmake).
"""
import json
import os
import sys

# What every board needs beside its pack, fetched first of all behind the menu. The menu's own
# star and its two sounds (a button's, a card's bell) stay in the first download; cmake/Web.cmake
# leaves the rest out of it.
BOARD = ["Textures/Effects", "Textures/UI/Next.png", "Textures/UI/Home.png",
         "Textures/UI/Camera.png", "Sounds"]
MENU_KEEPS = {"Textures/Effects/Star1.png", "Sounds/pickItem003.ogg", "Sounds/bell03.ogg"}
# What the game shows only after a while, fetched behind the menu after the music.
LATER = ["Textures/Balloons", "Textures/Promo", "Textures/UI/LoadingPanel.png"]
# Names of the files that are not picture packs.
OWN = ("Board", "Music", "Later")


def pack_folders(name):
    return [f"Textures/Items/Items{name}", f"Textures/Backgrounds/Background{name}"]


def files_under(assets, folder):
    if os.path.isfile(os.path.join(assets, folder)):
        return [folder]
    out = []
    for dirpath, dirnames, filenames in os.walk(os.path.join(assets, folder)):
        dirnames.sort()
        for f in sorted(filenames):
            if not f.startswith("."):
                out.append(os.path.relpath(os.path.join(dirpath, f), assets))
    return out


def write_pack(assets, out_dir, name, folders, first=False, extra=(), leave=(), board=False):
    """`extra`: (file, path in the page) pairs from outside ASSETS; `leave`: files not taken."""
    files, at = [], 0
    url = f"packs/{name}.data"
    sources = [(os.path.join(assets, rel), "/assets/" + rel.replace(os.sep, "/"))
               for folder in folders for rel in files_under(assets, folder)
               if rel.replace(os.sep, "/") not in leave] + list(extra)
    with open(os.path.join(out_dir, url + ".tmp"), "wb") as out:
        for source, path in sources:
            with open(source, "rb") as f:
                data = f.read()
            out.write(data)
            files.append({"path": path, "start": at, "end": at + len(data)})
            at += len(data)
    os.replace(os.path.join(out_dir, url + ".tmp"), os.path.join(out_dir, url))
    entry = {"name": name, "url": url, "bytes": at, "files": files}
    if first:
        entry["first"] = True
    if board:
        entry["board"] = True
    return entry


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    assets, out_dir, music = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(os.path.join(out_dir, "packs"), exist_ok=True)
    with open(os.path.join(assets, "Configs/PacksList.json"), encoding="utf-8") as f:
        names = [p["PackName"] for p in json.load(f)["list"]]
    for own in OWN:
        if own in names:
            sys.exit(f"a pack may not be called {own}: a file of the page's own has that name")
    # What every board needs first, then the music: the child hears it from the first touch on.
    packs = [write_pack(assets, out_dir, "Board", BOARD, first=True, leave=MENU_KEEPS, board=True),
             write_pack(assets, out_dir, "Music", [], first=True,
                        extra=[(m, "/assets/Music/" + os.path.basename(m)) for m in music]),
             write_pack(assets, out_dir, "Later", LATER, first=True)]
    packs += [write_pack(assets, out_dir, n, pack_folders(n)) for n in names]
    index = os.path.join(out_dir, "packs", "index.json")
    with open(index + ".tmp", "w", encoding="utf-8") as f:
        json.dump({"packs": packs}, f, separators=(",", ":"))
    os.replace(index + ".tmp", index)


if __name__ == "__main__":
    main()
