#!/usr/bin/env python3
"""Gives the site's service worker the files of this version, the SHA-256 of each, and a version
made from their bytes, so that a browser that has kept one version replaces it whole when any
file changes, and never keeps as a version a mix of files that a host half-way through a
deploy serves.

The page's sw.js holds two placeholders, replaced here in the built site:
    "@KF_VERSION@"   a string: the first 16 hex digits of SHA-256 over every listed file's path
                     and bytes, sw.js's own as the page wrote it among them
    ["@KF_FILES@"]   an array: [path, SHA-256 of its bytes in hex] for every file of the site
                     but sw.js and the hosts' own configuration (_headers), by its path from
                     the site's top ("index.html", "js/main.js", "data/bgm.mp3" …), sorted
A browser looks for a new service worker by the bytes of sw.js, which the version changes.
Hosts that read _headers do not serve it, so the worker must not ask for it.

    scripts/web-precache.py SITE
"""
import hashlib
import json
import pathlib
import sys

site = pathlib.Path(sys.argv[1])
worker = site / "sw.js"
unlisted = {worker, site / "_headers"}
files = sorted(
    p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file() and p not in unlisted
)
digest = hashlib.sha256()
listed = []
for name in files:
    data = (site / name).read_bytes()
    digest.update(name.encode("utf-8") + b"\0" + str(len(data)).encode("ascii") + b"\0" + data)
    listed.append([name, hashlib.sha256(data).hexdigest()])
if not worker.exists():
    print(f"web-precache: no sw.js in {site}: the site has no service worker", file=sys.stderr)
    sys.exit(0)
text = worker.read_text(encoding="utf-8")
digest.update(b"sw.js\0" + text.encode("utf-8"))
version = digest.hexdigest()[:16]
for placeholder in ('"@KF_VERSION@"', '["@KF_FILES@"]'):
    if text.count(placeholder) != 1:
        sys.exit(f"web-precache: sw.js must hold {placeholder} once")
text = text.replace('"@KF_VERSION@"', json.dumps(version))
text = text.replace('["@KF_FILES@"]', json.dumps(listed, ensure_ascii=False))
worker.write_text(text, encoding="utf-8")
print(version)
