# tests/pf/support/ui_resources_fontpb.py - the font, header/footer, image-settings, creep and
# perfect-binding dialogs' resources
# Part of what make_ui_resources.py writes into the sample's resource library: the names of
# the settings these dialogs show, the header/footer position texts (20521-20526) and the
# face of the bold/italic boxes (20555), dialogs 1830-1835 (font set-up, header/footer,
# image settings, creep, body and finishing sizes, perfect-binding summary), the 8-bit
# preview picture 42200 whose colour table keeps the image (2-97), text (98-113) and
# graphics (114-127) colours apart, and the scale picture 42201.
import struct

# UI strings: id, text.
STRINGS = [
    (20521, "Top Left"),
    (20522, "Top Centre"),
    (20523, "Top Right"),
    (20524, "Bottom Left"),
    (20525, "Bottom Centre"),
    (20526, "Bottom Right"),
    (20555, "DejaVu Sans"),
    (42200, "&Printed Items"),
    (42201, "User ID"),
    (42202, "Document Name"),
    (42203, "Page Number"),
    (42204, "Date"),
    (42205, "Time"),
    (42206, "&Font"),
    (42207, "Font &Size"),
    (42208, "&Bold"),
    (42209, "&Italic"),
    (42210, "Font &Colour"),
    (42211, "Font Size[%s]"),
    (42212, "Creep &Correction"),
    (42213, "Paper &Type"),
    (42214, "Normal"),
    (42215, "Thick"),
    (42216, "Coated"),
    (42217, "Creep &Margin"),
    (42218, "Off"),
    (42219, "On"),
    (42220, "Binding Position"),
    (42221, "Left"),
    (42222, "Top"),
    (42223, "Right"),
    (42224, "Cut Method"),
    (42225, "&Body Paper Size"),
    (42226, "&Finishing Size"),
    (42227, "Finishing &Width"),
    (42228, "Finishing &Length"),
    (42229, "Settings"),
    (42230, "Finishing Size Shift"),
    (42231, "Head and Tail Shift"),
    (42232, "Fore-edge Shift"),
    (42233, "Trim Angle Shift"),
    (42234, "Head Angle"),
    (42235, "Auto"),
    (42236, "No Cut"),
    (42237, "Face Cut"),
    (42238, "Three Edges"),
    (42239, "Specified Size"),
    (42240, "Fore Edge"),
    (42241, "Off"),
    (42242, "Full Bleed"),
    # The font sizes listed.
    (42243, "9"),
    (42244, "10"),
    (42245, "10.5"),
    (42246, "12"),
    (42247, "8"),
    (42248, "14"),
    # The header/footer colours.
    (42251, "Black"),
    (42252, "Red"),
    (42253, "Orange"),
    (42254, "Yellow"),
    (42255, "Green"),
    (42256, "Blue"),
    (42257, "Purple"),
    (42258, "Grey"),
    # The creep units.
    (42259, "Units"),
    (42260, "&Millimetres"),
    (42261, "&Inches"),
]
ICONS = []

STATIC = "0x50000000"      # WS_CHILD | WS_VISIBLE | SS_LEFT
COMBO = "0x50210003"       # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
EDITCOMBO = "0x50210002"   # ... | CBS_DROPDOWN
OWNERCOMBO = "0x50210213"  # ... | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
# WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
# LBS_OWNERDRAWFIXED | LBS_HASSTRINGS; the summary also WS_HSCROLL.
OWNERLIST = "0x50A10051"
SCROLLLIST = "0x50B10051"
CHECK = "0x50010003"       # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
EDIT = "0x50810080"        # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
SPIN = "0x50000034"        # WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS
GROUPBOX = "0x50000007"    # WS_CHILD | WS_VISIBLE | BS_GROUPBOX
RADIO1 = "0x50030009"      # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"       # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
PICTURE = "0x50000100"     # WS_CHILD | WS_VISIBLE | SS_NOTIFY
PUSH = "0x50010000"
DEFPUSH = "0x50010001"


def buttons(y):
    return [("OK", 1, "BUTTON", DEFPUSH, 119, y, 50, 14),
            ("Cancel", 2, "BUTTON", PUSH, 173, y, 50, 14)]


DIALOGS = [
    ("The font set-up: the size of the font used instead of the application's.",
     "DIALOG 1830 0 0 230 60", "Font Setup", [
         ("", 4300, "STATIC", STATIC, 7, 9, 80, 9),
         ("", 4301, "COMBOBOX", EDITCOMBO, 90, 7, 60, 80),
     ] + buttons(40)),
    ("The header/footer: the printed items in three columns, their font, size, style and"
     " colour.",
     "DIALOG 1831 0 0 230 160", "Header/Footer", [
         ("", 4311, "STATIC", STATIC, 7, 7, 216, 9),
         ("", 4310, "LISTBOX", OWNERLIST, 7, 18, 216, 54),
         ("", 4312, "STATIC", STATIC, 7, 78, 60, 9),
         ("", 4313, "COMBOBOX", COMBO, 70, 76, 100, 80),
         ("", 4314, "STATIC", STATIC, 7, 94, 60, 9),
         ("", 4315, "COMBOBOX", EDITCOMBO, 70, 92, 40, 80),
         ("", 4316, "BUTTON", CHECK, 120, 93, 50, 10),
         ("", 4317, "BUTTON", CHECK, 172, 93, 50, 10),
         ("", 4318, "STATIC", STATIC, 7, 110, 60, 9),
         ("", 4319, "COMBOBOX", OWNERCOMBO, 70, 108, 100, 80),
     ] + buttons(140)),
    ("The image settings: the preview (made small: it grows to its bitmap) and the"
     " lightness scale across the dialog.",
     "DIALOG 1832 0 0 230 110", "Image Settings", [
         ("", 4320, "STATIC", PICTURE, 7, 7, 20, 10),
         ("", 4321, "STATIC", PICTURE, 7, 76, 216, 8),
     ] + buttons(90)),
    ("The creep settings: the switch, the paper type, the margin and its unit.",
     "DIALOG 1833 0 0 230 120", "Creep", [
         ("", 4331, "STATIC", STATIC, 7, 9, 80, 9),
         ("", 4330, "COMBOBOX", COMBO, 90, 7, 80, 60),
         ("", 4332, "STATIC", STATIC, 7, 27, 80, 9),
         ("", 4333, "COMBOBOX", COMBO, 90, 25, 80, 60),
         ("", 4334, "STATIC", STATIC, 7, 45, 80, 9),
         ("", 4335, "EDIT", EDIT, 90, 43, 40, 13),
         ("", 4336, "msctls_updown32", SPIN, 130, 43, 10, 13),
         ("", 4337, "BUTTON", GROUPBOX, 7, 62, 140, 26),
         ("", 4338, "BUTTON", RADIO1, 14, 73, 60, 10),
         ("", 4339, "BUTTON", RADIO, 80, 73, 60, 10),
     ] + buttons(100)),
    ("The body and finishing sizes: two paper sizes, the finishing width and length, the"
     " cut method and its picture.",
     "DIALOG 1834 0 0 230 150", "Body and Finishing", [
         ("", 4341, "STATIC", STATIC, 7, 9, 80, 9),
         ("", 4340, "COMBOBOX", COMBO, 90, 7, 133, 80),
         ("", 4343, "STATIC", STATIC, 7, 27, 80, 9),
         ("", 4342, "COMBOBOX", COMBO, 90, 25, 133, 80),
         ("", 4346, "STATIC", STATIC, 7, 45, 80, 9),
         ("", 4344, "EDIT", EDIT, 90, 43, 40, 13),
         ("", 4345, "msctls_updown32", SPIN, 130, 43, 10, 13),
         ("", 4349, "STATIC", STATIC, 7, 63, 80, 9),
         ("", 4347, "EDIT", EDIT, 90, 61, 40, 13),
         ("", 4348, "msctls_updown32", SPIN, 130, 61, 10, 13),
         ("", 4351, "STATIC", STATIC, 7, 81, 80, 9),
         ("", 4350, "COMBOBOX", COMBO, 90, 79, 100, 80),
         ("", 4352, "STATIC", PICTURE, 7, 97, 20, 10),
     ] + buttons(130)),
    ("The perfect-binding summary: every setting with its value, indented by rank.",
     "DIALOG 1835 0 0 230 120", "Perfect Binding", [
         ("", 4361, "STATIC", STATIC, 7, 7, 216, 9),
         ("", 4360, "LISTBOX", SCROLLLIST, 7, 18, 160, 80),
     ] + buttons(100)),
]


def preview_colour(index):
    """The preview's colour table: 0 white, 1 black, the image a sky-to-field ramp, the
    text dark blues, the graphics strong colours, 128-255 a grey ramp (never adjusted)."""
    if index == 0:
        return (255, 255, 255)
    if index == 1:
        return (0, 0, 0)
    if 2 <= index <= 49:  # sky: light blue to deep blue
        t = (index - 2) / 47
        return (int(150 - 100 * t), int(200 - 80 * t), int(250 - 30 * t))
    if 50 <= index <= 97:  # field: yellow-green to dark green
        t = (index - 50) / 47
        return (int(180 - 140 * t), int(210 - 80 * t), int(60 - 30 * t))
    if 98 <= index <= 113:  # text: dark blue-grey shades
        t = (index - 98) / 15
        return (int(20 + 60 * t), int(30 + 50 * t), int(90 + 60 * t))
    graph = [(220, 40, 40), (40, 160, 60), (40, 80, 220), (240, 200, 20), (200, 60, 200),
             (20, 180, 200), (250, 130, 30)]
    if 114 <= index <= 127:
        return graph[(index - 114) % len(graph)]
    g = index - 128
    return (g * 2, g * 2, g * 2)


def preview_index(x, y):
    """The preview's pixel (x, y from the top), 120 x 80: a photo on the left, text lines top
    right, bars bottom right, a grey frame."""
    if x in (0, 119) or y in (0, 79):
        return 200
    if 4 <= x <= 59 and 4 <= y <= 75:
        if y < 40:
            return 2 + (y - 4) * 47 // 35
        return 50 + (x - 4) * 47 // 55
    if 64 <= x <= 115 and 6 <= y <= 33:
        line = (y - 6) // 7
        if (y - 6) % 7 < 4 and x <= 115 - 9 * (line % 3):
            return 98 + line * 4
        return 0
    if 64 <= x <= 115 and 40 <= y <= 75:
        bar = (x - 64) // 13
        heights = [20, 32, 12, 26]
        if (x - 64) % 13 < 10 and y >= 75 - heights[bar]:
            return 114 + bar
        return 1 if y == 75 else 0
    return 0


def bmp8(width, height, colour, index):
    """An 8-bit bottom-up BMP file of 256 colours."""
    stride = (width + 3) // 4 * 4
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytes(index(x, y) for x in range(width))
        rows += row + b"\0" * (stride - width)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in (colour(i) for i in range(256)))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(table)
    head = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return head + info + table + bytes(rows)


def scale(x, y):
    # The lightness scale: black to white, 64 x 8.
    v = x * 255 // 63
    return (v, v, v)


BITMAPS = [(42201, "lightness_scale.bmp", 64, 8, scale)]
# Pictures written as they are: id, file under uipictures/, bytes.
RAW_BITMAPS = [(42200, "image_settings_preview.bmp",
                bmp8(120, 80, preview_colour, preview_index))]


def files():
    """No files beside the library: the pictures are written into uipictures/."""
    return []
