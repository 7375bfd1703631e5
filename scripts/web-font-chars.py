#!/usr/bin/env python3
"""Prints, on one line, every character the web edition may draw in its Mincho font.

The site ships only these glyphs of IPAex Mincho (scripts/web.sh), so the list is read from the
sources themselves and a new text is picked up by the next build: every string literal of the
C++ in core/, desktop/ and web/ (the stage tables, the messages, the windows' texts), every
character beyond ASCII of the page's own files (web/site), and their ASCII where it stands
between tags or inside a string, and the figures and signs that numbers are shown with.

    scripts/web-font-chars.py ROOT
"""
import pathlib
import re
import sys
import unicodedata

# Scores, question numbers, gains and the version are built from these at run time.
NUMBERS = "0123456789+-.：！ "

CPP_TOKEN = re.compile(
    r"""//[^\n]*|/\*.*?\*/|'(?:\\.|[^'\\\n])*'|"((?:\\.|[^"\\\n])*)"|^\s*#\s*include[^\n]*""",
    re.S | re.M,
)
ESCAPES = {"n": "", "r": "", "t": "", "0": "", "\\": "\\", '"': '"', "'": "'"}


def cpp_literals(text):
    for match in CPP_TOKEN.finditer(text):
        body = match.group(1)
        if body is None:
            continue
        yield re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), body)


# In the page's files: the text between tags, and quoted strings (attribute values such as
# aria-label, and the texts of its scripts).
PAGE_TEXT = re.compile(r""">([^<>]*)<|"((?:\\.|[^"\\\n])*)"|'((?:\\.|[^'\\\n])*)'|`([^`]*)`""")


def page_texts(text):
    for match in PAGE_TEXT.finditer(text):
        yield next(g for g in match.groups() if g is not None)
    # Every non-ASCII character, wherever it stands (comments cost a glyph or two at most).
    yield "".join(c for c in text if ord(c) > 0x7F)


def characters(root):
    chars = set(NUMBERS)
    for folder in ("core", "desktop", "web"):
        for source in sorted((root / folder).glob("*.[ch]*")):
            for literal in cpp_literals(source.read_text(encoding="utf-8")):
                chars.update(literal)
    site = root / "web" / "site"
    if site.is_dir():
        for page_file in sorted(site.rglob("*")):
            if page_file.suffix in (".html", ".js", ".webmanifest", ".json", ".css"):
                for text in page_texts(page_file.read_text(encoding="utf-8")):
                    chars.update(text)
    # Only characters that draw or take room (the ideographic space): no controls, no line ends.
    return sorted(c for c in chars if c.isprintable() or unicodedata.category(c) == "Zs")


if __name__ == "__main__":
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    print("".join(characters(root)))
