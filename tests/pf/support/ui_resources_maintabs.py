# tests/pf/support/ui_resources_maintabs.py - the main tabs' strings, icons and dialogs
# Part of what make_ui_resources.py writes into the sample's resource library: the titles
# of the basic tab and of the edge-erase page and its sheet, the names of their settings
# and options, the dual-colour hue pictures (32 x 32 icons, the left half its colour, the
# right half clear, written beside the library) and dialogs 1780 (the basic tab) and 1797 (the
# edge-erase page).
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "platform" / "resources"))
from make_icons import icon_file  # noqa: E402  (the platform's icon writer)

# UI strings: id, text.
STRINGS = [
    (41400, "Basic"),
    (41401, "Edge Erase"),
    (41402, "Edge Erase Settings"),
    (41403, "&Zoom (%)"),
    (41404, "&Copies"),
    (41405, "&Job Type"),
    (41407, "&Booklet"),
    (41408, "Off"),
    (41409, "Booklet"),
    (41410, "Booklet, Folded"),
    (41411, "Booklet, Folded and Stapled"),
    (41412, "Dual Colour &Hue"),
    (41413, "Red and Black"),
    (41414, "Blue and Black"),
    (41415, "Green and Black"),
    (41416, "Job &Settings"),
    (41417, "&Poster and Booklet"),
    (41418, "Erase &Width (mm)"),
    (46000, "&Edge Erase"),
    # The job types (tq7140_jobs.vnfi).
    (41430, "Normal Print"),
    (41431, "Secure Print"),
    (41432, "Sample Print"),
    (41433, "Save to Mailbox"),
    (41434, "Delayed Print"),
    (41435, "Private Mailbox"),
    (41436, "Public Mailbox"),
    (41437, "Form"),
]

# The dual-colour hue pictures: icon id, file, colour (red, green, blue). The colour fills
# columns 0 to 15 of every row; columns 16 to 31 are clear, so that a picture never reaches
# the item text.
HUES = [
    (41420, "hue_red_black.ico", (200, 0, 0)),
    (41421, "hue_blue_black.ico", (0, 0, 200)),
    (41422, "hue_green_black.ico", (0, 160, 0)),
]
ICONS = [(iid, name) for iid, name, _ in HUES]

STATIC = "0x50000000"  # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"    # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
# WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT
SPIN_INT = "0x50000036"
COMBO = "0x50210003"   # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
# the same with CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
OWNERCOMBO = "0x50210213"
CHECK = "0x50010003"   # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
PUSH = "0x50010000"
PICTURE = "0x50000100"  # WS_CHILD | WS_VISIBLE | SS_NOTIFY: it takes the mouse
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK

DIALOGS = [
    ("The basic tab: the zoom box and its value, the copies spin box, the job type with its"
     " set-up button, the booklet choice with its click icon, the dual-colour hue, the"
     " poster-booklet button and the button of the edge-erase sheet.",
     "DIALOG 1780 0 0 252 200\n" + PAGE, "", [
         ("", 1781, "BUTTON", CHECK, 7, 8, 90, 10),
         ("", 1782, "EDIT", EDIT, 100, 6, 40, 13),
         ("", 1783, "STATIC", STATIC, 7, 27, 90, 9),
         ("", 1784, "EDIT", EDIT, 100, 25, 40, 13),
         ("", 1785, "msctls_updown32", SPIN_INT, 140, 25, 10, 13),
         ("", 1786, "STATIC", STATIC, 7, 46, 90, 9),
         ("", 1787, "COMBOBOX", COMBO, 100, 44, 80, 80),
         ("", 1788, "BUTTON", PUSH, 184, 43, 62, 14),
         ("", 1789, "STATIC", STATIC, 7, 68, 90, 9),
         ("", 1790, "COMBOBOX", OWNERCOMBO, 100, 66, 110, 80),
         ("", 1791, "STATIC", PICTURE, 216, 64, 27, 25),
         ("", 1792, "STATIC", STATIC, 7, 100, 90, 9),
         ("", 1793, "COMBOBOX", OWNERCOMBO, 100, 98, 110, 80),
         ("", 1794, "BUTTON", PUSH, 100, 130, 110, 14),
         ("", 7450, "BUTTON", PUSH, 100, 150, 110, 14),
     ]),
    ("The edge-erase page of its modal sheet: a labelled width box.",
     "DIALOG 1797 0 0 220 80\n" + PAGE, "", [
         ("", 1798, "STATIC", STATIC, 7, 9, 100, 9),
         ("", 1799, "EDIT", EDIT, 110, 7, 40, 13),
     ]),
]


def files():
    """The icon files to write beside the library: file name, bytes."""
    return [(name, icon_file(lambda x, y, c=colour: c if x < 16 else None, 32))
            for _, name, colour in HUES]
