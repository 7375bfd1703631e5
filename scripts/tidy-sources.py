#!/usr/bin/env python3
"""The sources clang-tidy checks (scripts/checkers.sh), from a compile database: those of the
program's own folders, less the files left for later and those another database holds. A
source found clean is not checked again until it, its compile command, a header of those
folders, the checks or clang-tidy change: its stamp, beside the database, says so.

  tidy-sources.py all|list DATABASE LATER [OTHER]   every source to check, or those whose
                                                    stamp is missing, one a line
  tidy-sources.py stamp DATABASE LATER [OTHER]      marks the sources read from standard
                                                    input clean
  tidy-sources.py web EMSCRIPTEN_DATABASE DATABASE  writes a database for clang-tidy from
                                                    the web build's: em++ is clang with the
                                                    options `em++ --cflags` prints

LATER is a regular expression over paths from the top of the tree ('' for none).
"""
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

FOLDERS = ("core", "platform", "media", "wiring", "desktop", "web", "tools", "bench")


def read(database):
    entries = {}
    for entry in json.load(open(database, encoding="utf-8")):
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        entries[path] = entry.get("command") or shlex.join(entry["arguments"])
    return entries


def web(emscripten_database, database):
    flags = subprocess.run(["em++", "--cflags"], capture_output=True, text=True, check=True).stdout.split()
    # The code generator's own options (-mllvm …) mean nothing to clang-tidy.
    front = []
    skip = False
    for flag in flags:
        if skip or flag == "-mllvm":
            skip = not skip
            continue
        front.append(flag)
    entries = json.load(open(emscripten_database, encoding="utf-8"))
    for entry in entries:
        args = shlex.split(entry.pop("command", "") or shlex.join(entry.pop("arguments")))
        entry["command"] = shlex.join(["clang++"] + front + args[1:])
    os.makedirs(os.path.dirname(os.path.abspath(database)), exist_ok=True)
    json.dump(entries, open(database, "w", encoding="utf-8"), indent=1)


def main():
    mode, database = sys.argv[1:3]
    if mode == "web":
        web(database, sys.argv[3])
        return
    later = sys.argv[3]
    other = read(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[4] else {}
    top = os.getcwd()
    later_re = re.compile(later) if later else None
    stamps = os.path.join(os.path.dirname(os.path.abspath(database)), "clean")

    def own(path):
        rel = os.path.relpath(path, top)
        return (rel.split(os.sep)[0] in FOLDERS and path not in other
                and not (later_re and later_re.fullmatch(rel)))

    entries = {path: command for path, command in read(database).items() if own(path)}

    common = hashlib.sha256()
    common.update(open(os.path.join(top, ".clang-tidy"), "rb").read())
    common.update(subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout)
    for folder in FOLDERS:
        for root, dirs, files in sorted(os.walk(os.path.join(top, folder))):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(".h"):
                    header = os.path.join(root, name)
                    common.update(header.encode() + b"\0" + open(header, "rb").read())

    def stamp(path):
        key = common.copy()
        key.update(entries[path].encode() + b"\0" + open(path, "rb").read())
        return os.path.join(stamps, key.hexdigest())

    if mode == "all":
        print("\n".join(sorted(entries)))
    elif mode == "list":
        print("\n".join(p for p in sorted(entries) if not os.path.exists(stamp(p))))
    elif mode == "stamp":
        os.makedirs(stamps, exist_ok=True)
        for line in sys.stdin:
            if line.strip() in entries:
                open(stamp(line.strip()), "w").close()
    else:
        sys.exit(f"tidy-sources.py: no mode {mode}")


if __name__ == "__main__":
    main()
