# tests/pf/support/ui_resources_margins.py - the custom paper-size and margins dialogs
# Part of what make_ui_resources.py writes into the sample's resource library: the names
# of the dialogs' settings, the texts the dialogs load by number (the Cancel label of the
# printer properties 4008, a new form's name 20504, the other sizes' entry 35407, the
# overwrite, delete and size confirmations 4075-4076 and 4083-4086) and the dialogs of the
# custom size (1910: the width, length, list and name items 20464, 20466, 20484 and 20491
# are the numbers the dialog's code uses) and of the margins (1911). The custom size's
# controls load the list's column headers 20487 and 20488, the range text 20505 (inserts:
# minimum and maximum width, unit, minimum and maximum length, unit) with the inch name
# 20506, and the shared form's icon 20503 (a 16 x 16 picture of two people, written
# beside the library).
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "platform" / "resources"))
from make_icons import icon_file  # noqa: E402  (the platform's icon writer)

# UI strings: id, text.
STRINGS = [
    (4008, "Close"),
    (4075, "Save Custom Size"),
    (4076, "A custom size named \"%1\" exists already. Replace it?"),
    (4083, "Delete Custom Size"),
    (4084, "Delete the custom size \"%1\"?"),
    (4085, "Custom Size"),
    (4086, "No saved size is selected: the size entered is used for this job only."),
    (20487, "Name"),
    (20488, "Size"),
    (20504, "New Size"),
    (20505, "Width: %1 to %2 %3%nLength: %4 to %5 %6"),
    (20506, "in."),
    (35407, "All Other Sizes"),
    (43001, "&Name"),
    (43002, "&Width"),
    (43003, "&Length"),
    (43004, "Share with All Users"),
    (43005, "Add as New Size"),
    (43006, "&Save"),
    (43007, "&Delete"),
    (43008, "Use My Margins"),
    (43009, "Paper Sizes"),
    (43010, "(Not Set)"),
    (43011, "Custom Paper Size"),
    (43012, "Print Margins"),
    (43013, "&Left"),
    (43014, "&Right"),
    (43015, "&Top"),
    (43016, "&Bottom"),
    (43017, "Paper &Size"),
]
SHARED_ICON = (20503, "shared_form.ico")
ICONS = [SHARED_ICON]

STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"     # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
SPIN = "0x50000034"     # WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS
RADIO1 = "0x50030009"   # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"    # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
CHECK = "0x50010003"    # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
# WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY
# | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
OWNERLIST = "0x50A10051"
COMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
# WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL
# | LVS_SHOWSELALWAYS
LISTVIEW = "0x5081000D"
PUSH = "0x50010000"
DEFPUSH = "0x50010001"

DIALOGS = [
    ("The custom size: the saved forms' list on the left with the preview below it, the"
     " name, width and length with their labels, up-downs and unit texts, the units group,"
     " the size text, Add and Share, Save and Delete, the range text, OK and Cancel.",
     "DIALOG 1910 0 0 345 190", "Custom paper size", [
         ("", 20484, "SysListView32", LISTVIEW, 7, 7, 155, 100),
         ("", 5601, "STATIC", STATIC, 7, 113, 155, 55),
         ("", 5100, "STATIC", STATIC, 170, 9, 45, 9),
         ("", 20491, "EDIT", EDIT, 217, 7, 121, 13),
         ("", 5101, "STATIC", STATIC, 170, 27, 45, 9),
         ("", 20464, "EDIT", EDIT, 217, 25, 50, 13),
         ("", 5102, "msctls_updown32", SPIN, 267, 25, 10, 13),
         ("", 5103, "STATIC", STATIC, 281, 27, 40, 9),
         ("", 5104, "STATIC", STATIC, 170, 45, 45, 9),
         ("", 20466, "EDIT", EDIT, 217, 43, 50, 13),
         ("", 5105, "msctls_updown32", SPIN, 267, 43, 10, 13),
         ("", 5106, "STATIC", STATIC, 281, 45, 40, 9),
         ("", 5107, "BUTTON", RADIO1, 217, 61, 55, 10),
         ("", 5108, "BUTTON", RADIO, 275, 61, 55, 10),
         ("", 5109, "STATIC", STATIC, 170, 77, 168, 9),
         ("", 5110, "BUTTON", CHECK, 170, 91, 168, 10),
         ("", 5111, "BUTTON", CHECK, 170, 105, 168, 10),
         ("", 5112, "BUTTON", PUSH, 170, 119, 50, 14),
         ("", 5113, "BUTTON", PUSH, 224, 119, 50, 14),
         ("", 5600, "STATIC", STATIC, 170, 141, 168, 20),
         ("OK", 1, "BUTTON", DEFPUSH, 234, 170, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 288, 170, 50, 14),
     ]),
    ("The margins: the entry list with its label on the left, the entry's paper size with"
     " its label, the four margins with labels, up-downs and unit texts, the units group,"
     " the switch of the user's margins, OK and Cancel.",
     "DIALOG 1911 0 0 300 150", "Print margins", [
         ("", 5120, "STATIC", STATIC, 7, 7, 110, 9),
         ("", 5121, "LISTBOX", OWNERLIST, 7, 18, 110, 106),
         ("", 5122, "STATIC", STATIC, 125, 9, 50, 9),
         ("", 5123, "COMBOBOX", COMBO, 178, 7, 115, 80),
         ("", 5124, "STATIC", STATIC, 125, 27, 50, 9),
         ("", 5125, "EDIT", EDIT, 178, 25, 50, 13),
         ("", 5126, "msctls_updown32", SPIN, 228, 25, 10, 13),
         ("", 5127, "STATIC", STATIC, 242, 27, 40, 9),
         ("", 5128, "STATIC", STATIC, 125, 45, 50, 9),
         ("", 5129, "EDIT", EDIT, 178, 43, 50, 13),
         ("", 5130, "msctls_updown32", SPIN, 228, 43, 10, 13),
         ("", 5131, "STATIC", STATIC, 242, 45, 40, 9),
         ("", 5132, "STATIC", STATIC, 125, 63, 50, 9),
         ("", 5133, "EDIT", EDIT, 178, 61, 50, 13),
         ("", 5134, "msctls_updown32", SPIN, 228, 61, 10, 13),
         ("", 5135, "STATIC", STATIC, 242, 63, 40, 9),
         ("", 5136, "STATIC", STATIC, 125, 81, 50, 9),
         ("", 5137, "EDIT", EDIT, 178, 79, 50, 13),
         ("", 5138, "msctls_updown32", SPIN, 228, 79, 10, 13),
         ("", 5139, "STATIC", STATIC, 242, 81, 40, 9),
         ("", 5140, "BUTTON", RADIO1, 178, 97, 55, 10),
         ("", 5141, "BUTTON", RADIO, 236, 97, 55, 10),
         ("", 5142, "BUTTON", CHECK, 125, 113, 168, 10),
         ("OK", 1, "BUTTON", DEFPUSH, 189, 130, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 243, 130, 50, 14),
     ]),
]


def shared_form(x, y):
    # Two heads and shoulders, dark blue in front of light blue, on a clear ground.
    def person(cx, top, colour):
        dx, head = x + 0.5 - cx, y + 0.5 - (top + 2.5)
        if dx * dx + head * head <= 6.5:
            return colour
        body = y + 0.5 - (top + 9)
        if body <= 0 and dx * dx + body * body <= 16:
            return colour
        return None
    return person(6, 5, (0, 0, 110)) or person(10, 3, (70, 130, 220))


def files():
    """The shared form's icon beside the library."""
    return [(SHARED_ICON[1], icon_file(shared_form, 16))]
