# tests/pf/support/ui_resources_papertab.py - the paper/output tab's strings, pictures and
# dialogs
# Part of what make_ui_resources.py writes: the layout shift (string 352501), the feed
# directions and bracket pairs of the tray texts (35089-35092), the names of the tab's
# settings, the finisher pictures (bitmaps 10022-58014: a sheet with its staples, holes
# or folds), the logo and the device-link icon, dialogs 1860 (the paper/output tab), 1861
# (the general tab) and 1862 (a status bench), and their layout entries into
# tq7140_papertab.vnfi.
KEY = (255, 0, 255)
GREY = (128, 128, 128)
WHITE = (255, 255, 255)
INK = (40, 40, 40)
BLUE = (0, 90, 220)

STRINGS = [
    (352501, "12 dialog units"),
    (35089, "Long Edge First"),
    (35090, "Short Edge First"),
    (35091, "()"),
    (35092, "[]"),
    (42500, "Output &Method"),
    (42501, "Output &Colour"),
    (42502, "&Load Settings"),
    (42503, "Printer &Status"),
    (42504, "Paper/Output"),
    (42505, "General"),
    (42506, "Restore &Defaults"),
    (42507, "Device S&tatus"),
    (42508, "Device Link"),
    (42509, "Logo"),
    (42510, "Status"),
    # The output method's and output colour's options (tq7140_constraints.vnfi,
    # tq7140_devmode.vnfi).
    (42512, "Standard Tray"),
    (42513, "Mailbox 10"),
    (42514, "Auto Colour"),
    (42515, "Colour"),
    (42516, "Greyscale"),
]

W, H = 40, 30


def sheet(marks):
    """A white sheet with a grey edge; \\p marks(x, y) gives a colour or None."""
    def pixel(x, y):
        mark = marks(x, y)
        if mark is not None:
            return mark
        return GREY if x in (0, W - 1) or y in (0, H - 1) else WHITE
    return pixel


def staples(spots):
    # Short dark bars at the given (x, y) places.
    return sheet(lambda x, y: INK if any(sx <= x < sx + 5 and sy <= y < sy + 2
                                         for sx, sy in spots) else None)


def holes(spots):
    return sheet(lambda x, y: INK if any((x - sx) ** 2 + (y - sy) ** 2 <= 3
                                         for sx, sy in spots) else None)


def folds(columns):
    return sheet(lambda x, y: BLUE if x in columns and y % 4 < 3 else None)


def stacked(count):
    # Sets of sheets, each a little lower and to the right.
    def pixel(x, y):
        for i in range(count):
            if 3 + 6 * i <= x < 25 + 6 * i and 3 + 6 * i <= y < 20 + 6 * i:
                edge = x in (3 + 6 * i, 24 + 6 * i) or y in (3 + 6 * i, 19 + 6 * i)
                return GREY if edge else WHITE
        return KEY
    return pixel


CORNERS = {"TL": (3, 3), "TR": (W - 8, 3), "BL": (3, H - 5), "BR": (W - 8, H - 5)}
EDGES = {"L": [(3, 8), (3, 20)], "T": [(10, 3), (25, 3)], "B": [(10, H - 5), (25, H - 5)],
         "R": [(W - 8, 8), (W - 8, 20)]}
HOLES = {"L": [(4, 9), (4, 20)], "T": [(12, 4), (27, 4)], "B": [(12, H - 5), (27, H - 5)],
         "R": [(W - 5, 9), (W - 5, 20)]}

BITMAPS = [
    (10022, "collate_on.bmp", W, H, stacked(2)),
    (10023, "collate_off.bmp", W, H, stacked(1)),
    (55120, "staple1_bl.bmp", W, H, staples([CORNERS["BL"]])),
    (55121, "staple1_br.bmp", W, H, staples([CORNERS["BR"]])),
    (55122, "staple1_tr.bmp", W, H, staples([CORNERS["TR"]])),
    (55123, "staple1_tr_rot.bmp", W, H, staples([CORNERS["TR"], (W - 8, 6)])),
    (58014, "staple1_tl.bmp", W, H, staples([CORNERS["TL"]])),
]
for n, edge in zip((55151, 55152, 55153, 55154), "LTBR"):
    BITMAPS.append((n, f"staple2_{edge.lower()}.bmp", W, H, staples(EDGES[edge])))
for n, edge in zip((58005, 58007, 58004, 58006), "LTBR"):
    spots = EDGES[edge] + [(x + (0 if edge in "LR" else 3), y + (3 if edge in "LR" else 0))
                           for x, y in EDGES[edge]]
    BITMAPS.append((n, f"staple4_{edge.lower()}.bmp", W, H, staples(spots)))
for n, edge in zip((55189, 55190, 55191, 55192), "LTBR"):
    BITMAPS.append((n, f"punch2_{edge.lower()}.bmp", W, H, holes(HOLES[edge])))
for n, edge in zip((55193, 55194, 55195, 55196), "LTBR"):
    more = HOLES[edge] + [((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)
                          for a, b in [HOLES[edge]]]
    BITMAPS.append((n, f"punch4_{edge.lower()}.bmp", W, H, holes(more)))
# Z-folded sheets: the fold lines, and the staples or holes of their binding.
ZFOLD = [(55239, "right", []), (55252, "left", []),
         (55240, "left_staple", [CORNERS["TL"]]), (55241, "right_staple", [CORNERS["TR"]]),
         (55242, "right_staple_b", [CORNERS["BR"]]), (55243, "left_staple_b", [CORNERS["BL"]]),
         (55244, "left_staple2", EDGES["L"]), (55245, "right_staple2", EDGES["R"]),
         (55246, "left_staple4", EDGES["L"] + [(3, 14)]),
         (55247, "right_staple4", EDGES["R"] + [(W - 8, 14)])]
for n, name, spots in ZFOLD:
    fold_and = staples(spots)
    BITMAPS.append((n, f"zfold_{name}.bmp", W, H,
                    lambda x, y, f=fold_and: BLUE if x == 20 and y % 4 < 3 else f(x, y)))
for n, name, spots in [(55248, "left_punch", HOLES["L"]), (55249, "right_punch", HOLES["R"]),
                       (55250, "left_punch4", HOLES["L"] + [(4, 14)]),
                       (55251, "right_punch4", HOLES["R"] + [(W - 5, 14)])]:
    punched = holes(spots)
    BITMAPS.append((n, f"zfold_{name}.bmp", W, H,
                    lambda x, y, f=punched: BLUE if x == 20 and y % 4 < 3 else f(x, y)))
FOLDS = [(55678, "bifold_in", [20]), (55679, "bifold_out", [19, 20]), (55680, "bifold_multi", [20]),
         (55681, "bifold_staple", [20]), (55682, "ctrifold_in", [13, 26]),
         (55683, "ctrifold_out", [13, 14, 26, 27]), (55684, "ztrifold_in", [13, 26]),
         (55685, "ztrifold_out", [12, 13, 26, 27])]
for n, name, columns in FOLDS:
    folded = folds(columns)
    if n == 55681:
        BITMAPS.append((n, f"fold_{name}.bmp", W, H,
                        lambda x, y, f=folded: INK if x == 21 and y in (8, 9, 20, 21) else f(x, y)))
    else:
        BITMAPS.append((n, f"fold_{name}.bmp", W, H, folded))


def logo(x, y):
    # A dark blue band with a light diamond in the middle.
    if abs(x - 30) + abs(y - 10) <= 7:
        return (240, 200, 60)
    return (20, 40, 110)


def link(x, y):
    # Two green rings linked, on a clear ground.
    for cx in (5, 10):
        d = (x - cx) ** 2 + (y - 8) ** 2
        if 9 <= d <= 20:
            return (20, 150, 60)
    return KEY


BITMAPS += [(42500, "papertab_logo.bmp", 60, 20, logo),
            (42501, "papertab_link.bmp", 16, 16, link)]
ICONS = []

STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
COMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
OWNERCOMBO = "0x50210213"  # ... | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
PUSH = "0x50010000"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP
PICTURE = "0x50000100"  # WS_CHILD | WS_VISIBLE | SS_NOTIFY: it takes the mouse
RADIO1 = "0x50030009"   # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"    # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK
# WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY
SUMMARY = "0x50810844"

# The tabs: name, dialog, title, size, entries. An entry: kind, name, feature, control
# (text, id, class, style, x, y, cx, cy), label or None, radio buttons.
TABS = [
    ("TAB_T003_PaperOutput", 1860, 42504, "252 218",
     "The paper/output tab: the paper and finishing summaries with their select buttons,"
     " the two finisher pictures, the output method and colour with"
     " the colour picture, the load-settings button, the logo, the printer status button,"
     " the favourites (title, chooser, save and edit buttons), the"
     " device-link icon and the defaults button. The output controls and the"
     " load-settings button sit 12 units below the pictures, where a finisher's summary"
     " lines would go.", [
         ("Bitmap", "BMP_T003_SelectFinishingA", "StapleInMenu",
          ("", 4600, "STATIC", PICTURE, 7, 64, 20, 10), None),
         ("Bitmap", "BMP_T003_SelectFinishingB", "PunchHoleInMenu",
          ("", 4601, "STATIC", PICTURE, 40, 64, 20, 10), None),
         ("ComboBox", "CMB_T003_OutputMethod", "OutputMethod",
          ("", 4603, "COMBOBOX", COMBO, 90, 96, 110, 60),
          ("", 4602, "STATIC", STATIC, 7, 98, 80, 9)),
         ("ComboBox", "CMB_T003_OutputColor", "OutputColor",
          ("", 4605, "COMBOBOX", COMBO, 90, 114, 110, 60),
          ("", 4604, "STATIC", STATIC, 7, 116, 80, 9)),
         ("ClickBitmap", "BMP_T003_OutputColor", "OutputColor",
          ("", 4606, "STATIC", PICTURE, 208, 110, 20, 10), None),
         ("PushButton", "BTN_T003_LoadSetting", "LoadFavoriteSetting",
          ("", 4607, "BUTTON", PUSH, 7, 136, 90, 14), None),
         ("Bitmap", "BMP_T003_Corporation", "PaperOutputLogo",
          ("", 4608, "STATIC", PICTURE, 185, 6, 20, 10), None),
         ("StaticText", "TXT_T003_Favorites", "SelectFavoriteName",
          ("", 5320, "STATIC", STATIC, 7, 162, 50, 9), None),
         ("ComboBox", "CMB_T003_SelectFavoriteName", "SelectFavoriteName",
          ("", 5321, "COMBOBOX", OWNERCOMBO, 60, 160, 185, 80), None),
         ("PushButton", "BTN_T003_SaveSetting", "SaveFavoriteSetting",
          ("", 5322, "BUTTON", PUSH, 60, 177, 50, 14), None),
         ("PushButton", "BTN_T003_EditSetting", "EditFavoriteSetting",
          ("", 5323, "BUTTON", PUSH, 114, 177, 50, 14), None),
         ("PushButton", "BTN_T003_InvokeEWS", "InvokeEWS",
          ("", 4609, "BUTTON", PUSH, 7, 196, 90, 14), None),
         ("ClickBitmap", "BMP_T003_BidiLink", "BidiLinkIcon",
          ("", 4610, "STATIC", PICTURE, 102, 195, 16, 16), None),
         ("PushButton", "BTN_PaperOutputDefaults", "PaperOutputDefaults",
          ("", 4611, "BUTTON", PUSH, 170, 196, 75, 14), None),
         # The summaries and their select buttons (ui_resources_summary.py), last in
         # the tab order (entering a summary opens its menu), the paper summary the very last.
         ("EditBox", "EDT_T003_FinishingSummary", "StapleInMenu",
          ("", 6302, "EDIT", SUMMARY, 151, 22, 74, 41), None),
         ("PushButton", "BTN_T003_SelectFinishing", "SelectFinishingMenu",
          ("", 6303, "BUTTON", PUSH, 227, 22, 24, 14), None),
         ("EditBox", "EDT_T003_PaperSummary", "PaperSize",
          ("", 6300, "EDIT", SUMMARY, 7, 7, 114, 56), None),
         ("PushButton", "BTN_T003_SelectPaper", "SelectPaperMenu",
          ("", 6301, "BUTTON", PUSH, 123, 7, 24, 14), None),
     ]),
    ("TAB_T019_General", 1861, 42505, "252 218",
     "The general tab: the output colour as a radio-button group.", [
         ("RadioButtons", "RBN_T019_OutputColor", "OutputColor",
          None, ("", 4620, "STATIC", STATIC, 7, 7, 110, 9),
          [("RBN_T019_OutputColorAuto", ("", 4621, "BUTTON", RADIO1, 14, 19, 100, 10)),
           ("RBN_T019_OutputColorColor", ("", 4622, "BUTTON", RADIO, 14, 31, 100, 10)),
           ("RBN_T019_OutputColorGray", ("", 4623, "BUTTON", RADIO, 14, 43, 100, 10))]),
     ]),
    ("TAB_T016_Status", 1862, 42510, "160 40",
     "A status bench: the printer status button bound to the device status program.", [
         ("PushButton", "BTN_T016_InvokeEWS", "InvokeBidi",
          ("", 4630, "BUTTON", PUSH, 7, 7, 90, 14), None),
     ]),
]

LAYOUT_FILE = "tq7140_papertab.vnfi"


def _entry(entry):
    return entry + (None,) * (6 - len(entry))


DIALOGS = []
for name, dialog, title, size, comment, entries in TABS:
    controls = []
    for entry in entries:
        _, _, _, control, label, radios = _entry(entry)
        if label is not None:
            controls.append(label)
        if control is not None:
            controls.append(control)
        for _, radio in radios or []:
            controls.append(radio)
    DIALOGS.append((comment, f"DIALOG {dialog} 0 0 {size}\n" + PAGE, "", controls))


def layout():
    """The layout entries as description text."""
    out = []
    for name, dialog, title, _, _, entries in TABS:
        if out:
            out.append("")
        out += [f"*Tab: {name}", "{", f'    *Resource: "RESDLL.Layout.{dialog}"',
                f'    *rcNameID: "RESDLL.Strings.{title}"']
        for entry in entries:
            kind, entry_name, feature, control, label, radios = _entry(entry)
            out += [f"    *{kind}: {entry_name}", "    {", f"        *Feature: {feature}"]
            if control is not None:
                out.append(f'        *Resource: "RESDLL.Layout.{control[1]}"')
            if label is not None:
                out.append(f'        *Title: "RESDLL.Layout.{label[1]}"')
            for radio_name, radio in radios or []:
                out += [f"        *RadioButton: {radio_name}", "        {",
                        f'            *Resource: "RESDLL.Layout.{radio[1]}"', "        }"]
            out.append("    }")
        out.append("}")
    return "\n".join(out) + "\n"


def files():
    """No files beside the library."""
    return []
