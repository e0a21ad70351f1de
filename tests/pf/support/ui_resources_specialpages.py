# tests/pf/support/ui_resources_specialpages.py - the special-pages screens of the sample
# Part of what make_ui_resources.py writes into the sample's resource library: the title
# of the special-pages tab and its page (dialog 1490): the list of covers, inserts and
# exceptions with its arrows, buttons and pictures (its layout entries in
# tq7140_specialpages.vnfi); the page-list parts of Add Exceptions (1625) and Add
# Inserts (1843); the custom size dialogs of the job's paper (1840) and of the first and
# second special-page paper (1841, 1842).

# UI strings: id, text.
STRINGS = [
    (40088, "Special Pages"),
    # The titles of the special-pages dialogs and of the custom size dialogs.
    (42300, "Add Inserts"),
    (42301, "Add Exceptions"),
    (42302, "Custom Paper Size"),
    (42303, "Custom Size of the Special Paper"),
    (42304, "Custom Size of the Back Cover Paper"),
    # The insert positions of "InsertOptions".
    (42305, "After Pages"),
    (42306, "Before the First Page"),
]

ICONS = []

STATIC = "0x50000000"    # WS_CHILD | WS_VISIBLE | SS_LEFT
PUSH = "0x50010000"      # WS_CHILD | WS_VISIBLE | WS_TABSTOP
LISTVIEW = "0x50810001"  # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT
EDIT = "0x50810080"     # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
DEFPUSH = "0x50010001"  # as PUSH, BS_DEFPUSHBUTTON
COMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
# WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS
SPIN = "0x50000034"
RADIO1 = "0x50030009"   # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"    # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
PICTURE = "0x50000100"  # WS_CHILD | WS_VISIBLE | SS_NOTIFY: it takes the mouse
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK

DIALOGS = [
    ("The special-pages tab: the list of special pages, its arrows, the Add buttons with"
     " their pictures, the edit buttons and Help.",
     "DIALOG 1490 0 0 252 160\n" + PAGE, "", [
         ("Special pages of the job:", 1491, "STATIC", STATIC, 7, 7, 210, 9),
         ("", 1492, "SysListView32", LISTVIEW, 7, 18, 212, 90),
         ("", 7050, "BUTTON", PUSH, 224, 40, 21, 16),
         ("", 7051, "BUTTON", PUSH, 224, 60, 21, 16),
         ("", 7053, "STATIC", PICTURE, 7, 116, 8, 8),
         ("Add Covers...", 1493, "BUTTON", PUSH, 16, 114, 62, 14),
         ("", 7054, "STATIC", PICTURE, 81, 116, 8, 8),
         ("Add Inserts...", 1494, "BUTTON", PUSH, 90, 114, 62, 14),
         ("", 7055, "STATIC", PICTURE, 155, 116, 8, 8),
         ("Add Exceptions...", 1495, "BUTTON", PUSH, 164, 114, 81, 14),
         ("Edit...", 1496, "BUTTON", PUSH, 7, 134, 44, 14),
         ("Delete", 1497, "BUTTON", PUSH, 55, 134, 44, 14),
         ("Delete All", 1498, "BUTTON", PUSH, 103, 134, 46, 14),
         ("Undo", 1499, "BUTTON", PUSH, 153, 134, 44, 14),
         ("Help", 7052, "BUTTON", PUSH, 201, 134, 44, 14),
     ]),
    ("The page-list bench: the exceptions' page list, OK and Cancel.",
     "DIALOG 1625 0 0 200 60", "Add Exceptions", [
         ("Exception pages:", 1626, "STATIC", STATIC, 7, 9, 66, 9),
         ("", 1627, "EDIT", EDIT, 76, 7, 117, 13),
         ("OK", 1, "BUTTON", DEFPUSH, 89, 39, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 143, 39, 50, 14),
     ]),
    ("The page-list part of Add Inserts: the position, the page list, OK and Cancel.",
     "DIALOG 1843 0 0 200 76", "Add Inserts", [
         ("Insert position:", 4450, "STATIC", STATIC, 7, 9, 66, 9),
         ("", 4451, "COMBOBOX", COMBO, 76, 7, 117, 60),
         ("After pages:", 4452, "STATIC", STATIC, 7, 27, 66, 9),
         ("", 4453, "EDIT", EDIT, 76, 25, 117, 13),
         ("OK", 1, "BUTTON", DEFPUSH, 89, 55, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 143, 55, 50, 14),
     ]),
] + [
    (f"The custom size of {paper}: width and length with their units, the unit choice,"
     " OK and Cancel.",
     f"DIALOG {dialog} 0 0 200 84", "Custom Paper Size", [
         ("Width:", base, "STATIC", STATIC, 7, 9, 40, 9),
         ("", base + 1, "EDIT", EDIT, 50, 7, 50, 13),
         ("", base + 2, "msctls_updown32", SPIN, 100, 7, 10, 13),
         ("", base + 3, "STATIC", STATIC, 114, 9, 24, 9),
         ("Length:", base + 4, "STATIC", STATIC, 7, 27, 40, 9),
         ("", base + 5, "EDIT", EDIT, 50, 25, 50, 13),
         ("", base + 6, "msctls_updown32", SPIN, 100, 25, 10, 13),
         ("", base + 7, "STATIC", STATIC, 114, 27, 24, 9),
         ("Units:", base + 8, "STATIC", STATIC, 7, 45, 40, 9),
         ("", base + 9, "BUTTON", RADIO1, 50, 44, 40, 10),
         ("", base + 10, "BUTTON", RADIO, 94, 44, 40, 10),
         ("OK", 1, "BUTTON", DEFPUSH, 89, 63, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 143, 63, 50, 14),
     ])
    for paper, dialog, base in [("the job's paper", 1840, 4400),
                                ("the first special-page paper", 1841, 4415),
                                ("the second special-page paper", 1842, 4430)]
]


def files():
    """No files beside the library."""
    return []
