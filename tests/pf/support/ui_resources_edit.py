# tests/pf/support/ui_resources_edit.py - the edit-box bench's strings and dialog
# Part of what make_ui_resources.py writes into the sample's resource library: the names
# of the bench's features and options and dialog 1530.

# UI strings: id, text.
STRINGS = [
    (40600, "&Note"),
    (40601, "Single-byte Text"),
    (40602, "Comment"),
    (40603, "Remark"),
    (40604, "User ID"),
    (40605, "Serial Number"),
    (40606, "Paper Summary"),
    (40607, "Favourite Name"),
    (40608, "Weekly Report"),
    (40609, "Draft Copy"),
]
ICONS = []

STATIC = "0x50000000"  # WS_CHILD | WS_VISIBLE | SS_LEFT
# WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, then with ES_READONLY
EDIT = "0x50810080"
READONLY = "0x50810880"
# WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL | CBS_DROPDOWN
DROPDOWN = "0x50210042"
PUSH = "0x50010000"
DEFPUSH = "0x50010001"

DIALOGS = [
    ("The edit-box bench: six text boxes with labels, a summary box, a name box, a browse"
     " button, the hot keys' holder, two cancelling buttons (3110, 3033), OK and Cancel.",
     "DIALOG 1530 0 0 250 176", "Edit bench", [
         ("", 1531, "STATIC", STATIC, 7, 9, 76, 9),
         ("", 1532, "EDIT", EDIT, 86, 7, 100, 13),
         ("Browse", 1547, "BUTTON", PUSH, 191, 7, 52, 13),
         ("", 1533, "STATIC", STATIC, 7, 25, 76, 9),
         ("", 1534, "EDIT", EDIT, 86, 23, 100, 13),
         ("", 1535, "STATIC", STATIC, 7, 41, 76, 9),
         ("", 1536, "EDIT", EDIT, 86, 39, 100, 13),
         ("", 1537, "STATIC", STATIC, 7, 57, 76, 9),
         ("", 1538, "EDIT", EDIT, 86, 55, 100, 13),
         ("", 1539, "STATIC", STATIC, 7, 73, 76, 9),
         ("", 1540, "EDIT", EDIT, 86, 71, 100, 13),
         ("", 1541, "STATIC", STATIC, 7, 89, 76, 9),
         ("", 1542, "EDIT", READONLY, 86, 87, 100, 13),
         ("", 1543, "STATIC", STATIC, 7, 105, 76, 9),
         ("", 1544, "EDIT", READONLY, 86, 103, 157, 13),
         ("", 1545, "STATIC", STATIC, 7, 121, 76, 9),
         ("", 1546, "COMBOBOX", DROPDOWN, 86, 119, 100, 60),
         ("Keys", 1548, "STATIC", STATIC, 191, 121, 52, 9),
         ("Restore", 3110, "BUTTON", PUSH, 7, 156, 50, 14),
         ("Clear", 3033, "BUTTON", PUSH, 61, 156, 50, 14),
         ("OK", 1, "BUTTON", DEFPUSH, 139, 156, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 156, 50, 14),
     ]),
]


def files():
    """No files beside the library."""
    return []
