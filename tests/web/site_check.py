#!/usr/bin/python3
"""Checks the site scripts/web.sh built: every file the page and its service worker count on is
there and of its kind, the service worker lists exactly the site's files with the hash of each,
the hosts' _headers gives the page's own policy with framing forbidden, the Mincho has none of
the original font's names, the music ends where its tune does, and no file carries the folder
it was built in.

    tests/web/site_check.py SITE SOURCE-DIR
Debian's python3 (fontTools).
"""
import hashlib
import json
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import wave

from fontTools.ttLib import TTFont

site, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file())
for required in (
    "kotonohafuda.js",
    "kotonohafuda.wasm",
    "data/pi002.wav",
    "data/pi003.wav",
    "data/bgm.mp3",
    "images/splash.png",
    "images/icon.svg",
    "fonts/mincho.woff2",
    "fonts/mincho-LICENSE.txt",
):
    check(required in files, f"{required} is missing")

# The pictures, by their PNG headers.
for name, size in (
    ("images/splash.png", (96, 128)),
    ("images/icon-192.png", (192, 192)),
    ("images/icon-512.png", (512, 512)),
    ("images/icon-maskable-512.png", (512, 512)),
):
    data = (site / name).read_bytes() if (site / name).exists() else b""
    if check(data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", f"{name} is no PNG"):
        check(struct.unpack(">II", data[16:24]) == size, f"{name} is not {size[0]} x {size[1]}")

# The service worker keeps every file of one version and nothing else: not itself, and not the
# hosts' _headers, which they do not serve. Each file with the hash of its bytes.
worker = site / "sw.js"
if worker.exists():
    text = worker.read_text(encoding="utf-8")
    check("@KF_" not in text, "sw.js still holds a placeholder")
    found = re.search(r"^const FILES = (.*);$", text, re.M)
    listed = json.loads(found.group(1)) if found else []
    check(all(isinstance(e, list) and len(e) == 2 for e in listed), "sw.js lists files without their hashes")
    listed = [e for e in listed if isinstance(e, list) and len(e) == 2]
    check(
        [name for name, _ in listed] == [f for f in files if f not in ("sw.js", "_headers")],
        "sw.js does not list exactly the site's files but sw.js and _headers",
    )
    for name, digest in listed:
        if (site / name).is_file():
            actual = hashlib.sha256((site / name).read_bytes()).hexdigest()
            check(digest == actual, f"sw.js gives {name} another hash than its bytes'")
    check(re.search(r'^const VERSION = "[0-9a-f]{16}";$', text, re.M), "sw.js holds no version")

# The hosts' _headers (Netlify, Cloudflare Pages: a path, then its headers indented): for every
# file the page's own policy with framing forbidden, which a <meta> cannot say, and no
# guessing of types; the module as WebAssembly.
rules = {}
if check((site / "_headers").is_file(), "_headers is missing"):
    path = None
    for line in (site / "_headers").read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if not line[0].isspace():
            path = line.strip()
            rules.setdefault(path, {})
        elif check(path is not None and ":" in line, f"_headers: {line.strip()} belongs to no path"):
            name, value = line.split(":", 1)
            rules[path][name.strip().lower()] = value.strip()
page = (site / "index.html").read_text(encoding="utf-8") if (site / "index.html").exists() else ""
meta = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', page)
if check(meta, "index.html has no Content-Security-Policy"):
    check(
        rules.get("/*", {}).get("content-security-policy") == f"{meta.group(1)}; frame-ancestors 'none'",
        "_headers does not give /* the page's own policy and frame-ancestors 'none'",
    )
check(rules.get("/*", {}).get("x-content-type-options") == "nosniff", "_headers: /* is not nosniff")
check(rules.get("/*.wasm", {}).get("content-type") == "application/wasm", "_headers: /*.wasm is not application/wasm")

# The Mincho under a name of its own (whether it has every character the site shows is
# SiteFontTest.mjs's to check, against the module itself).
font = TTFont(site / "fonts" / "mincho.woff2")
for record in font["name"].names:
    if record.nameID in (1, 3, 4, 6, 16, 17, 18, 21, 22):
        check("IPA" not in str(record), f"the Mincho is named after the original: {record}")

# The music: an MP3 without an ID3 tag (no date in it), about a minute, and cut where the tune
# ends rather than after the seconds of reverb that the synthesiser renders.
mp3 = (site / "data" / "bgm.mp3").read_bytes()
check(mp3[:3] != b"ID3" and mp3[0] == 0xFF and mp3[1] & 0xE0 == 0xE0, "bgm.mp3 starts with no frame")
with tempfile.TemporaryDirectory() as scratch:
    decoded = pathlib.Path(scratch) / "bgm.wav"
    subprocess.run(["lame", "--quiet", "--decode", site / "data" / "bgm.mp3", decoded], check=True)
    with wave.open(str(decoded)) as music:
        seconds = music.getnframes() / music.getframerate()
check(55.0 <= seconds <= 62.0, f"bgm.mp3 lasts {seconds:.2f} s")

# No file names the folder it was built in.
for name in files:
    data = (site / name).read_bytes()
    check(str(source).encode() not in data, f"{name} holds the source folder {source}")

for failure in failures:
    print("site check:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
