# tests/pf/support/ui_resources_traycombo.py - the tray bench's strings, icons and dialog
# Part of what make_ui_resources.py writes into the sample's resource library: the name
# the OHP paper type is shown by, the bench's bin names, the two feed-direction icons
# (32 x 32, written beside the library, drawn in their top-left 12 x 12 pixels, which an
# item shows before its size column: a sheet fed by its long edge, one fed by its short
# edge, the feed edge blue) and dialog 1995 with the two tray lists.
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "platform" / "resources"))
from make_icons import icon_file  # noqa: E402  (the platform's icon writer)

# UI strings: id, text.
STRINGS = [
    (44100, "Transparency"),
    (44101, "Paper Source"),
    (44102, "Auto Select"),
    (44103, "Tray 1"),
    (44104, "Tray 2"),
    (44105, "Bypass Tray"),
    (44106, "Tray 3"),
]

SIZE = 32
# The feed-direction icons: icon id, file, sheet columns, sheet rows (first, last).
FEED_ICONS = [
    (22720, "feed_long_edge.ico", (1, 11), (3, 9)),
    (22721, "feed_short_edge.ico", (3, 9), (1, 11)),
]
ICONS = [(iid, name) for iid, name, _, _ in FEED_ICONS]

STATIC = "0x50000000"  # WS_CHILD | WS_VISIBLE | SS_LEFT
# WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED
# | CBS_HASSTRINGS
OWNERCOMBO = "0x50210213"
PUSH = "0x50010000"
DEFPUSH = "0x50010001"

DIALOGS = [
    ("The tray bench: the job's tray list and the OHP interleave tray list.",
     "DIALOG 1995 0 0 260 110", "Tray bench", [
         ("", 6200, "STATIC", STATIC, 7, 7, 246, 9),
         ("", 6201, "COMBOBOX", OWNERCOMBO, 7, 18, 246, 80),
         ("", 6202, "STATIC", STATIC, 7, 40, 246, 9),
         ("", 6203, "COMBOBOX", OWNERCOMBO, 7, 51, 246, 80),
         ("OK", 1, "BUTTON", DEFPUSH, 149, 89, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 203, 89, 50, 14),
     ]),
]


def sheet(columns, rows):
    first_x, last_x = columns
    first_y, last_y = rows

    def draw(x, y):
        if not (first_x <= x <= last_x and first_y <= y <= last_y):
            return None
        if y in (first_y, first_y + 1):
            return (0, 90, 200)  # the edge that goes in first
        if x in (first_x, last_x) or y == last_y:
            return (60, 60, 60)
        return (255, 255, 255)
    return draw


def files():
    """The icon files to write beside the library: file name, bytes."""
    return [(name, icon_file(sheet(columns, rows), SIZE)) for _, name, columns, rows in FEED_ICONS]
