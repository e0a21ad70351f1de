# tests/pf/support/ui_resources_splist.py - the special-pages summary list of the sample
# Part of what make_ui_resources.py writes: the delete questions (4057-4060), the list's
# column headings and texts (54432-54440), the labels of its buttons (44300-44309), the
# arrows' pictures (44300, 44301), their disabled pictures (54448, 54449) and the one
# picture beside the three Add buttons (45300). The list and its buttons stand on the
# special-pages dialog D045 (items 6400-6413 and 7053-7055, in ui_resources_spdialogs.py)
# and on the special-pages tab (1490, in ui_resources_specialpages.py); their features
# are in tq7140_splist.vnfi.

STRINGS = [
    (4057, "Delete"),
    (4058, "Delete the selected special pages?"),
    (4059, "Delete All"),
    (4060, "Delete all special pages?"),
    (44300, "&Edit"),
    (44301, "&Delete"),
    (44302, "Delete A&ll"),
    (44303, "Move Up"),
    (44304, "Move Down"),
    (44305, "&Undo"),
    (44306, "Add &Covers"),
    (44307, "Add &Inserts"),
    (44308, "Add E&xceptions"),
    (54432, "Pages"),
    (54433, "Special Page"),
    (54434, "Paper"),
    (54435, "Front Cover"),
    (54436, "Back Cover"),
    (54437, "Cover"),
    (54438, "Sheets: "),
    (54439, "Insert"),
    (54440, "Exception"),
]

ICONS = []


def arrow(up, grey):
    """A 13 x 9 triangle on magenta, pointing up or down; grey when disabled."""
    colour = (128, 128, 128) if grey else (0, 0, 0)

    def paint(x, y):
        row = y if up else 8 - y
        half = row * 6 // 8
        return colour if abs(x - 6) <= half and 1 <= row else (255, 0, 255)
    return paint


def add_page(x, y):
    """A 12 x 12 white sheet with a black edge and a green plus, on magenta."""
    if 6 <= x <= 10 and 6 <= y <= 10 and (x == 8 or y == 8):
        return (0, 128, 0)
    if 1 <= x <= 9 and 0 <= y <= 10:
        return (0, 0, 0) if x in (1, 9) or y in (0, 10) else (255, 255, 255)
    return (255, 0, 255)


BITMAPS = [
    (44300, "sp_arrow_up.bmp", 13, 9, arrow(True, False)),
    (44301, "sp_arrow_down.bmp", 13, 9, arrow(False, False)),
    (54448, "sp_arrow_up_off.bmp", 13, 9, arrow(True, True)),
    (54449, "sp_arrow_down_off.bmp", 13, 9, arrow(False, True)),
    (45300, "sp_add_page.bmp", 12, 12, add_page),
]

DIALOGS = []


def files():
    return []
