# tests/pf/support/ui_resources_layouttab.py - the layout tab of the sample
# Part of what make_ui_resources.py writes: the tab's title and the names of its settings
# and buttons (45200-45219), the 2-up page-order texts 13423 and 13424, the tab
# "TAB_T006_LayoutWatermark" (dialog 2045, items 7000-7014) and the menu
# "MN_SelectWatermark" with their layout entries into tq7140_layouttab.vnfi, and the
# layout picture's bitmaps: the N-up pictures 40300-40723, the booklet pictures
# 40028-40283, the booklet N-up pictures 14000-14167, the fold pictures 40284/40285 and
# the poster pictures 21000-21079. The pictures share a few drawings: one per kind.
import ui_resources_finprev as fp

STRINGS = [
    (13423, "Left to Right"),
    (13424, "Right to Left"),
    (45200, "Layout"),
    (45205, "&Pages per Sheet"),
    (45206, "1"),
    (45207, "2"),
    (45208, "4"),
    (45209, "Page &Order"),
    (45210, "Right, then Down"),
    (45211, "Down, then Right"),
    (45212, "Left, then Down"),
    (45213, "Down, then Left"),
    (45214, "&Booklet Finishing"),
    (45215, "Restore &Defaults"),
    (45216, "&Watermark"),
    # The watermark/form tab's form (ui_resources_wmtab.py) and its open dialog.
    (20413, "%s Files"),
    (23083, "&Register"),
    (45220, "&Form"),
    (45221, "&Register Form"),
    (45222, "Anti-Copy Marking"),
    (45223, "Register a Form"),
]
ICONS = []

STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
PICTURE = "0x50000100"  # WS_CHILD | WS_VISIBLE | SS_NOTIFY
COMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
PUSH = "0x50010000"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP
RADIO1 = "0x50030009"   # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"    # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
# WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY
SUMMARY = "0x50810880"
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK

# An entry: kind, name, feature, control (text, id, class, style, x, y, cx, cy), label,
# radio buttons. The watermark summary comes last in the tab order: entering it opens
# its menu.
ENTRIES = [
    ("RadioButtons", "RBN_T006_PageLayout", "PageLayout",
     None, ("", 7000, "STATIC", STATIC, 7, 7, 110, 9),
     [("RBN_T006_PageLayoutNormal", ("", 7001, "BUTTON", RADIO1, 14, 19, 100, 10)),
      ("RBN_T006_PageLayoutPoster", ("", 7002, "BUTTON", RADIO, 14, 31, 100, 10))]),
    ("ComboBox", "CMB_T006_MultipleUp", "MultipleUp",
     ("", 7004, "COMBOBOX", COMBO, 7, 58, 110, 60), ("", 7003, "STATIC", STATIC, 7, 47, 110, 9),
     None),
    ("ComboBox", "CMB_T006_ImageOrder", "ImageOrder",
     ("", 7006, "COMBOBOX", COMBO, 7, 88, 110, 60), ("", 7005, "STATIC", STATIC, 7, 77, 110, 9),
     None),
    ("PushButton", "BTN_T006_OpenBookletFinishing", "LayoutBookletFinishing",
     ("", 7007, "BUTTON", PUSH, 7, 110, 110, 14), None, None),
    ("Bitmap", "BMP_T006_BookletFinishingBitmap", "PageLayout",
     ("", 7008, "STATIC", PICTURE, 140, 12, 100, 100), None, None),
    ("PushButton", "BTN_T006_Watermark", "SelectWatermarkMenu",
     ("...", 7011, "BUTTON", PUSH, 221, 154, 24, 14), None, None),
    ("PushButton", "BTN_T006_Defaults", "LayoutWatermarkDefaults",
     ("", 7012, "BUTTON", PUSH, 170, 196, 75, 14), None, None),
    ("EditBox", "EDT_T006_Watermark", "Watermark",
     ("", 7010, "EDIT", SUMMARY, 7, 154, 210, 14), ("", 7009, "STATIC", STATIC, 7, 143, 110, 9),
     None),
]

DIALOGS = [
    ("The layout tab: the page layout as radio buttons, the pages per sheet and their order,"
     " the booklet finishing button, the layout picture, the watermark summary with its"
     " menu button and the defaults button.",
     "DIALOG 2045 0 0 252 218\n" + PAGE, "",
     [c for _, _, _, control, label, radios in ENTRIES
      for c in ([label] if label else []) + ([control] if control else [])
      + [r[1] for r in (radios or [])]]),
]

LAYOUT_FILE = "tq7140_layouttab.vnfi"

MENU = [("MenuItem", "MI_Watermark", "Watermark"),
        ("MenuSeparator", "MS_SelectWatermark1", None),
        ("MenuItem", "MI_NewWatermark", "WatermarkNew"),
        ("MenuItem", "MI_EditWatermark", "WatermarkEdit"),
        ("MenuItem", "MI_DeleteWatermark", "WatermarkDelete")]


def layout():
    """The tab and the watermark menu as description text."""
    out = ["*Tab: TAB_T006_LayoutWatermark", "{", '    *Resource: "RESDLL.Layout.2045"',
           '    *rcNameID: "RESDLL.Strings.45200"']
    for kind, name, feature, control, label, radios in ENTRIES:
        out += [f"    *{kind}: {name}", "    {", f"        *Feature: {feature}"]
        if control is not None:
            out.append(f'        *Resource: "RESDLL.Layout.{control[1]}"')
        if label is not None:
            out.append(f'        *Title: "RESDLL.Layout.{label[1]}"')
        for button, item in radios or []:
            out += [f"        *RadioButton: {button}", "        {",
                    f'            *Resource: "RESDLL.Layout.{item[1]}"', "        }"]
        out.append("    }")
    out += ["}", "", "*Menu: MN_SelectWatermark", "{"]
    for kind, name, feature in MENU:
        if feature is None:
            out.append(f"    *{kind}: {name}")
        else:
            out += [f"    *{kind}: {name}", "    {", f"        *Feature: {feature}", "    }"]
    out.append("}")
    return "\n".join(out) + "\n"


def files():
    """No files beside the library."""
    return []


# --- The pictures ---------------------------------------------------------------------------

def _untagged(make):
    # The drawings are shared by many ids: no id in the corner.
    saved = fp.Canvas.tag
    fp.Canvas.tag = lambda self, pid, c=fp.DARK: None
    try:
        return make()
    finally:
        fp.Canvas.tag = saved


def booklet(portrait):
    def make():
        cv = fp.book(0, "left")
        if not portrait:
            cv = fp.book(0, "top")
        return cv
    return _untagged(make)


def folded(stapled):
    cv = fp.Canvas(86, 62, fp.WHITE)
    cv.frame(0, 0, 85, 61, fp.GREY)
    for y in range(0, 62, 4):
        cv.rect(43, y, 43, y + 1, fp.MIDGREY)
    if stapled:
        for y in (16, 44):
            cv.rect(41, y, 45, y + 1, fp.DARK)
    return cv


def nup_ids(counts, portrait):
    """The N-up ids of the given counts and orientation, both colours."""
    offsets = {"1": 0, "2": 4, "4": 20, "6": 52, "8": 84, "9": 116, "A": 148, "C": 180}
    ids = []
    for block in (40300, 40512):
        for count in counts:
            size = 2 if count == "1" else 8 if count == "2" else 16
            first = block + offsets[count] + (0 if portrait else size)
            ids += range(first, first + size)
    return ids


def booklet_ids(portrait):
    return [pid for pid in range(40028, 40284) if ((pid - 40028) // 64) % 2 == (0 if portrait else 1)]


def poster_ids():
    return list(range(21000, 21080))


SHARED = [
    ("layout_1up_p.bmp", lambda: _untagged(lambda: fp.pages(0, True, 1)), nup_ids(["1"], True)),
    ("layout_1up_l.bmp", lambda: _untagged(lambda: fp.pages(0, False, 1)), nup_ids(["1"], False)),
    ("layout_2up_p.bmp", lambda: _untagged(lambda: fp.pages(0, True, 2, False)),
     nup_ids(["2"], True)),
    ("layout_2up_l.bmp", lambda: _untagged(lambda: fp.pages(0, False, 2, False)),
     nup_ids(["2"], False)),
    ("layout_4up_p.bmp", lambda: _untagged(lambda: fp.pages(0, True, 4)), nup_ids(["4"], True)),
    ("layout_4up_l.bmp", lambda: _untagged(lambda: fp.pages(0, False, 4)), nup_ids(["4"], False)),
    ("layout_more_p.bmp", lambda: _untagged(lambda: fp.pages(0, True, 9)),
     nup_ids(["6", "8", "9", "A", "C"], True)),
    ("layout_more_l.bmp", lambda: _untagged(lambda: fp.pages(0, False, 9)),
     nup_ids(["6", "8", "9", "A", "C"], False)),
    ("layout_booklet.bmp", lambda: booklet(True), booklet_ids(True) + booklet_ids(False)),
    ("layout_booklet_nup.bmp", lambda: _untagged(lambda: fp.pages(0, False, 4)),
     list(range(14000, 14168))),
    ("layout_fold.bmp", lambda: folded(False), [40284]),
    ("layout_fold_staple.bmp", lambda: folded(True), [40285]),
    ("layout_poster.bmp", lambda: _untagged(lambda: fp.poster(0, True, (2, 2), True)),
     poster_ids()),
]

RAW_BITMAPS = [(pid, name, data) for name, make, ids in SHARED for data in [make().bmp()]
               for pid in ids]
