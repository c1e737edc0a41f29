#!/usr/bin/env python3
"""Writes the files a web host serves (build/web/site/) from the browser build in build/web.

    tools/web/make-site.py BUILD_DIR ICON_PNG SW_TEMPLATE [NGINX_TEMPLATE]

Every file but the page (index.html), the service worker (sw.js) and favicon.ico is named by
its content hash (shadow-match.1a2b3c4d5e6f.wasm), so a host may keep it forever and a new
build never mixes with an old one: the page names the files of its own build only. The page
finds them through the name map written into it (Module.locateFile). The site is written
next to the old one and swapped in with one rename (build/web/site is a link to it). Compressible files get a .br
sibling (Brotli at its best, a seventh smaller than gzip's) and a .gz one, for servers that send
them as they are (nginx's brotli_static and gzip_static, tools/serve-web) to browsers that take
them. Brotli's best takes seconds for the wasm: each .br is kept in BUILD_DIR/brotli under its
file's hashed name and written again only for new content.
"""
import base64
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

NAME = "Shadow Match"
THEME = "#81d4fa"  # the icon's sky
BACKGROUND = "#8fc9e8"  # the page's own colour while it loads
COMPRESS = (".html", ".js", ".wasm", ".data", ".webmanifest", ".ico", ".json")
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z0-9]+$")
BROTLI = shutil.which("brotli") or sys.exit("brotli is missing (tools/install-deps.sh --web)")


# --- PNG, just what the icons need: 8-bit RGBA in, 8-bit RGBA out --------------------------
def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace:
                sys.exit(f"{path}: the icon must be 8-bit RGBA, not interlaced")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows


def write_png(w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def resize(w, h, rows, size):
    """Area average to size x size, on premultiplied colour (no dark fringe at the edges)."""
    out = []
    scale = w / size
    for oy in range(size):
        y0, y1 = oy * scale, (oy + 1) * scale
        line = bytearray(size * 4)
        for ox in range(size):
            x0, x1 = ox * scale, (ox + 1) * scale
            acc = [0.0, 0.0, 0.0, 0.0]
            for y in range(int(y0), min(h, int(y1 + 0.9999))):
                wy = min(y + 1, y1) - max(y, y0)
                row = rows[y]
                for x in range(int(x0), min(w, int(x1 + 0.9999))):
                    wt = wy * (min(x + 1, x1) - max(x, x0))
                    a = row[x * 4 + 3] * wt
                    acc[0] += row[x * 4] * a
                    acc[1] += row[x * 4 + 1] * a
                    acc[2] += row[x * 4 + 2] * a
                    acc[3] += a
            area = scale * scale
            alpha = acc[3] / area
            for c in range(3):
                line[ox * 4 + c] = min(255, round(acc[c] / acc[3])) if acc[3] else 0
            line[ox * 4 + 3] = min(255, round(alpha))
        out.append(line)
    return out


def maskable(w, h, rows, size):
    """The icon at 80 % on a full square of its own sky: launchers cut any shape out of it and
    the picture stays inside their safe circle."""
    inner = round(size * 0.8)
    small = resize(w, h, rows, inner)
    top, bottom = (0x81, 0xD4, 0xFA), (0xB2, 0xEB, 0xF2)
    off = (size - inner) // 2
    out = []
    for y in range(size):
        t = y / (size - 1)
        sky = [round(top[c] + (bottom[c] - top[c]) * t) for c in range(3)]
        line = bytearray(bytes(sky + [255]) * size)
        if off <= y < off + inner:
            src = small[y - off]
            for x in range(inner):
                a = src[x * 4 + 3]
                if a:
                    for c in range(3):
                        o = (off + x) * 4 + c
                        line[o] = (src[x * 4 + c] * a + line[o] * (255 - a) + 127) // 255
        out.append(line)
    return out


def icons(icon_png, cache):
    """icon-192.png, icon-512.png, icon-maskable-512.png and favicon.ico (a 48 px PNG inside),
    kept in `cache` until the game's icon changes."""
    names = ["icon-192.png", "icon-512.png", "icon-maskable-512.png", "favicon.ico"]
    stamp = os.path.join(cache, "source.sha256")
    digest = hashlib.sha256(open(icon_png, "rb").read()).hexdigest()
    if os.path.exists(stamp) and open(stamp).read() == digest and \
            all(os.path.exists(os.path.join(cache, n)) for n in names):
        return {n: os.path.join(cache, n) for n in names}
    os.makedirs(cache, exist_ok=True)
    w, h, rows = read_png(icon_png)
    made = {
        "icon-192.png": write_png(192, 192, resize(w, h, rows, 192)),
        "icon-512.png": write_png(512, 512, resize(w, h, rows, 512) if w != 512 else rows),
        "icon-maskable-512.png": write_png(512, 512, maskable(w, h, rows, 512)),
    }
    png48 = write_png(48, 48, resize(w, h, rows, 48))
    # ICONDIR, one ICONDIRENTRY, then the PNG itself (browsers read PNG inside ICO).
    made["favicon.ico"] = struct.pack("<HHH", 0, 1, 1) + \
        struct.pack("<BBBBHHII", 48, 48, 0, 0, 1, 32, len(png48), 22) + png48
    for n, body in made.items():
        open(os.path.join(cache, n), "wb").write(body)
    open(stamp, "w").write(digest)
    return {n: os.path.join(cache, n) for n in names}


# --- the site ------------------------------------------------------------------------------
def brotli(body, cache, name):
    """Brotli at quality 11 (Debian's brotli tool), from `cache` when the name is a hashed one."""
    kept = os.path.join(cache, os.path.basename(name) + ".br") if HASHED.search(name) else None
    if kept and os.path.exists(kept):
        return open(kept, "rb").read()
    packed = subprocess.run([BROTLI, "-q", "11", "-c"], input=body, stdout=subprocess.PIPE,
                            check=True).stdout
    if kept:
        os.makedirs(cache, exist_ok=True)
        with open(kept + ".tmp", "wb") as f:
            f.write(packed)
        os.replace(kept + ".tmp", kept)
    return packed


def inline_hashes(page, tag):
    """The CSP source of each inline <script> (one with no src) or <style> of the page."""
    bodies = re.findall(rf"<{tag}>(.*?)</{tag}>", page, re.S)
    return ["'sha256-" + base64.b64encode(hashlib.sha256(b.encode()).digest()).decode() + "'"
            for b in bodies]


def hashed(name, body):
    stem, dot, ext = name.rpartition(".")
    return f"{stem}.{hashlib.sha256(body).hexdigest()[:12]}.{ext}"


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    build, icon_png, sw_template = sys.argv[1:4]
    nginx_template = sys.argv[4] if len(sys.argv) == 5 else None
    page_path = os.path.join(build, "shadow-match.html")
    page = open(page_path, encoding="utf-8").read()

    # Source name (as the page and the game ask for it) -> bytes.
    files = {}
    for n in ("shadow-match.js", "shadow-match.wasm", "shadow-match.data"):
        p = os.path.join(build, n)
        if os.path.exists(p):
            files[n] = open(p, "rb").read()
    # The packager names its package with a random id (used only by its own cache, which the
    # page leaves off): one made from the data instead, so a rebuild gives the same js.
    if "shadow-match.js" in files and "shadow-match.data" in files:
        fixed = hashlib.sha256(files["shadow-match.data"]).hexdigest()
        fixed = f"{fixed[:8]}-{fixed[8:12]}-{fixed[12:16]}-{fixed[16:20]}-{fixed[20:32]}"
        js, n = re.subn(rb'"package_uuid": ?"[0-9a-f-]{36}"', b'"package_uuid":"' + fixed.encode() + b'"',
                        files["shadow-match.js"])
        if n != 1:
            sys.exit("shadow-match.js: no package id to fix (has emscripten's packager changed?)")
        files["shadow-match.js"] = js
    first = list(files)  # the first download: what the page needs before the menu
    packs = []
    pack_dir = os.path.join(build, "packs")
    if os.path.isdir(pack_dir):
        for n in sorted(os.listdir(pack_dir)):
            if os.path.isfile(os.path.join(pack_dir, n)):
                files["packs/" + n] = open(os.path.join(pack_dir, n), "rb").read()
                # The list of packs is part of the first download; the packs come later.
                (first if n.endswith(".json") else packs).append("packs/" + n)
    icon_files = icons(icon_png, os.path.join(build, "icons"))
    for n in ("icon-192.png", "icon-512.png", "icon-maskable-512.png"):
        files[n] = open(icon_files[n], "rb").read()
    names = {n: hashed(n, body) for n, body in files.items()}

    manifest = {
        "name": NAME,
        "short_name": NAME,
        "description": "Drag each picture onto its shadow: a calm game for children of 2 to 5.",
        "start_url": "./",
        "scope": "./",
        "id": "./",
        "display": "fullscreen",
        "orientation": "any",
        "theme_color": THEME,
        "background_color": BACKGROUND,
        "icons": [
            {"src": names["icon-192.png"], "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": names["icon-512.png"], "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": names["icon-maskable-512.png"], "sizes": "512x512", "type": "image/png",
             "purpose": "maskable"},
        ],
    }
    files["manifest.webmanifest"] = (json.dumps(manifest, indent=1) + "\n").encode()
    names["manifest.webmanifest"] = hashed("manifest.webmanifest", files["manifest.webmanifest"])
    build_id = hashlib.sha256("".join(sorted(names.values())).encode()).hexdigest()[:12]

    # The page: its links and script point at this build's names, and it carries the map.
    for n, h in names.items():
        page = re.sub(r'(\b(?:href|src)=")' + re.escape(n) + '"', r"\g<1>" + h + '"', page)
    page = page.replace("var smFiles = {};", "var smFiles = " + json.dumps(
        {n: h for n, h in names.items()}, sort_keys=True) + "; var smBuild = \"" + build_id + "\";", 1)
    sizes = json.dumps({names[n]: len(body) for n, body in files.items()}, sort_keys=True)
    page = page.replace("var smSizes = {};", "var smSizes = " + sizes + ";", 1)
    if "var smSizes = " + sizes not in page:
        sys.exit(f"{page_path}: no 'var smSizes = {{}};' to fill in")
    if build_id not in page:
        sys.exit(f"{page_path}: no 'var smFiles = {{}};' to fill in")
    files_out = {names[n]: body for n, body in files.items()}
    files_out["index.html"] = page.encode()
    files_out["favicon.ico"] = open(icon_files["favicon.ico"], "rb").read()
    # The service worker: this build's id and what it keeps.
    sw = open(sw_template, encoding="utf-8").read()
    precache = ["./", "index.html", names["manifest.webmanifest"]] + \
        [names[n] for n in first] + [names[n] for n in ("icon-192.png", "icon-512.png",
                                                         "icon-maskable-512.png")]
    sw = sw.replace('"%BUILD%"', json.dumps(build_id)).replace(
        "[/* PRECACHE */]", json.dumps(precache)).replace(
        "[/* PACKS */]", json.dumps([names[n] for n in packs])).replace("{/* SIZES */}", sizes)
    files_out["sw.js"] = sw.encode()
    # The host's configuration, its Content-Security-Policy allowing this page's own inline
    # script and style by their hashes (they change with every build).
    if nginx_template:
        conf = open(nginx_template, encoding="utf-8").read()
        for mark, tag in (("%PAGE_SCRIPTS%", "script"), ("%PAGE_STYLES%", "style")):
            if mark not in conf:
                sys.exit(f"{nginx_template}: no {mark} to fill in")
            conf = conf.replace(mark, " ".join(inline_hashes(page, tag)))
        with open(os.path.join(build, "shadow-match.conf"), "w", encoding="utf-8") as f:
            f.write(conf)

    # The site is a link to a folder of one build; a new build's folder is written beside it
    # and the link replaced in one rename, so a server never sees half of each.
    site = os.path.join(build, "site")
    folder = ".site-" + build_id
    fresh = os.path.join(build, folder)
    shutil.rmtree(fresh, ignore_errors=True)
    brotli_cache = os.path.join(build, "brotli")
    for n, body in files_out.items():
        p = os.path.join(fresh, n)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        open(p, "wb").write(body)
        if n.endswith(COMPRESS):
            with open(p + ".gz", "wb") as f:
                f.write(gzip.compress(body, 9, mtime=0))
            with open(p + ".br", "wb") as f:
                f.write(brotli(body, brotli_cache, n))
    if os.path.isdir(site) and not os.path.islink(site):
        shutil.rmtree(site)
    link = site + ".link"
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(folder, link)
    os.replace(link, site)
    for old in os.listdir(build):
        if old.startswith(".site-") and old != folder:
            shutil.rmtree(os.path.join(build, old), ignore_errors=True)
    # Only this build's Brotli files are kept for the next.
    if os.path.isdir(brotli_cache):
        wanted = {os.path.basename(n) + ".br" for n in files_out}
        for old in os.listdir(brotli_cache):
            if old not in wanted:
                os.remove(os.path.join(brotli_cache, old))
    total = sum(len(files_out[names[n]]) for n in first)
    packed = sum(os.path.getsize(os.path.join(site, names[n]) + ".gz") for n in first)
    br = sum(os.path.getsize(os.path.join(site, names[n]) + ".br") for n in first)
    print(f"site: {site} ({len(files_out)} files, build {build_id}; first download "
          f"{total // 1024} KB, {packed // 1024} KB gzip, {br // 1024} KB Brotli)")


if __name__ == "__main__":
    main()
