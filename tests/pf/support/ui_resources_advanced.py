# tests/pf/support/ui_resources_advanced.py - the advanced tabs' and About dialog's resources
# Part of what make_ui_resources.py writes into the sample's resource library: the unit
# texts of the tree items, the texts of the About dialog (version line, web site,
# customisation marks), the names of the advanced settings and benches, the offset-stacking
# dialogs, the About dialog and its logo.

# UI strings: id, text.
STRINGS = [
    # The unit after the copies number; the configuration numbers' units.
    (8235, "copies"),
    (35230, "MB"),
    (35231, "seconds"),
    (35232, "points"),
    # The About texts: the version line's format (four numbers, a text, a number), what
    # follows it, its label, the core driver's label, the web site and the customisation.
    (8303, "Version %u.%u.%u.%u (%s/%d)"),
    (8305, "PCL 6 and PostScript 3"),
    (8307, "Ravelline TQ7140 Printer Driver"),
    (8309, "Core driver version "),
    (8311, "https://www.ravelline.example/support"),
    (26305, "[customised]"),
    (26306, "Customisation: "),
    # The advanced settings.
    (41500, "Setup"),
    (41501, "Margins"),
    (41502, "Job Management"),
    (41503, "Device Web Page"),
    (41504, "DEVMODE Emulation"),
    (41505, "PostScript Memory"),
    (41506, "Job Timeout"),
    (41507, "Wait Timeout"),
    (41508, "Smallest Outline Font"),
    (41509, "Largest Bitmap Font"),
    (41510, "Administrator Mode"),
    (41511, "Custom Paper Size"),
    (41512, "Visit Web Site"),
    (41513, "About"),
    (41514, "Document Options"),
    (41515, "Details"),
    (41516, "TQ7140 Advanced Document Options"),
    # The configuration bench's root: the printer's name goes in.
    (41517, "%s Installed Options"),
    (41518, "TrueType Font Substitution"),
    (41519, "Offset Each Page"),
    (41520, "Offset Each Set"),
    (41521, "Advanced Bench"),
    (41522, "Configuration Bench"),
]
ICONS = []


def logo(x, y):
    # A teal band darkening to the right with a white ring on the left, 360 x 90.
    dx, dy = x - 45, y - 45
    ring = 26 * 26 <= dx * dx + dy * dy <= 34 * 34
    if ring:
        return (255, 255, 255)
    shade = 180 - x // 4
    return (20, shade, shade - 20)


def mark(x, y):
    # The small clickable mark: the ring on teal, 40 x 20.
    dx, dy = x - 10, y - 10
    if 5 * 5 <= dx * dx + dy * dy <= 8 * 8:
        return (255, 255, 255)
    return (20, 160, 140)


# Bitmaps: id, file under uipictures/, width, height, pixel(x, y) -> (r, g, b).
BITMAPS = [(41500, "corporate_logo.bmp", 360, 90, logo), (41501, "corporate_mark.bmp", 40, 20, mark)]

STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
WHITE = "0x50000006"    # ... | SS_WHITERECT
PICTURE = "0x5000010E"  # WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP
PUSH = "0x50010000"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"  # ... | BS_DEFPUSHBUTTON
DIALOGS = [
    ("The offset-stacking dialog of pages: a text, OK and Cancel.",
     "DIALOG 1800 0 0 180 50", "Offset Each Page", [
         ("Each page is offset in the output tray.", 1810, "STATIC", STATIC, 7, 7, 166, 9),
         ("OK", 1, "BUTTON", DEFPUSH, 69, 30, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 123, 30, 50, 14),
     ]),
    ("The offset-stacking dialog of sets: a text, OK and Cancel.",
     "DIALOG 1801 0 0 180 50", "Offset Each Set", [
         ("Each set is offset in the output tray.", 1811, "STATIC", STATIC, 7, 7, 166, 9),
         ("OK", 1, "BUTTON", DEFPUSH, 69, 30, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 123, 30, 50, 14),
     ]),
    ("The About dialog, top of the z-order first: the comment on the logo, the model name,"
     " version and legal texts, the web-site button, the small mark, OK, the logo and the"
     " white band (30081) under it.",
     "DIALOG 1802 0 0 240 160", "About", [
         ("", 3807, "STATIC", STATIC, 70, 40, 160, 10),
         ("", 3801, "STATIC", STATIC, 7, 60, 226, 14),
         ("", 3802, "STATIC", STATIC, 7, 76, 226, 30),
         ("", 3805, "STATIC", STATIC, 7, 108, 226, 26),
         ("", 3803, "BUTTON", PUSH, 7, 140, 70, 14),
         ("", 3804, "STATIC", PICTURE, 84, 140, 27, 14),
         ("OK", 1, "BUTTON", DEFPUSH, 183, 140, 50, 14),
         ("", 3806, "STATIC", PICTURE, 0, 0, 240, 55),
         ("", 30081, "STATIC", WHITE, 0, 0, 240, 40),
     ]),
]


def files():
    """No files beside the library: the logo is drawn into uipictures/."""
    return []
