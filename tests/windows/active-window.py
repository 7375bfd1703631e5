#!/usr/bin/env python3
"""Finds the active window in a screenshot of wine's virtual desktop, where the windows are
drawn by wine and an X tool sees none of them: by its title bar, the one band in the active
caption colour of wine's default scheme. Reads the screen as raw RGB on stdin
(`import -window root -depth 8 rgb:-`) and prints

    KIND CLOSE_X CLOSE_Y READING

KIND: "title" or "game" (the two main windows, whose client area is 506 pixels wide),
"answers" (the answer list, 386), "box" (a message box, any other width), or "none".
CLOSE_X CLOSE_Y: the middle of the window's close box. READING: a digest of the game
window's reading label, to tell one question from another ("-" for the other windows).

usage: active-window.py WIDTH HEIGHT
"""
import hashlib
import sys

ACTIVE_CAPTION = bytes((50, 150, 250))  # wine's default scheme, the same in every new prefix
CAPTION = 19  # rows of the title bar (SM_CYCAPTION)
CLOSE_FROM_RIGHT = 9  # the close box's middle, left of the caption's last column
TITLE_SHAPE = bytes((0, 0, 192))  # the title window's dark blue band


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    screen = sys.stdin.buffer.read()
    stride = width * 3
    if len(screen) != stride * height:
        print("none 0 0 -")
        return
    run = ACTIVE_CAPTION * 40

    def pixel(x, y):
        start = y * stride + x * 3
        return screen[start : start + 3]

    for y in range(height):
        row = screen[y * stride : (y + 1) * stride]
        first = row.find(run)
        # Pixels, not bytes that happen to line up across two pixels.
        while first >= 0 and first % 3:
            first = row.find(run, first + 1)
        if first < 0:
            continue
        left = first // 3
        right = left
        while right + 1 < width and pixel(right + 1, y) == ACTIVE_CAPTION:
            right += 1
        caption_width = right - left + 1
        client_top = y + CAPTION
        reading = "-"
        if caption_width == 506:
            kind = "title" if pixel(left + 250, client_top + 60) == TITLE_SHAPE else "game"
            if kind == "game":
                # lblYomi: 192, 8, 297 x 41 in the client area
                x = (left + 192) * 3
                crop = b"".join(
                    screen[(client_top + 8 + r) * stride + x :][: 297 * 3] for r in range(41)
                )
                reading = hashlib.sha1(crop).hexdigest()[:12]
        elif caption_width == 386:
            kind = "answers"
        else:
            kind = "box"
        print(kind, right - CLOSE_FROM_RIGHT, y + CAPTION // 2, reading)
        return
    print("none 0 0 -")


main()
