# tests/pf/support/ui_resources_papercolor.py - the paper, graphics and unit benches
# Part of what make_ui_resources.py writes into the sample's resource library: the zoom
# texts of the paper tabs, the names the benches' settings show and the dialogs of the
# paper selection (1810), the density indicator (1811), the print position (1812), the
# tab margin shift (1813) and a graphics bench (1814) with the application-zoom slider's
# five items 10533-10537.

# UI strings: id, text.
STRINGS = [
    # Between the paper and the output paper; instead of a zoom under N-up or booklet
    # printing; the zoom part of "PLW" devices.
    (13500, " > "),
    (13501, "Set by N-up or Booklet"),
    (13502, " (%d%%)"),
    # The custom-size entry: the width and the length in whole millimetres.
    (42000, "Custom Size (%s x %s mm)"),
    (42001, "Print &Position"),
    (42002, "Shift"),
    (42003, "Centre"),
    (42004, "Top Left"),
    (42005, "Do Not Adjust"),
    (42006, "Adjust"),
    (42007, "Units"),
    (42008, "Millimetres"),
    (42009, "Inches"),
    (42010, "Tab Margin Shift"),
    (42011, "No Shift"),
    (42012, "Letter Template"),
    (42013, "A4 Template"),
    (42014, "Custom"),
    (42015, "Shift &Width"),
    (42016, "Target Colour"),
    (42017, "Cyan"),
    (42018, "Magenta"),
    (42019, "Yellow"),
    (42020, "Black"),
    # A name on two lines: the range message shows its first line.
    (42021, "&Lightness\n(-10 to 10)"),
    (42022, "&Mailbox Number"),
    (42023, "Left/Right Shift"),
    (42024, "Up/Down Shift"),
    (42025, "Toner Save"),
    (42026, "Save Toner"),
    (42027, "Colour Correction"),
    (42028, "Application Zoom"),
    (42029, "Print Position Summary"),
]
ICONS = []

STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
MARKER = "0x40000000"   # WS_CHILD: a hidden item that only marks a cell
WHITE = "0x50000006"    # WS_CHILD | WS_VISIBLE | SS_WHITERECT
COMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
EDIT = "0x50810080"     # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
# ... | ES_MULTILINE | ES_READONLY
SUMMARY = "0x50810884"
SPIN = "0x50000034"     # WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS
SPIN_INT = "0x50000036"  # ... | UDS_SETBUDDYINT
RADIO1 = "0x50030009"   # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"    # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
CHECK = "0x50010003"    # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
LIST = "0x50A10001"     # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY
TRACKBAR = "0x50010001"  # WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS
PUSH = "0x50010000"
DEFPUSH = "0x50010001"


def indicator_markers():
    """The 21 cells of the indicator (4210 at 60, 22, 147 x 45): rows Low, Middle and High
    of seven cells M3 to P3, 19 by 11 units with 2 between them."""
    cells = []
    for row in range(3):
        for column in range(7):
            cells.append(("", 4220 + row * 7 + column, "STATIC", MARKER,
                          63 + column * 20, 25 + row * 13, 19, 11))
    return cells


DIALOGS = [
    ("The paper selection: the zoom text, the mailbox number with its label, the paper list"
     " with its label (room below for its dropped list), OK and Cancel.",
     "DIALOG 1810 0 0 250 170", "Paper selection", [
         ("", 4202, "STATIC", STATIC, 80, 9, 163, 9),
         ("", 4203, "STATIC", STATIC, 7, 25, 70, 9),
         ("", 4204, "EDIT", EDIT, 80, 23, 40, 13),
         ("", 4200, "STATIC", STATIC, 7, 43, 70, 9),
         ("", 4201, "COMBOBOX", COMBO, 80, 41, 163, 110),
         ("OK", 1, "BUTTON", DEFPUSH, 139, 150, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 150, 50, 14),
     ]),
    ("The density indicator: the target colour, the row names, the indicator with its 21"
     " hidden cell markers, OK and Cancel.",
     "DIALOG 1811 0 0 250 104", "Density", [
         ("", 4211, "STATIC", STATIC, 7, 9, 60, 9),
         ("", 4212, "COMBOBOX", COMBO, 70, 7, 90, 60),
         ("Low", 4213, "STATIC", STATIC, 7, 26, 50, 9),
         ("Middle", 4214, "STATIC", STATIC, 7, 39, 50, 9),
         ("High", 4215, "STATIC", STATIC, 7, 52, 50, 9),
         ("", 4210, "STATIC", WHITE, 60, 22, 147, 45),
     ] + indicator_markers() + [
         ("OK", 1, "BUTTON", DEFPUSH, 139, 84, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 84, 50, 14),
     ]),
    ("The print position: the position with its label, the two shifts with their labels,"
     " up-downs and unit texts, the units group, the position picture's place, Defaults, OK"
     " and Cancel.",
     "DIALOG 1812 0 0 250 118", "Print position", [
         ("", 4250, "STATIC", STATIC, 7, 9, 80, 9),
         ("", 4251, "COMBOBOX", COMBO, 90, 7, 100, 60),
         ("", 4252, "STATIC", STATIC, 7, 27, 80, 9),
         ("", 4253, "EDIT", EDIT, 90, 25, 40, 13),
         ("", 4254, "msctls_updown32", SPIN, 130, 25, 10, 13),
         ("", 4255, "STATIC", STATIC, 144, 27, 30, 9),
         ("", 4256, "STATIC", STATIC, 7, 45, 80, 9),
         ("", 4257, "EDIT", EDIT, 90, 43, 40, 13),
         ("", 4258, "msctls_updown32", SPIN, 130, 43, 10, 13),
         ("", 4259, "STATIC", STATIC, 144, 45, 30, 9),
         ("", 4260, "STATIC", STATIC, 7, 63, 80, 9),
         ("", 4261, "BUTTON", RADIO1, 90, 62, 60, 10),
         ("", 4262, "BUTTON", RADIO, 152, 62, 60, 10),
         ("", 4264, "STATIC", STATIC, 7, 80, 120, 9),
         ("Defaults", 4263, "BUTTON", PUSH, 7, 98, 50, 14),
         ("OK", 1, "BUTTON", DEFPUSH, 139, 98, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 98, 50, 14),
     ]),
    ("The tab margin shift: the shift kind with its label, the units group, the shift width"
     " with its label, up-down and unit text, OK and Cancel.",
     "DIALOG 1813 0 0 250 84", "Tab margin shift", [
         ("", 4270, "STATIC", STATIC, 7, 9, 80, 9),
         ("", 4271, "COMBOBOX", COMBO, 90, 7, 100, 60),
         ("", 4272, "STATIC", STATIC, 7, 27, 80, 9),
         ("", 4273, "BUTTON", RADIO1, 90, 26, 60, 10),
         ("", 4274, "BUTTON", RADIO, 152, 26, 60, 10),
         ("", 4275, "STATIC", STATIC, 7, 45, 80, 9),
         ("", 4276, "EDIT", EDIT, 90, 43, 40, 13),
         ("", 4277, "msctls_updown32", SPIN, 130, 43, 10, 13),
         ("", 4278, "STATIC", STATIC, 144, 45, 30, 9),
         ("OK", 1, "BUTTON", DEFPUSH, 139, 64, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 64, 50, 14),
     ]),
    ("The graphics bench: the application-zoom slider with its label and its five items,"
     " the zoom box, the print-position summary, toner save with its title, the colour"
     " correction list and combo box, the lightness spin, OK and Cancel.",
     "DIALOG 1814 0 0 250 196", "Graphics bench", [
         ("", 4280, "STATIC", STATIC, 7, 7, 110, 9),
         ("", 4281, "msctls_trackbar32", TRACKBAR, 7, 17, 110, 16),
         ("25", 10533, "STATIC", STATIC, 7, 34, 20, 9),
         ("100", 10534, "STATIC", STATIC, 30, 34, 20, 9),
         ("200", 10535, "STATIC", STATIC, 53, 34, 20, 9),
         ("300", 10536, "STATIC", STATIC, 76, 34, 20, 9),
         ("400", 10537, "STATIC", STATIC, 99, 34, 20, 9),
         ("", 4282, "STATIC", STATIC, 7, 49, 60, 9),
         ("", 4283, "EDIT", EDIT, 70, 47, 40, 13),
         ("", 4285, "STATIC", STATIC, 7, 64, 110, 9),
         ("", 4284, "EDIT", SUMMARY, 7, 74, 236, 22),
         ("", 4287, "STATIC", STATIC, 7, 102, 110, 9),
         ("", 4286, "BUTTON", CHECK, 7, 112, 110, 10),
         ("", 4288, "STATIC", STATIC, 125, 7, 118, 9),
         ("", 4289, "LISTBOX", LIST, 125, 17, 118, 26),
         ("", 4290, "STATIC", STATIC, 125, 49, 118, 9),
         ("", 4291, "COMBOBOX", COMBO, 125, 59, 118, 60),
         ("", 4292, "STATIC", STATIC, 125, 104, 60, 9),
         ("", 4293, "EDIT", EDIT, 190, 102, 40, 13),
         ("", 4294, "msctls_updown32", SPIN_INT, 230, 102, 10, 13),
         ("OK", 1, "BUTTON", DEFPUSH, 139, 176, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 176, 50, 14),
     ]),
]


def files():
    """No files beside the library."""
    return []
