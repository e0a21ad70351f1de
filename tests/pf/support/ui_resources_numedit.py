# tests/pf/support/ui_resources_numedit.py - the number-box bench's strings and dialog
# Part of what make_ui_resources.py writes into the sample's resource library: the names
# of the bench's settings, the range text of decimal labels and dialog 1560.

# UI strings: id, text.
STRINGS = [
    (40700, "&Copies"),
    (40701, "Sheets per &Set"),
    # Decimal labels carry the range where their "%s" stands.
    (40702, "Image &Shift [%s]"),
    (40703, "Binding &Margin %s"),
    # The range: minimum, maximum, unit name.
    (40704, "%s to %s %s"),
]
ICONS = []

STATIC = "0x50000000"  # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"    # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
# WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, the whole-number
# one with UDS_SETBUDDYINT as well
SPIN = "0x50000034"
SPIN_INT = "0x50000036"
PUSH = "0x50010000"
DEFPUSH = "0x50010001"

DIALOGS = [
    ("The number-box bench: a whole-number box, a whole-number spin box, two decimal spin"
     " boxes (each edit before its up-down), OK and Cancel.",
     "DIALOG 1560 0 0 250 100", "Number bench", [
         ("", 1561, "STATIC", STATIC, 7, 9, 150, 9),
         ("", 1562, "EDIT", EDIT, 160, 7, 50, 13),
         ("", 1563, "STATIC", STATIC, 7, 25, 150, 9),
         ("", 1564, "EDIT", EDIT, 160, 23, 40, 13),
         ("", 1565, "msctls_updown32", SPIN_INT, 200, 23, 10, 13),
         ("", 1566, "STATIC", STATIC, 7, 41, 150, 9),
         ("", 1567, "EDIT", EDIT, 160, 39, 40, 13),
         ("", 1568, "msctls_updown32", SPIN, 200, 39, 10, 13),
         ("", 1569, "STATIC", STATIC, 7, 57, 150, 9),
         ("", 1570, "EDIT", EDIT, 160, 55, 40, 13),
         ("", 1571, "msctls_updown32", SPIN, 200, 55, 10, 13),
         ("OK", 1, "BUTTON", DEFPUSH, 139, 80, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 80, 50, 14),
     ]),
]


def files():
    """No files beside the library."""
    return []
