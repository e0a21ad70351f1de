# tests/pf/support/ui_resources_entry.py - the small entry dialogs of the sample
# Part of what make_ui_resources.py writes into the sample's resource library: the e-mail
# address dialog (its second button is item 3604, the focus its validity pass leaves on),
# the URL dialog, the installable-options dialog with its two-column list and the
# application-zoom bench (item 28317 shows the zoom set by its check box).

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
]
ICONS = []

STATIC = "0x50000000"    # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"      # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
PUSH = "0x50010000"      # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"   # ... | BS_DEFPUSHBUTTON
CHECK = "0x50010003"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
COMBO = "0x50210003"     # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
# WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
# LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
OWNERLIST = "0x50A10051"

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
    ("The installable-options dialog: the two-column list, the settings choice and the driver name.",
     "DIALOG 1872 0 0 220 130", "Installable Options", [
         ("", 4710, "STATIC", STATIC, 7, 7, 206, 9),
         ("", 4711, "LISTBOX", OWNERLIST, 7, 18, 206, 38),
         ("", 4712, "STATIC", STATIC, 7, 62, 100, 9),
         ("", 4715, "STATIC", STATIC, 7, 92, 206, 9),
         ("", 4713, "COMBOBOX", COMBO, 7, 73, 100, 60),
         ("OK", 1, "BUTTON", DEFPUSH, 109, 109, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 163, 109, 50, 14),
     ]),
    ("The application-zoom bench: the check box, the zoom value and its text 28317.",
     "DIALOG 1873 0 0 220 70", "Application Zoom", [
         ("", 4720, "BUTTON", CHECK, 7, 7, 150, 10),
         ("", 4721, "STATIC", STATIC, 7, 22, 60, 9),
         ("", 4722, "EDIT", EDIT, 70, 20, 40, 13),
         ("", 28317, "STATIC", STATIC, 116, 22, 40, 9),
         ("OK", 1, "BUTTON", DEFPUSH, 109, 49, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 163, 49, 50, 14),
     ]),
    ("The sender-name bench: the name, the three browse buttons, the query result, OK and Cancel.",
     "DIALOG 1874 0 0 220 80", "Sender Name", [
         ("", 4730, "STATIC", STATIC, 7, 7, 206, 9),
         ("", 4731, "EDIT", EDIT, 7, 19, 206, 13),
         ("", 4732, "BUTTON", PUSH, 7, 41, 30, 14),
         ("", 4733, "BUTTON", PUSH, 39, 41, 30, 14),
         ("", 4734, "BUTTON", PUSH, 71, 41, 30, 14),
         ("", 4735, "EDIT", EDIT, 7, 60, 100, 13),
         ("OK", 1, "BUTTON", DEFPUSH, 109, 41, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 163, 41, 50, 14),
     ]),
]


def files():
    """No pictures of its own."""
    return []
