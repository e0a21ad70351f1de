# tests/pf/support/ui_resources_specialpages.py - the special-pages tab of the sample
# Part of what make_ui_resources.py writes into the sample's resource library: the title
# of the special-pages tab and its page (dialog 1490): the list of covers, inserts and
# exceptions with its buttons.

# UI strings: id, text.
STRINGS = [
    (40088, "Special Pages"),
]

ICONS = []

STATIC = "0x50000000"    # WS_CHILD | WS_VISIBLE | SS_LEFT
PUSH = "0x50010000"      # WS_CHILD | WS_VISIBLE | WS_TABSTOP
LISTVIEW = "0x50810001"  # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT
EDIT = "0x50810080"     # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
DEFPUSH = "0x50010001"  # as PUSH, BS_DEFPUSHBUTTON
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK

DIALOGS = [
    ("The special-pages tab: the list of special pages and its buttons.",
     "DIALOG 1490 0 0 252 160\n" + PAGE, "", [
         ("Special pages of the job:", 1491, "STATIC", STATIC, 7, 7, 238, 9),
         ("", 1492, "SysListView32", LISTVIEW, 7, 18, 238, 90),
         ("Add Covers...", 1493, "BUTTON", PUSH, 7, 114, 76, 14),
         ("Add Inserts...", 1494, "BUTTON", PUSH, 88, 114, 76, 14),
         ("Add Exceptions...", 1495, "BUTTON", PUSH, 169, 114, 76, 14),
         ("Edit...", 1496, "BUTTON", PUSH, 7, 134, 56, 14),
         ("Delete", 1497, "BUTTON", PUSH, 68, 134, 56, 14),
         ("Delete All", 1498, "BUTTON", PUSH, 129, 134, 56, 14),
         ("Undo", 1499, "BUTTON", PUSH, 190, 134, 55, 14),
     ]),
    ("The page-list bench: the exceptions' page list, OK and Cancel.",
     "DIALOG 1625 0 0 200 60", "Add Exceptions", [
         ("Exception pages:", 1626, "STATIC", STATIC, 7, 9, 66, 9),
         ("", 1627, "EDIT", EDIT, 76, 7, 117, 13),
         ("OK", 1, "BUTTON", DEFPUSH, 89, 39, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 143, 39, 50, 14),
     ]),
]


def files():
    """No files beside the library."""
    return []
