#!/usr/bin/env python3
# platform/resources/make_icons.py - the icons of the platform's own resource libraries
# Each icon is one 16 x 16 image of 32 bits (alpha) with its AND mask, drawn here from
# plain shapes. Run by the build: make_icons.py <output folder> writes cpsui<id>.ico there
# for the common property sheet's icons.
import os
import struct
import sys

SIZE = 16


def warning(x, y):
    # A yellow triangle with a dark mark.
    half = (y - 1) * 7.5 / 13
    if not 1 <= y <= 14 or abs(x + 0.5 - 8) > half:
        return None
    if x in (7, 8) and (4 <= y <= 9 or 11 <= y <= 12):
        return (32, 32, 32)
    edge = abs(x + 0.5 - 8) > half - 1.2 or y == 14
    return (160, 112, 0) if edge else (255, 208, 0)


def document(x, y):
    # A white page with a folded corner and three lines of text.
    if not (3 <= x <= 12 and 1 <= y <= 14) or x - 9 > y - 1:
        return None
    if x == 3 or x == 12 or y == 1 or y == 14 or x - 9 == y - 1:
        return (112, 112, 112)
    if y in (5, 8, 11) and 5 <= x <= 10:
        return (48, 96, 192)
    return (255, 255, 255)


def option(x, y):
    # A blue square with a white centre.
    if not (3 <= x <= 12 and 3 <= y <= 12):
        return None
    if 6 <= x <= 9 and 6 <= y <= 9:
        return (255, 255, 255)
    return (40, 80, 200)


def generic_option(x, y):
    # A green disc.
    d = (x + 0.5 - 8) ** 2 + (y + 0.5 - 8) ** 2
    if d > 30:
        return None
    return (16, 112, 40) if d > 20 else (40, 176, 72)


def heading(x, y):
    # A folder: its tab, then its body.
    tab = 1 <= x <= 6 and 3 <= y <= 4
    body = 1 <= x <= 14 and 5 <= y <= 13
    if not (tab or body):
        return None
    if x in (1, 14) or y in (3, 13) or (y == 5 and x > 6) or (tab and x == 6):
        return (160, 120, 16)
    return (232, 184, 48)


ICONS = {
    64002: warning,
    64062: document,
    64066: option,
    64072: generic_option,
    64077: heading,
}


def icon_file(draw, size=SIZE):
    """A one-image .ico file of size x size pixels; \p draw gives a pixel's colour or None."""
    pixels = bytearray()
    mask = bytearray()
    stride = (size + 31) // 32 * 32  # mask rows of whole 32-bit words
    for y in reversed(range(size)):  # rows bottom-up
        bits = 0
        for x in range(size):
            colour = draw(x, y)
            if colour is None:
                pixels += bytes(4)
                bits |= 1 << (stride - 1 - x)  # transparent
            else:
                r, g, b = colour
                pixels += bytes((b, g, r, 255))
        mask += bits.to_bytes(stride // 8, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py <output folder>")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for icon_id, draw in ICONS.items():
        data = icon_file(draw)
        with open(os.path.join(out, "cpsui%d.ico" % icon_id), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
