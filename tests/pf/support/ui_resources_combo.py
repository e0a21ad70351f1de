# tests/pf/support/ui_resources_combo.py - the combo-box bench's strings, icons and dialog
# Part of what make_ui_resources.py writes into the sample's resource library: the names
# of the bench's features and options, the stamp pictures (32 x 32 icons with a clear
# margin, written beside the library) and dialog 1470.
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "platform" / "resources"))
from make_icons import icon_file  # noqa: E402  (the platform's icon writer)

# UI strings: id, text.
STRINGS = [
    (40120, "Cover Stock"),
    (40121, "Plain"),
    (40122, "Linen"),
    (40123, "Gloss"),
    (40124, "Matte"),
    (40125, "Kraft"),
    (40126, "Vellum"),
    (40127, "Board"),
    (40128, "Archive Quality Board"),
    (40130, "Stamp Style"),
    (40131, "None"),
    (40132, "Circle"),
    (40133, "Square"),
    (40134, "Diamond"),
    (40135, "Missing Picture"),
    (40140, "Tab Colour"),
    (40141, "Red"),
    (40142, "Blue"),
]

# The stamp pictures: icon id, file, shape, colour (red, green, blue). The shape fills
# columns 5 to 26 and rows 1 to 22 of the 32 x 32 image; the rest is clear.
STAMPS = [
    (7141, "stamp_circle.ico", "circle", (0, 128, 0)),
    (7142, "stamp_square.ico", "square", (160, 0, 0)),
    (7143, "stamp_diamond.ico", "diamond", (128, 0, 160)),
]
ICONS = [(iid, name) for iid, name, _, _ in STAMPS]

STATIC = "0x50000000"  # WS_CHILD | WS_VISIBLE | SS_LEFT
# WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, then with
# CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
COMBO = "0x50210003"
OWNERCOMBO = "0x50210213"
PUSH = "0x50010000"
DEFPUSH = "0x50010001"

DIALOGS = [
    ("The combo-box bench: a plain list, owner-drawn and iconic lists, a narrow one and a hidden one.",
     "DIALOG 1470 0 0 250 150", "Combo bench", [
         ("", 1472, "COMBOBOX", COMBO, 7, 7, 110, 60),
         ("", 1480, "COMBOBOX", OWNERCOMBO, 7, 25, 40, 60),
         ("", 1473, "STATIC", STATIC, 125, 7, 118, 9),
         ("", 1474, "COMBOBOX", OWNERCOMBO, 125, 18, 118, 70),
         ("", 1475, "STATIC", STATIC, 125, 38, 118, 9),
         ("", 1476, "COMBOBOX", OWNERCOMBO, 125, 49, 118, 100),
         ("", 1477, "STATIC", STATIC, 7, 100, 110, 9),
         ("", 1478, "COMBOBOX", OWNERCOMBO, 7, 111, 110, 30),
         ("Missing", 1481, "STATIC", STATIC, 125, 100, 118, 9),
         ("", 1482, "COMBOBOX", OWNERCOMBO, 125, 111, 118, 30),
         ("OK", 1, "BUTTON", DEFPUSH, 139, 130, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 130, 50, 14),
     ]),
]

SIZE = 32


def inside(shape, x, y):
    # Pixel centres against the shape over columns 5..26 and rows 1..22.
    cx, cy, r = 16.0, 12.0, 11.0
    px, py = x + 0.5, y + 0.5
    if not (5 <= x <= 26 and 1 <= y <= 22):
        return False
    if shape == "circle":
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    if shape == "diamond":
        return abs(px - cx) + abs(py - cy) <= r
    return True


def files():
    """The icon files to write beside the library: file name, bytes."""
    return [(name, icon_file(lambda x, y, s=shape, c=colour: c if inside(s, x, y) else None, SIZE))
            for _, name, shape, colour in STAMPS]
