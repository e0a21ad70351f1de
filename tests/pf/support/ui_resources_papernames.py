# tests/pf/support/ui_resources_papernames.py - the names of the sample's standard paper sizes
# Part of what make_ui_resources.py writes into the sample's resource library: the display
# names of the "PaperSize" options A4, LETTER and A5 (tq7140.vnf) and A3 (tq7140_wmjob.vnfi),
# each the size's name with its nominal size in brackets, as the paper lists, the tray texts
# (shortened by the bracket pair 35091) and the derived paper-size features show them.

# UI strings: id, text.
STRINGS = [
    (45600, "A4 (210 x 297 mm)"),
    (45601, "Letter (8.5 x 11\")"),
    (45602, "A5 (148 x 210 mm)"),
    (45603, "A3 (297 x 420 mm)"),
]
ICONS = []
DIALOGS = []


def files():
    """No pictures of its own."""
    return []
