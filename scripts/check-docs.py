#!/usr/bin/env python3
"""Holds the docs to the tree: every file and folder a doc names is there.

The docs are every Markdown file of the tree (README.md, DESIGN.md, TESTING.md, docs/*.md and
any other) and every README beside the packaging; not the build folders, hidden folders or
downloaded packages. In each, outside fenced and indented code:

- a relative link, [text](path) or ![text](path), is a file or folder of the tree, from the
  doc's folder; its #anchor, where it has one, is a heading of the Markdown file it points to
  (or of the doc itself), as GitHub makes a heading's anchor;
- every word of a `quoted` text that looks like a path of the tree is one: a word with a "/"
  whose first step is a file or folder at the tree's top or in the doc's folder, found from
  there; or a bare name with a source's or a doc's ending (SOURCE_ENDINGS), found anywhere in
  the tree. A glob ("Folders_*.cpp") must match at least one.

Not the tree's, and left alone: URLs and absolute, home or environment paths (/usr/…, ~/…,
$XDG_DATA_HOME/…, %LOCALAPPDATA%\\…), Windows paths (data\\score.dat), and paths from where a
command runs (./add-to-menu.sh: a doc names the tree's own from its folder by a link); what a build makes,
under build*/ or named in MADE; placeholders: a word with <…> or …, and a name whose stem is
the letter X standing for any (X_posix.cpp, XSystem.h); a name's ending alone (_win.cpp).

    scripts/check-docs.py [SOURCE-DIR]
    scripts/check-docs.py --self-test        plants each fault in a doc and sees it refused
"""
import argparse
import fnmatch
import os
import pathlib
import re
import sys

SOURCE_ENDINGS = {".md", ".h", ".hpp", ".c", ".cc", ".cpp", ".inc", ".in", ".sh", ".py", ".js",
                  ".mjs", ".css", ".html", ".cmake", ".nsi", ".rc", ".toml", ".json", ".txt", ".png"}
# Files that a build, the installer or a test makes, which docs name by their bare names: the
# web edition's module, the installer's mark beside the program, the file that the installer's
# check adds to its higher version.
MADE = {"kotonohafuda.js", "kotonohafuda.wasm", "installed.txt", "NEWS.txt"}
LINK = re.compile(r"!?\[(?:[^\]`]|`[^`]*`)*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
QUOTED = re.compile(r"`([^`\n]+)`")
FENCE = re.compile(r"^\s*(```|~~~)")


def docs_of(root):
    """The docs of the tree, relative to it, as the layer check walks the tree."""
    for folder, subfolders, names in os.walk(root):
        here = pathlib.Path(folder)
        subfolders[:] = sorted(
            name for name in subfolders
            if not name.startswith(".") and name != "node_modules"
            and not (here == root and (name.startswith("build") or name == "out"))
            and not (here / name / "CMakeCache.txt").exists())
        for name in sorted(names):
            if name.endswith(".md") or (name.startswith("README") and "packaging" in here.parts):
                yield (here / name).relative_to(root)


def prose_lines(text):
    """(line number, line) of the doc's text outside fenced and indented code."""
    fenced = False
    previous_blank = True
    in_indented = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        blank = not line.strip()
        # An indented block begins after a blank line and goes on while lines stay indented.
        in_indented = (line.startswith(("    ", "\t")) and (previous_blank or in_indented)
                       and not line.lstrip().startswith(("-", "*", "|")))
        previous_blank = blank
        if not fenced and not in_indented:
            yield number, line


def anchor(heading, seen):
    """GitHub's anchor of a heading: lower case, only letters, digits, spaces, - and _, each
    space a -; a second heading of the same text gets -1, a third -2."""
    text = re.sub(r"`|\*\*?|\[([^\]]*)\]\([^)]*\)", r"\1", heading).strip().lower()
    slug = re.sub(r"[^\w\- ]", "", text).replace(" ", "-")
    count = seen.get(slug, 0)
    seen[slug] = count + 1
    return slug if count == 0 else f"{slug}-{count}"


def anchors_of(text):
    seen = {}
    return {anchor(line.lstrip("#"), seen) for _, line in prose_lines(text)
            if re.match(r"#{1,6}\s", line)}


def not_the_trees(word):
    """Why a quoted word names no path of the tree, or None if it may."""
    if "://" in word or word.startswith(("/", "~", "$", "%", "-")) or "\\" in word:
        return "a URL, a system's path or an option"
    if word.startswith(("./", "../")):
        return "a path from where a command runs"
    if "<" in word or "…" in word:
        return "a placeholder"
    name = word.rstrip("/").rsplit("/", 1)[-1]
    if re.match(r"X(_|\.|System)", name) or name.startswith("_"):
        return "a placeholder"
    if word.startswith("build") or name in MADE:
        return "what a build makes"
    return None


def looks_like_path(word, root, doc_folder):
    if "/" in word.rstrip("/") or word.endswith("/"):
        first = word.split("/", 1)[0]
        return first in (".", "..") or (root / first).exists() or (root / doc_folder / first).exists()
    return pathlib.PurePosixPath(word).suffix in SOURCE_ENDINGS


def found(word, root, doc_folder, names):
    """Whether `word` is a file or folder of the tree (or, a glob, matches one)."""
    if "/" not in word.rstrip("/"):
        return any(fnmatch.fnmatchcase(name, word.rstrip("/")) for name in names)
    for base in (root / doc_folder, root):
        if any(ch in word for ch in "*?["):
            if any(base.glob(word.rstrip("/"))):
                return True
        elif (base / word).exists():
            return True
    return False


def check_doc(root, relative, text, names, anchors):
    """The problems of one doc, each 'doc:line: what'."""
    problems = []
    folder = relative.parent
    for number, line in prose_lines(text):
        where = f"{relative.as_posix()}:{number}"
        for match in LINK.finditer(line):
            target = match[1]
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue  # a URL, mailto:
            path, _, fragment = target.partition("#")
            resolved = pathlib.Path(os.path.normpath(root / folder / path)) if path else root / relative
            if path and not resolved.exists():
                problems.append(f"{where}: the link {target} leads to nothing")
                continue
            if fragment and (not path or resolved.suffix == ".md"):
                if fragment not in anchors(resolved):
                    problems.append(f"{where}: the link {target}: no such heading in "
                                    f"{resolved.relative_to(root).as_posix()}")
        for match in QUOTED.finditer(LINK.sub("", line)):
            for word in match[1].split():
                word = word.strip("\"'(),;:")
                if (not word or not_the_trees(word)
                        or not looks_like_path(word, root, folder)):
                    continue
                if not found(word, root, folder, names):
                    problems.append(f"{where}: `{word}`: the tree holds no such file or folder")
    return problems


def tree_names(root):
    """The names of every file and folder of the tree, for bare names."""
    names = set()
    for folder, subfolders, files in os.walk(root):
        here = pathlib.Path(folder)
        subfolders[:] = [name for name in subfolders
                         if not name.startswith(".") and name != "node_modules"
                         and not (here == root and (name.startswith("build") or name == "out"))]
        names.update(subfolders)
        names.update(files)
    return names


def check(root, replaced=None):
    """The problems of every doc of the tree; `replaced` maps a doc to the text to check in its
    stead (the self-test's plants)."""
    root = pathlib.Path(root)
    replaced = replaced or {}
    names = tree_names(root)
    cache = {}

    def anchors(path):
        key = path.resolve()
        if key not in cache:
            relative = path.resolve().relative_to(root.resolve())
            cache[key] = anchors_of(replaced.get(relative) or path.read_text(encoding="utf-8"))
        return cache[key]

    problems = []
    for relative in docs_of(root):
        text = replaced.get(relative) or (root / relative).read_text(encoding="utf-8")
        problems += check_doc(root, relative, text, names, anchors)
    return problems


def self_test():
    """The docs as they are pass; each planted fault is refused, each allowed form passes."""
    root = pathlib.Path(__file__).resolve().parent.parent
    failures = [f"the tree as it is: {p}" for p in check(root)]
    doc = pathlib.Path("docs/planted.md")
    cases = [
        # (what the doc says, refused)
        ("[the design](../DESIGN.md)", False),
        ("[the design](../DESIGN.mdx)", True),
        ("[the layers](../DESIGN.md#layers)", False),
        ("[the layers](../DESIGN.md#the-layers)", True),
        ("[below](#a-heading)", False),
        ("[below](#no-heading)", True),
        ("[core](../core/)", False),
        ("![a picture](game-100.png)", False),
        ("![a picture](game-300.png)", True),
        ("[a site](https://example.org/x)", False),
        ("`core/Program.h`", False),
        ("`core/Programme.h`", True),
        ("`platform/sound/MciDevice.h`", True),
        ("`bash scripts/test.sh`", False),
        ("`bash scripts/tests.sh`", True),
        ("`scores.md`", False),
        ("`GameRules.h`", False),
        ("`GameRule.h`", True),
        ("`Folders_*.cpp`", False),
        ("`Nothing_*.cpp`", True),
        ("`tests/robustness/Faults*.cpp`", False),
        ("`X_posix.cpp`, `XSystem.h`, `_win.cpp`", False),
        ("`kotonohafuda-<version>.exe`, `…/index.html`", False),
        ("`build/test/tests`, `~/.cache/x`, `/usr/share/games`, `data\\score.dat`", False),
        ("`data/score.dat`, `application/wasm`, `score.dat`, `kotonohafuda.js`", False),
        ("`./add-to-menu.sh`, `../scores/score.dat`", False),
        ("    bash scripts/nothing.sh", False),
    ]
    for said, refused in cases:
        text = f"# Planted\n\n## A heading\n\nSee {said}.\n" if not said.startswith(" ") \
            else f"# Planted\n\nRun:\n\n{said}\n"
        problems = check_doc(root, doc, text, tree_names(root),
                             lambda path: anchors_of(text) if path == root / doc
                             else anchors_of(path.read_text(encoding="utf-8")))
        if refused and not problems:
            failures.append(f"not refused: {said}")
        if not refused and problems:
            failures.append(f"refused: {'; '.join(problems)}")
    for failure in failures:
        print("check-docs self-test:", failure, file=sys.stderr)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--self-test", action="store_true")
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test()
    problems = check(pathlib.Path(arguments.source))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
