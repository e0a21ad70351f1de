# tests/pf/support/ui_resources_watermark.py - the watermark editor's strings and dialog
# Part of what make_ui_resources.py writes into the sample's resource library: the name
# and text of a new watermark (21089, 21091), the bitmap file filter (41137, 41138) and the
# bitmap folder used when the current directory cannot be read (41140), the names of the
# wm* settings and their options with the editor's title (42900-42938), and dialog 1900,
# the editor "DLG_D026_EditWatermark" (items 41001-41040 as its layout entries in
# tq7140_watermark.vnfi name them; the preview 5000, the spin buttons 5001-5005). The
# offsets' boxes are items 41038 and 41040, where a drag of the preview shows the place.

STRINGS = [
    (21089, "New Watermark"),
    (21091, "Draft"),
    (41137, "Bitmap Files (*.bmp)"),
    (41138, "*.bmp"),
    (41140, "C:\\"),
    # The names of the wm* settings and their options, and the dialog's title.
    (42900, "&Name"),
    (42901, "Type"),
    (42902, "&Text"),
    (42903, "&Bitmap"),
    (42904, "Time &Stamp"),
    (42905, "Te&xt"),
    (42906, "Ti&me Format"),
    (42907, "Date and Time"),
    (42908, "Date"),
    (42909, "Time"),
    (42910, "Weekday, Date and Time"),
    (42911, "Weekday and Date"),
    (42912, "Weekday, Date, Time and Zone"),
    (42913, "Date, Time and Zone"),
    (42914, "Time and Zone"),
    (42915, "Select &Bitmap"),
    (42916, "Sc&ale (%)"),
    (42917, "&Font"),
    (42918, "&Colour"),
    (42919, "An&gle"),
    (42920, "&Density"),
    (42921, "B&order"),
    (42922, "None"),
    (42923, "Circle"),
    (42924, "Square"),
    (42925, "Position"),
    (42926, "Top Left"),
    (42927, "Top"),
    (42928, "Top Right"),
    (42929, "Left"),
    (42930, "Centre"),
    (42931, "Right"),
    (42932, "Bottom Left"),
    (42933, "Bottom"),
    (42934, "Bottom Right"),
    (42935, "&Horizontal"),
    (42936, "&Vertical"),
    (42937, "&Repeat on the Whole Page"),
    (42938, "Edit Watermark"),
]
ICONS = []

STATIC = "0x50000000"      # WS_CHILD | WS_VISIBLE | SS_LEFT
COMBO = "0x50210003"       # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
EDIT = "0x50810080"        # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
SPIN = "0x50000034"        # WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS
CHECK = "0x50010003"       # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
RADIO1 = "0x50030009"      # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"       # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
GROUPBOX = "0x50000007"    # WS_CHILD | WS_VISIBLE | BS_GROUPBOX
PICTURE = "0x50000100"     # WS_CHILD | WS_VISIBLE | SS_NOTIFY
PUSH = "0x50010000"        # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"     # as PUSH, BS_DEFPUSHBUTTON


def positions():
    """The nine positions in a 3 x 3 grid, the first one starting the group."""
    out = []
    for i in range(9):
        out.append(("", 41022 + i, "BUTTON", RADIO1 if i == 0 else RADIO,
                    206 + (i % 3) * 58, 126 + (i // 3) * 11, 58 if i % 3 < 2 else 62, 10))
    return out


DIALOGS = [
    ("The watermark editor: name, type, text or time format, bitmap and size, font, colour,"
     " angle, density, border, repetition; the preview, the position and its offsets.",
     "DIALOG 1900 0 0 386 218", "Edit Watermark", [
         ("", 41001, "STATIC", STATIC, 7, 9, 68, 9),
         ("", 41002, "EDIT", EDIT, 78, 7, 120, 12),
         ("", 41003, "BUTTON", RADIO1, 7, 24, 55, 10),
         ("", 41004, "BUTTON", RADIO, 66, 24, 55, 10),
         ("", 41005, "BUTTON", RADIO, 125, 24, 73, 10),
         ("", 41006, "STATIC", STATIC, 7, 41, 68, 9),
         ("", 41007, "EDIT", EDIT, 78, 39, 120, 12),
         ("", 41008, "STATIC", STATIC, 7, 57, 68, 9),
         ("", 41009, "COMBOBOX", COMBO, 78, 55, 120, 80),
         ("", 41011, "BUTTON", PUSH, 7, 72, 80, 14),
         ("", 41012, "STATIC", STATIC, 96, 75, 50, 9),
         ("", 41013, "EDIT", EDIT, 148, 73, 40, 12),
         ("", 5003, "msctls_updown32", SPIN, 188, 73, 10, 12),
         ("", 41014, "BUTTON", PUSH, 7, 90, 80, 14),
         ("", 41015, "BUTTON", PUSH, 94, 90, 80, 14),
         ("", 41016, "STATIC", STATIC, 7, 111, 68, 9),
         ("", 41017, "EDIT", EDIT, 78, 109, 30, 12),
         ("", 5004, "msctls_updown32", SPIN, 108, 109, 10, 12),
         ("", 41018, "STATIC", STATIC, 124, 111, 34, 9),
         ("", 41019, "EDIT", EDIT, 158, 109, 30, 12),
         ("", 5005, "msctls_updown32", SPIN, 188, 109, 10, 12),
         ("", 41020, "STATIC", STATIC, 7, 127, 68, 9),
         ("", 41021, "COMBOBOX", COMBO, 78, 125, 80, 60),
         ("", 41037, "BUTTON", CHECK, 7, 143, 191, 10),
         ("", 5000, "STATIC", PICTURE, 212, 7, 167, 112),
     ] + positions() + [
         ("", 41031, "STATIC", STATIC, 212, 163, 60, 9),
         ("", 41038, "EDIT", EDIT, 276, 161, 50, 12),
         ("", 5001, "msctls_updown32", SPIN, 326, 161, 10, 12),
         ("", 41033, "STATIC", STATIC, 212, 178, 60, 9),
         ("", 41040, "EDIT", EDIT, 276, 176, 50, 12),
         ("", 5002, "msctls_updown32", SPIN, 326, 176, 10, 12),
         ("", 41035, "BUTTON", RADIO1, 7, 160, 80, 10),
         ("", 41036, "BUTTON", RADIO, 7, 172, 80, 10),
         ("", 41039, "BUTTON", PUSH, 7, 197, 70, 14),
         ("OK", 1, "BUTTON", DEFPUSH, 272, 197, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 329, 197, 50, 14),
     ]),
]


def files():
    """No files beside the library."""
    return []
