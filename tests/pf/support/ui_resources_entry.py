# tests/pf/support/ui_resources_entry.py - the small entry dialogs of the sample
# Part of what make_ui_resources.py writes into the sample's resource library: the e-mail
# address dialog (its second button is item 3604, the focus its validity pass leaves on),
# the URL dialog, the installable-options dialog with its two-column list and the
# application-zoom tab T020 (item 28317 shows the zoom set by its check box), the
# device-configuration dialog D038 (its "On" button is item 30096), the form-overlay
# dialog D053 and the image-settings tab T017 with its two icon lists and their icons
# (22142 and 28242 shown by options without "*Icon:", 45700 and 45701 named by two image
# types), written beside the library.
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "platform" / "resources"))
from make_icons import icon_file  # noqa: E402  (the platform's icon writer)

# UI strings: id, text.
STRINGS = [
    (42600, "E-mail Address"),
    (42601, "Enter URL"),
    (42602, "Installable Options"),
    (42603, "Settings to Change"),
    (42604, "Default Options"),
    (42605, "Application Zoom"),
    (42606, "Zoom Value"),
    (42607, "Installed Options"),
    (42608, "Sender Name"),
    (42609, "Toner Saving"),
    (42610, "Perfect Binder"),
    (42611, "Firmware"),
    (42612, "Print as &Gray"),
    (42613, "All Settings"),
    (42614, "Installable Options Only"),
    (45900, "Device Configuration"),
    (45901, "Get Device &Information"),
    (45902, "&Phone Book"),
    (45903, "Form Overlay"),
    (45904, "Image Settings"),
    (45906, "Image &Type"),
    (45907, "Standard"),
    (45908, "Photo"),
    (45909, "Presentation"),
    (45910, "Web"),
    (45911, "CAD"),
    (45912, "POP"),
    (45913, "Off"),
    (45914, "O&ff"),
    (45915, "O&n"),
    (45916, "Apply &Zoom to the Application"),
]


def _image(x, y):
    """The default image type: a grey page with a dark fold."""
    if 6 <= x <= 29 and 2 <= y <= 33:
        return (40, 40, 40) if x + (33 - y) >= 55 or x in (6, 29) or y in (2, 33) else (200, 200, 200)
    return None


def _photo(x, y):
    """A photo: sky, sun and a green hill."""
    if not (2 <= x <= 33 and 6 <= y <= 29):
        return None
    if (x - 24) ** 2 + (y - 12) ** 2 <= 16:
        return (250, 200, 0)
    return (40, 150, 40) if y >= 22 - (x // 6) else (120, 180, 240)


def _cad(x, y):
    """A drawing: blue lines on white."""
    if not (2 <= x <= 33 and 4 <= y <= 31):
        return None
    return (0, 0, 160) if x in (2, 33, 12) or y in (4, 31, 20) or x == y else (255, 255, 255)


def _hue(x, y):
    """The default hue: grey left, clear right."""
    return (128, 128, 128) if x < 16 else None


# Icons: id, file beside the library, drawing, size.
ICON_FILES = [
    (22142, "imagetype_default.ico", _image, 36),
    (28242, "hue_default.ico", _hue, 32),
    (45700, "imagetype_photo.ico", _photo, 36),
    (45701, "imagetype_cad.ico", _cad, 36),
]
ICONS = [(iid, name) for iid, name, _, _ in ICON_FILES]

STATIC = "0x50000000"    # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"      # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
PUSH = "0x50010000"      # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"   # ... | BS_DEFPUSHBUTTON
CHECK = "0x50010003"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
COMBO = "0x50210003"     # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
# WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
# LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
OWNERLIST = "0x50A10051"
RADIO1 = "0x50030009"    # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"     # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
GROUPBOX = "0x50000007"  # WS_CHILD | WS_VISIBLE | BS_GROUPBOX
EDITRO = "0x50810880"    # EDIT | ES_READONLY
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK

DIALOGS = [
    ("The e-mail address dialog: the address, OK and the second button 3604.",
     "DIALOG 1870 0 0 220 62", "E-mail Address", [
         ("E-mail address:", 4700, "STATIC", STATIC, 7, 7, 206, 9),
         ("", 4701, "EDIT", EDIT, 7, 19, 206, 13),
         ("OK", 4702, "BUTTON", DEFPUSH, 109, 41, 50, 14),
         ("Cancel", 3604, "BUTTON", PUSH, 163, 41, 50, 14),
     ]),
    ("The URL dialog: the address, OK and Cancel.",
     "DIALOG 1871 0 0 220 62", "Enter URL", [
         ("URL:", 4705, "STATIC", STATIC, 7, 7, 206, 9),
         ("", 4706, "EDIT", EDIT, 7, 19, 206, 13),
         ("OK", 4707, "BUTTON", DEFPUSH, 109, 41, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 163, 41, 50, 14),
     ]),
    ("The installable-options dialog: the two-column list, the settings choice, the default"
     " button and the driver name.",
     "DIALOG 1872 0 0 220 130", "Installable Options", [
         ("", 4710, "STATIC", STATIC, 7, 7, 206, 9),
         ("", 4711, "LISTBOX", OWNERLIST, 7, 18, 206, 38),
         ("", 4712, "STATIC", STATIC, 7, 62, 100, 9),
         ("", 4715, "STATIC", STATIC, 7, 92, 206, 9),
         ("", 4713, "COMBOBOX", COMBO, 7, 73, 100, 60),
         ("", 7355, "BUTTON", PUSH, 113, 72, 100, 14),
         ("OK", 1, "BUTTON", DEFPUSH, 109, 109, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 163, 109, 50, 14),
     ]),
    ("The application-zoom tab T020: the check box, the zoom value and its text 28317.",
     "DIALOG 2083 0 0 252 60\n" + PAGE, "", [
         ("", 7370, "BUTTON", CHECK, 7, 7, 200, 10),
         ("", 7371, "STATIC", STATIC, 7, 24, 80, 9),
         ("", 7372, "EDIT", EDIT, 90, 22, 40, 13),
         ("", 28317, "STATIC", STATIC, 136, 24, 40, 9),
     ]),
    ("The browse bench of tab T014's button.",
     "DIALOG 1874 0 0 220 40", "Browse", [
         ("", 4734, "BUTTON", PUSH, 7, 7, 60, 14),
         ("OK", 1, "BUTTON", DEFPUSH, 109, 21, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 163, 21, 50, 14),
     ]),
    ("The device-configuration dialog D038: communication off or on (30096), the query"
     " button and its result.",
     "DIALOG 2080 0 0 220 112", "Device Configuration", [
         ("Bidirectional communication", 7350, "BUTTON", GROUPBOX, 7, 7, 206, 40),
         ("", 30095, "BUTTON", RADIO1, 15, 19, 90, 10),
         ("", 30096, "BUTTON", RADIO, 15, 32, 90, 10),
         ("", 7351, "BUTTON", PUSH, 7, 53, 100, 14),
         ("Result:", 7352, "STATIC", STATIC, 7, 72, 40, 9),
         ("", 7353, "EDIT", EDITRO, 50, 70, 163, 13),
         ("OK", 1, "BUTTON", DEFPUSH, 109, 91, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 163, 91, 50, 14),
     ]),
    ("The form-overlay dialog D053: the folder, the overlay name and the browse button.",
     "DIALOG 2082 0 0 240 86", "Form Overlay", [
         ("", 7360, "STATIC", STATIC, 7, 9, 80, 9),
         ("", 7361, "EDIT", EDIT, 90, 7, 143, 13),
         ("", 7362, "STATIC", STATIC, 7, 27, 80, 9),
         ("", 7363, "EDIT", EDIT, 90, 25, 143, 13),
         ("", 7364, "BUTTON", PUSH, 133, 43, 100, 14),
         ("OK", 1, "BUTTON", DEFPUSH, 129, 65, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 183, 65, 50, 14),
     ]),
    ("The image-settings tab T017: the image type and the dual-colour hue with their icons.",
     "DIALOG 2081 0 0 252 194\n" + PAGE, "", [
         ("", 7380, "STATIC", STATIC, 7, 7, 238, 9),
         ("", 7381, "LISTBOX", OWNERLIST, 7, 18, 238, 90),
         ("", 7382, "STATIC", STATIC, 7, 113, 238, 9),
         ("", 7383, "LISTBOX", OWNERLIST, 7, 124, 238, 64),
     ]),
]


def files():
    """The icon files to write beside the library: file name, bytes."""
    return [(name, icon_file(draw, size)) for _, name, draw, size in ICON_FILES]
