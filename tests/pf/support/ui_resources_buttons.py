# tests/pf/support/ui_resources_buttons.py - the push-button bench's strings and dialog
# Part of what make_ui_resources.py writes into the sample's resource library: the names
# of the bench's button features, the summary button's icon (group 3045) and dialog 1600.

# UI strings: id, text.
STRINGS = [
    (40900, "OK"),
    (40901, "Cancel"),
    (40902, "&Defaults"),
    (40903, "Restore &All"),
    (40904, "&Screen"),
    (40905, "Sheet &Pages"),
    (40906, "&Tools Menu"),
    (40907, "&Refresh"),
    (40908, "D&etails"),
    (40909, "Summary"),
]
# The summary buttons' icon.
ICONS = [(3045, "tq7140.ico")]

STATIC = "0x50000000"  # WS_CHILD | WS_VISIBLE | SS_LEFT
COMBO = "0x50210003"   # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
READONLY = "0x50810880"  # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY
PUSH = "0x50010000"    # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"

DIALOGS = [
    ("The push-button bench: the fold position with its label, a button of each action,"
     " help, the defaults of the screen and of all, a summary box with its icon button, a"
     " details button, OK and Cancel.",
     "DIALOG 1600 0 0 290 126", "Button bench", [
         ("", 1601, "STATIC", STATIC, 7, 9, 76, 9),
         ("", 1602, "COMBOBOX", COMBO, 86, 7, 120, 60),
         ("", 1603, "BUTTON", PUSH, 7, 26, 88, 14),
         ("", 1604, "BUTTON", PUSH, 100, 26, 88, 14),
         ("", 1605, "BUTTON", PUSH, 193, 26, 88, 14),
         ("", 1606, "BUTTON", PUSH, 7, 44, 88, 14),
         ("", 1607, "BUTTON", PUSH, 100, 44, 88, 14),
         ("", 1608, "BUTTON", PUSH, 193, 44, 88, 14),
         ("", 1609, "BUTTON", PUSH, 7, 62, 88, 14),
         ("", 1610, "BUTTON", PUSH, 100, 62, 88, 14),
         ("", 1611, "EDIT", READONLY, 7, 84, 112, 14),
         ("", 1612, "BUTTON", PUSH, 123, 82, 74, 18),
         ("", 1613, "BUTTON", PUSH, 201, 84, 80, 14),
         ("", 1, "BUTTON", DEFPUSH, 177, 106, 50, 14),
         ("", 2, "BUTTON", PUSH, 231, 106, 50, 14),
     ]),
]


def files():
    """No files beside the library."""
    return []
