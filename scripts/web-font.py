#!/usr/bin/python3
"""Makes the web edition's Mincho: IPAex Mincho cut to the characters the program shows, as
WOFF2, under a name of its own.

The font's licence lets a changed font be passed on under the same licence, with its text and
a way back to the original, and under a name that does not carry the original's: the subset is
named "Kotonohafuda Mincho" and the licence and the README beside it say where it comes from.
Its hints go: they are most of the file's weight, and the browsers that use them draw it well
without. Debian's python3, which has fontTools and brotli.

    scripts/web-font.py SOURCE.ttf CHARACTERS.txt OUT.woff2
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Kotonohafuda Mincho"
POSTSCRIPT = "KotonohafudaMincho"

source, characters, out = sys.argv[1:4]
with open(characters, encoding="utf-8") as f:
    text = f.read().rstrip("\n")

options = subset.Options()
options.flavor = "woff2"
options.hinting = False
options.desubroutinize = True
# The names are set below; the font's own are not carried over.
options.name_IDs = [0, 5, 7, 8, 9, 11, 13, 14]
options.name_languages = ["*"]
font = TTFont(source, recalcTimestamp=False)
subsetter = subset.Subsetter(options)
subsetter.populate(text=text)
subsetter.subset(font)

names = font["name"]
for name_id, value in (
    (1, FAMILY),
    (2, "Regular"),
    (3, f"{FAMILY} subset"),
    (4, FAMILY),
    (6, POSTSCRIPT),
):
    names.setName(value, name_id, 3, 1, 0x409)
# A character the original lacks would be drawn by another font: none may be missing.
missing = sorted(set(text) - {chr(code) for code in font.getBestCmap()})
if missing:
    sys.exit("web-font: the font has no glyph for " + " ".join(f"U+{ord(c):04X}" for c in missing))
font.flavor = "woff2"
font.save(out)
