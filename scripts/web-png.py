#!/usr/bin/env python3
"""Rewrites the media generator's PNGs small for the web: the generator writes its pixels
uncompressed (it uses the standard library alone); here they are deflated, each row with the
filter that suits it, and a picture of at most 256 colours gets a palette. Python's own zlib,
so the same pixels always give the same bytes on one system.

    scripts/web-png.py FILE.png…        each file rewritten in place
"""
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        yield data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def read_rgba(data):
    header = None
    stream = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            stream += body
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise SystemExit("expected an 8-bit RGBA PNG without interlace")
    raw = zlib.decompress(stream)
    stride = 1 + width * 4
    rows = []
    for y in range(height):
        if raw[y * stride] != 0:
            raise SystemExit("expected rows without filters, as the media generator writes them")
        rows.append(raw[y * stride + 1 : (y + 1) * stride])
    return width, height, rows


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(rows, bpp):
    """Each row with the filter whose output has the smallest sum of magnitudes."""
    out = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        left = bytes(bpp) + row[:-bpp]
        upper_left = bytes(bpp) + previous[:-bpp]
        candidates = [
            row,
            bytes((x - a) & 0xFF for x, a in zip(row, left)),
            bytes((x - b) & 0xFF for x, b in zip(row, previous)),
            bytes((x - ((a + b) >> 1)) & 0xFF for x, a, b in zip(row, left, previous)),
        ]
        # Paeth looks at the bytes already decoded to the left, which are the row's own.
        candidates.append(
            bytes(
                (x - paeth(a, b, c)) & 0xFF
                for x, a, b, c in zip(row, left, previous, upper_left)
            )
        )
        best = min(
            range(len(candidates)),
            key=lambda k: sum(v if v < 128 else 256 - v for v in candidates[k]),
        )
        out.append(best)
        out += candidates[best]
        previous = row
    return bytes(out)


def encode(width, height, rows):
    pixels = [row[x : x + 4] for row in rows for x in range(0, len(row), 4)]
    palette = sorted(set(pixels))
    extra = []
    if len(palette) <= 256:
        index = {colour: i for i, colour in enumerate(palette)}
        depth = 8 if len(palette) > 16 else 4
        per_row = []
        for y in range(height):
            indices = [index[p] for p in pixels[y * width : (y + 1) * width]]
            if depth == 4:
                indices += [0] * (len(indices) % 2)
                per_row.append(bytes(a << 4 | b for a, b in zip(indices[::2], indices[1::2])))
            else:
                per_row.append(bytes(indices))
        header = struct.pack(">IIBBBBB", width, height, depth, 3, 0, 0, 0)
        extra.append(chunk(b"PLTE", b"".join(p[:3] for p in palette)))
        alphas = bytes(p[3] for p in palette).rstrip(b"\xff")
        if alphas:
            extra.append(chunk(b"tRNS", alphas))
        # Palette indices are not magnitudes: their rows go unfiltered.
        body = b"".join(b"\0" + row for row in per_row)
    else:
        header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
        body = filtered(rows, 4)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + b"".join(extra)
        + chunk(b"IDAT", zlib.compress(body, 9))
        + chunk(b"IEND", b"")
    )


for path in sys.argv[1:]:
    with open(path, "rb") as f:
        image = read_rgba(f.read())
    with open(path, "wb") as f:
        f.write(encode(*image))
