# tests/pf/support/ui_resources_sheets.py - the printer sheets' tabs of the sample
# Part of what make_ui_resources.py writes into the sample's resource library: the titles
# and labels of the document sheet's "Basics" tab (dialog 1460: the two-sided printing
# choice and the collation), its "Perfect Binding" tab (dialog 1468: one check box) and of
# the device sheet's "Trays" tab (dialog 1465); the two-sided printing choices and the
# titles of the document sheet's paper tab and of the perfect-binding switch, the paper
# sources.

# UI strings: id, text.
STRINGS = [
    (40086, "Basics"),
    (40087, "Trays"),
    (40150, "Off"),
    (40151, "Long Edge"),
    (40152, "Short Edge"),
    (40153, "Paper"),
    (40154, "Perfect Binding"),
    (40155, "Perfect binding"),
    (40156, "Automatic"),
    (40157, "Tray 1"),
    (40158, "Tray 2"),
    (40159, "Manual Feed"),
]

ICONS = []

STATIC = "0x50000000"  # WS_CHILD | WS_VISIBLE | SS_LEFT
COMBO = "0x50210003"   # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
CHECK = "0x50010003"   # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK

DIALOGS = [
    ("The document sheet's Basics tab: a labelled two-sided printing list and a text.",
     "DIALOG 1460 0 0 252 120\n" + PAGE, "", [
         ("", 1461, "STATIC", STATIC, 7, 7, 238, 9),
         ("", 1462, "COMBOBOX", COMBO, 7, 18, 150, 60),
         ("", 1463, "STATIC", STATIC, 7, 40, 238, 9),
     ]),
    ("The device sheet's Trays tab: two texts.",
     "DIALOG 1465 0 0 252 120\n" + PAGE, "", [
         ("", 1466, "STATIC", STATIC, 7, 7, 238, 9),
         ("", 1467, "STATIC", STATIC, 7, 20, 238, 9),
     ]),
    ("The document sheet's Perfect Binding tab: one check box.",
     "DIALOG 1468 0 0 252 120\n" + PAGE, "", [
         ("", 1469, "BUTTON", CHECK, 7, 7, 160, 10),
     ]),
]


def files():
    """No files beside the library."""
    return []
