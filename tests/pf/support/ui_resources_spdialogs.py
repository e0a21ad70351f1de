# tests/pf/support/ui_resources_spdialogs.py - the special-page dialogs of the sample
# Part of what make_ui_resources.py writes: Add Covers D035 (dialog 1985), Add Inserts
# D036 (1986), Add Exceptions D037 (1987), the advanced paper selection D039 (1988) and
# the special-pages dialog D045 (1989), their layout entries and the four select-paper
# menus into tq7140_spdialogs.vnfi, the dialogs' texts (43900-43999), the edit titles
# 54103, 54122, 54144, the no-change text 54210 and its duplex picture 54227. The page
# lists and the insert position keep the item ids of their bench dialogs (1627, 4451,
# 4453), so that the page-list tests' layout names serve both.

STRINGS = [
    (43900, "Add Covers"),
    (43901, "Advanced Paper Selection"),
    (43902, "Special Pages"),
    (43903, "Co&vers:"),
    (43904, "Front cover paper:"),
    (43905, "Back cover paper:"),
    (43906, "Paper of the job:"),
    (43907, "Insert paper:"),
    (43908, "Exception paper:"),
    (43909, "Exception pages:"),
    (43910, "2-sided printing:"),
    (43911, "Insert position:"),
    (43912, "After pages:"),
    (43913, "Front cover / insert / exception paper"),
    (43914, "Back cover paper"),
    (43915, "Paper size:"),
    (43916, "Paper colour:"),
    (43917, "Paper type:"),
    (43918, "Special pages of the job:"),
    # Names of the menus' submenus and switches.
    (43919, "Paper &Size"),
    (43920, "Tray 8 &Inserter (Back Cover)"),
    (43921, "Select &Paper"),
    (43922, "Select P&aper"),
    (43923, "Select &Paper"),
    (43924, "Select &Paper"),
    (43925, "&No Change"),
    (43926, "Paper &Colour"),
    (43927, "Paper &Type"),
    # The names of the paper, cover and duplex settings and their options.
    (43940, "Paper Size"),
    (43941, "Back Cover Paper Size"),
    (43942, "Paper Colour"),
    (43943, "Back Cover Paper Colour"),
    (43944, "Paper Type"),
    (43945, "Back Cover Paper Type"),
    (43946, "Covers"),
    (43947, "2-Sided Printing"),
    (43950, "A4"),
    (43951, "A5"),
    (43952, "Custom (%1 x %2 mm)"),
    (43953, "White"),
    (43954, "Yellow"),
    (43955, "Plain"),
    (43956, "Recycled"),
    (43957, "Thick"),
    (43958, "Front Cover Only"),
    (43959, "Back Cover Only"),
    (43960, "Front and Back (Same Paper)"),
    (43961, "Front and Back (Different Paper)"),
    (43962, "None"),
    (43963, "As the Job"),
    (43964, "1-Sided"),
    (43965, "2-Sided"),
    # The edit titles and the no-change text.
    (54103, "Edit Covers"),
    (54122, "Edit Inserts"),
    (54144, "Edit Exceptions"),
    (54210, "No Change"),
]
ICONS = []


def nochange(x, y):
    """A 100 x 50 sheet with a grey equals sign: the duplex setting kept as it is."""
    if x in (0, 99) or y in (0, 49):
        return (60, 60, 60)
    if 30 <= x <= 69 and (18 <= y <= 21 or 28 <= y <= 31):
        return (128, 128, 128)
    return (255, 255, 255)


BITMAPS = [(54227, "sp_nochange.bmp", 100, 50, nochange)]



def paper_binding(suffix=""):
    """A paper summary's binding: the first feature it lists (the inserter when the sheet
    comes from it, else size, colour or type by the no-change flags)."""
    return [
        f"*Switch: SPTray8Inserter{suffix}", "{",
        "    *Case: On", "    {", f"        *Feature: SPTray8Inserter{suffix}", "    }",
        "    *Default:", "    {",
        "        *Switch: SPPaperSizeNoChange", "        {",
        "            *Case: On", "            {",
        "                *Switch: SPPaperColorNoChange", "                {",
        "                    *Case: On", "                    {",
        f"                        *Feature: SPPaperType{suffix}", "                    }",
        "                    *Default:", "                    {",
        f"                        *Feature: SPPaperColor{suffix}", "                    }",
        "                }", "            }",
        "            *Default:", "            {",
        f"                *Feature: SPPaperSize{suffix}", "            }",
        "        }", "    }", "}",
    ]


STATIC = "0x50000000"    # WS_CHILD | WS_VISIBLE | SS_LEFT
# WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY: a summary box
SUMMARY = "0x50800804"
EDIT = "0x50810080"      # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
PUSH = "0x50010000"      # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"   # ... | BS_DEFPUSHBUTTON
COMBO = "0x50210003"     # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
PICTURE = "0x5000010E"   # WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP
LISTVIEW = "0x50810001"  # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT


def _label(text, cid, x, y, cx=90):
    return (text, cid, "STATIC", STATIC, x, y, cx, 9)


def _paper(y, label_text, label_id, box_id, box, box_feature, button_id, button,
           button_feature):
    """A paper summary under its label with its select-paper button right of it."""
    return [
        (None, None, None, _label(label_text, label_id, 7, y, 200)),
        ("EditBox", box, box_feature, ("", box_id, "EDIT", SUMMARY, 7, y + 11, 190, 30)),
        ("PushButton", button, button_feature,
         ("Select Paper...", button_id, "BUTTON", PUSH, 202, y + 11, 71, 14)),
    ]


def _buttons(y, defaults, ok_entry):
    """Defaults left; OK (an entry of its own or a plain item) and Cancel right."""
    rows = [("PushButton", defaults, "Defaults", ("Defaults", 6090, "BUTTON", PUSH, 7, y, 60, 14))]
    ok = ("OK", 1, "BUTTON", DEFPUSH, 169, y, 50, 14)
    rows.append(("PushButton", ok_entry, "OK", ok) if ok_entry else (None, None, None, ok))
    rows.append((None, None, None, ("Cancel", 2, "BUTTON", PUSH, 223, y, 50, 14)))
    return rows


# Screens: name, dialog, title string, size, comment, entries (layout kind, name, feature,
# control; a kind None is a template item without a layout entry).
SCREENS = [
    ("DLG_D035_AddCovers", 1985, 43900, "280 190",
     "Add Covers: the cover choice, the front and back cover papers with their select-paper"
     " buttons, the job's paper for reference, Defaults, OK and Cancel.", [
         (None, None, None, _label("Co&vers:", 6000, 7, 9, 60)),
         ("ComboBox", "CMB_D035_CoverOptions", "CoverOptions",
          ("", 6001, "COMBOBOX", COMBO, 70, 7, 127, 80)),
     ] + _paper(26, "Front cover paper:", 6002, 6003, "EDT_D035_CoverPaperSummary",
                paper_binding(), 6004, "BTN_D035_CoverSelectPaper", "SPCoverSelectPaper")
       + _paper(70, "Back cover paper:", 6005, 6006, "EDT_D035_BackCoverPaperSummary",
                paper_binding("2nd"), 6007, "BTN_D035_BackCoverSelectPaper",
                "SPBackCoverSelectPaper") + [
         (None, None, None, _label("Paper of the job:", 6008, 7, 114, 200)),
         ("EditBox", "EDT_D035_JobSettingReferenceSummary", "SPJobPaperReference",
          ("", 6009, "EDIT", SUMMARY, 7, 125, 190, 30)),
     ] + _buttons(169, "BTN_D035_Defaults", None)),
    ("DLG_D036_AddInserts", 1986, 42300, "280 170",
     "Add Inserts: the insert position and pages, the insert paper with its select-paper"
     " button, the job's paper for reference, Defaults, OK and Cancel.", [
         (None, None, None, _label("Insert position:", 4450, 7, 9, 60)),
         ("ComboBox", "CMB_D036_InsertOptions", "InsertOptions",
          ("", 4451, "COMBOBOX", COMBO, 70, 7, 127, 60)),
         (None, None, None, _label("After pages:", 4452, 7, 27, 60)),
         ("EditBox", "EDT_D036_InsertPages", "InsertPages",
          ("", 4453, "EDIT", EDIT, 70, 25, 127, 13)),
     ] + _paper(44, "Insert paper:", 6010, 6011, "EDT_D036_InsertPaperSummary", paper_binding(),
                6012, "BTN_D036_InsertSelectPaper", "SPInsertSelectPaper") + [
         (None, None, None, _label("Paper of the job:", 6013, 7, 90, 200)),
         ("EditBox", "EDT_D036_JobSettingReferenceSummary", "SPJobPaperReference",
          ("", 6014, "EDIT", SUMMARY, 7, 101, 190, 30)),
     ] + _buttons(149, "BTN_D036_Defaults", "BTN_D036_OK")),
    ("DLG_D037_AddExceptions", 1987, 42301, "280 190",
     "Add Exceptions: the exception pages, the exception paper with its select-paper button,"
     " the duplex choice with its picture, the job's paper, Defaults, OK and Cancel.", [
         (None, None, None, _label("Pages:", 1626, 7, 9, 60)),
         ("EditBox", "EDT_D037_ExceptionPages", "ExceptionPages",
          ("", 1627, "EDIT", EDIT, 70, 7, 127, 13)),
     ] + _paper(26, "Exception paper:", 6020, 6021, "EDT_D037_ExceptionPaperSummary",
                paper_binding(), 6022, "BTN_D037_ExceptionSelectPaper",
                "SPExceptionSelectPaper") + [
         (None, None, None, _label("2-sided:", 6023, 7, 74, 60)),
         ("ComboBox", "CMB_D037_ExceptionDuplex", "ExceptionDuplex",
          ("", 6024, "COMBOBOX", COMBO, 70, 72, 127, 60)),
         ("Bitmap", "BMP_D037_ExceptionDuplex", "ExceptionDuplex",
          ("", 6025, "STATIC", PICTURE, 202, 72, 71, 36)),
         (None, None, None, _label("Paper of the job:", 6026, 7, 112, 200)),
         ("EditBox", "EDT_D037_JobSettingReferenceSummary", "SPJobPaperReference",
          ("", 6027, "EDIT", SUMMARY, 7, 123, 190, 30)),
     ] + _buttons(169, "BTN_D037_Defaults", "BTN_D037_OK")),
    ("DLG_D039_SPAdvancedPaperSelection", 1988, 43901, "280 170",
     "The advanced paper selection: size, colour and type of the first and of the second"
     " paper with their summaries and Defaults buttons, OK and Cancel.", [
         (None, None, None, _label("Front cover / insert / exception paper", 6030, 7, 7, 130)),
         (None, None, None, _label("Back cover paper", 6031, 143, 7, 130)),
     ] + [row for i, (what, title) in enumerate([("Size", "Paper size:"),
                                                  ("Color", "Paper colour:"),
                                                  ("Type", "Paper type:")])
          for row in [
              (None, None, None, _label(title, 6032 + 4 * i, 7, 20 + 22 * i, 130)),
              ("ComboBox", f"CMB_D039_SPPaper{what}", f"SPPaper{what}",
               ("", 6033 + 4 * i, "COMBOBOX", COMBO, 7, 30 + 22 * i, 130, 60)),
              (None, None, None, _label(title, 6034 + 4 * i, 143, 20 + 22 * i, 130)),
              ("ComboBox", f"CMB_D039_SPPaper{what}2nd", f"SPPaper{what}2nd",
               ("", 6035 + 4 * i, "COMBOBOX", COMBO, 143, 30 + 22 * i, 130, 60)),
          ]] + [
         ("EditBox", "EDT_D039_SPPaperSummary", paper_binding(),
          ("", 6050, "EDIT", SUMMARY, 7, 90, 130, 30)),
         ("EditBox", "EDT_D039_SPPaperSummary2nd", paper_binding("2nd"),
          ("", 6051, "EDIT", SUMMARY, 143, 90, 130, 30)),
         ("PushButton", "BTN_D039_Defaults", "Defaults",
          ("Defaults", 6052, "BUTTON", PUSH, 7, 125, 60, 14)),
         ("PushButton", "BTN_D039_Defaults2nd", "Defaults",
          ("Defaults", 6053, "BUTTON", PUSH, 143, 125, 60, 14)),
         (None, None, None, ("OK", 1, "BUTTON", DEFPUSH, 169, 149, 50, 14)),
         (None, None, None, ("Cancel", 2, "BUTTON", PUSH, 223, 149, 50, 14)),
     ]),
    ("DLG_D045_SpecialPages", 1989, 43902, "280 170",
     "The special-pages dialog: the list of special pages, its arrows and buttons, Help,"
     " OK and Cancel.", [
         (None, None, None, _label("Special pages of the job:", 6060, 7, 7, 200)),
         ("ListBox", "LST_D045_SpecialPagesSummary", "SpecialPagesSummary",
          ("", 6400, "SysListView32", LISTVIEW, 7, 18, 240, 88)),
         ("PushButton", "BTN_D045_IncreasePageOrder", "SPListMoveUp",
          ("", 6404, "BUTTON", PUSH, 252, 40, 22, 16)),
         ("PushButton", "BTN_D045_DecreasePageOrder", "SPListMoveDown",
          ("", 6405, "BUTTON", PUSH, 252, 60, 22, 16)),
         ("ClickBitmap", "BMP_D045_AddCovers", "OpenAddCovers",
          ("", 7053, "STATIC", PICTURE, 7, 113, 8, 8)),
         ("PushButton", "BTN_D045_AddCovers", "OpenAddCovers",
          ("Add Covers...", 6407, "BUTTON", PUSH, 17, 111, 70, 14)),
         ("ClickBitmap", "BMP_D045_AddInserts", "OpenAddInserts",
          ("", 7054, "STATIC", PICTURE, 92, 113, 8, 8)),
         ("PushButton", "BTN_D045_AddInserts", "OpenAddInserts",
          ("Add Inserts...", 6408, "BUTTON", PUSH, 102, 111, 70, 14)),
         ("ClickBitmap", "BMP_D045_AddExceptions", "OpenAddExceptions",
          ("", 7055, "STATIC", PICTURE, 177, 113, 8, 8)),
         ("PushButton", "BTN_D045_AddExceptions", "OpenAddExceptions",
          ("Add Exceptions...", 6409, "BUTTON", PUSH, 187, 111, 70, 14)),
         ("PushButton", "BTN_D045_SpecialPagesEdit", "SPListEdit",
          ("Edit...", 6401, "BUTTON", PUSH, 7, 129, 60, 14)),
         ("PushButton", "BTN_D045_SpecialPagesDelete", "SPListDelete",
          ("Delete", 6402, "BUTTON", PUSH, 71, 129, 60, 14)),
         ("PushButton", "BTN_D045_SpecialPagesDeleteAll", "SPListDeleteAll",
          ("Delete All", 6403, "BUTTON", PUSH, 135, 129, 60, 14)),
         ("PushButton", "BTN_D045_SpecialPagesUndo", "SPListUndo",
          ("Undo", 6406, "BUTTON", PUSH, 199, 129, 58, 14)),
         ("PushButton", "BTN_D045_SpecialPagesHelp", "Help",
          ("Help", 6413, "BUTTON", PUSH, 7, 149, 50, 14)),
         (None, None, None, ("OK", 1, "BUTTON", DEFPUSH, 169, 149, 50, 14)),
         (None, None, None, ("Cancel", 2, "BUTTON", PUSH, 223, 149, 50, 14)),
     ]),
]

# The select-paper menus: menu, entries (layout kind, name, feature or submenu title and
# its item, feature).
MENUS = [
    ("MN_CoverSelectPaper", [
        ("Menu", "MN_SPCoverPaperSize", 43919, "MI_CoverPaperSize", "SPPaperSize"),
        ("Menu", "MN_SPCoverPaperColor", 43926, "MI_CoverPaperColor", "SPPaperColor"),
        ("Menu", "MN_SPCoverPaperType", 43927, "MI_CoverPaperType", "SPPaperType"),
        ("MenuItem", "MI_SPPaperInDevice", None, None, "SPPaperSize"),
    ]),
    ("MN_BackCoverSelectPaper", [
        ("Menu", "MN_SPBackCoverPaperSize", 43919, "MI_BackCoverPaperSize", "SPPaperSize2nd"),
        ("Menu", "MN_SPBackCoverPaperColor", 43926, "MI_BackCoverPaperColor", "SPPaperColor2nd"),
        ("Menu", "MN_SPBackCoverPaperType", 43927, "MI_BackCoverPaperType", "SPPaperType2nd"),
        ("MenuItem", "MI_SPPaperInDevice2nd", None, None, "SPPaperSize2nd"),
        ("MenuItem", "MI_SPTray8Inserter2nd", None, None, "SPTray8Inserter2nd"),
    ]),
    ("MN_InsertSelectPaper", [
        ("MenuItem", "MI_SPNoChange", None, None, "SPNoChangeEntry"),
        ("Menu", "MN_SPInsertPaperSize", 43919, "MI_InsertPaperSize", "SPPaperSize"),
        ("Menu", "MN_SPInsertPaperColor", 43926, "MI_InsertPaperColor", "SPPaperColor"),
        ("Menu", "MN_SPInsertPaperType", 43927, "MI_InsertPaperType", "SPPaperType"),
        ("MenuItem", "MI_SPPaperInDevice", None, None, "SPPaperSize"),
        ("MenuItem", "MI_SPTray8Inserter", None, None, "SPTray8Inserter"),
    ]),
    ("MN_ExceptionSelectPaper", [
        ("Menu", "MN_SPExceptionPaperSize", 43919, "MI_ExceptionPaperSize", "SPPaperSize"),
        ("Menu", "MN_SPExceptionPaperColor", 43926, "MI_ExceptionPaperColor", "SPPaperColor"),
        ("Menu", "MN_SPExceptionPaperType", 43927, "MI_ExceptionPaperType", "SPPaperType"),
        ("MenuItem", "MI_SPPaperInDevice", None, None, "SPPaperSize"),
    ]),
]

DIALOGS = [(comment, f"DIALOG {dialog} 0 0 {size}", dict(STRINGS + [
    (42300, "Add Inserts"), (42301, "Add Exceptions")])[title],
            [control for _, _, _, control in entries])
           for _, dialog, title, size, comment, entries in SCREENS]

LAYOUT_FILE = "tq7140_spdialogs.vnfi"


def layout():
    """The dialogs' and menus' layout entries as description text."""
    out = []
    for name, dialog, title, _, _, entries in SCREENS:
        if out:
            out.append("")
        out += [f"*Dialog: {name}", "{", f'    *Resource: "RESDLL.Layout.{dialog}"',
                f'    *rcNameID: "RESDLL.Strings.{title}"']
        for kind, entry, feature, control in entries:
            if kind is None:
                continue
            out += [f"    *{kind}: {entry}", "    {"]
            if isinstance(feature, list):
                out += ["        " + line for line in feature]
            else:
                out.append(f"        *Feature: {feature}")
            out += [f'        *Resource: "RESDLL.Layout.{control[1]}"', "    }"]
        out.append("}")
    for menu, entries in MENUS:
        out += ["", f"*Menu: {menu}", "{"]
        for kind, name, title, item, feature in entries:
            if kind == "Menu":
                out += [f"    *Menu: {name}", "    {", f'        *rcNameID: "RESDLL.Strings.{title}"',
                        f"        *MenuItem: {item}", "        {",
                        f"            *Feature: {feature}", "        }", "    }"]
            else:
                out += [f"    *MenuItem: {name}", "    {", f"        *Feature: {feature}", "    }"]
        out.append("}")
    return "\n".join(out) + "\n"


def files():
    """No files beside the library: the picture is written into uipictures/."""
    return []
