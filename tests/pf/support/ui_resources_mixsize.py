# tests/pf/support/ui_resources_mixsize.py - the mixed-size settings dialog of the sample
# Part of what make_ui_resources.py writes: the dialog's title, the two explanatory texts,
# the binding positions and the names of the dialog's settings (43600-43615); the two forms
# of "DLG_D010_MixedSizeSettings" (dialog 1970, items 5700-5709, and its second form 1971
# with the fit-to-orientation box), their layout entries into tq7140_mixsize.vnfi; and the
# pictures of the three previews: the first form's 55800-56569, the second form's
# 27200-27265 and the PLW layers 24034-24156 and 26112-26180 (the staples and holes
# 23805-23832 are the finishing preview's). The pictures share a few drawings: one per kind
# of picture or layer.
import ui_resources_finprev as fp

STRINGS = [
    (43600, "Mixed Size Settings"),
    (43601, "Pages of both sizes are printed as they are laid out."),
    (43602, "Pages of the other size are turned to suit their sheet."),
    (43603, "Binding Position"),
    (43604, "Pattern 1"),
    (43605, "Pattern 2"),
    # The names of the dialog's settings and their options.
    (43606, "&Mixed Size Printing"),
    (43607, "&Other Pages"),
    (43608, "Portrait"),
    (43609, "Landscape"),
    (43610, "Image &Rotation"),
    (43611, "None"),
    (43612, "Portrait"),
    (43613, "Landscape"),
    (43614, "All"),
    (43615, "&Fit to the Sheet Orientation"),
]
ICONS = []

STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
PICTURE = "0x50000100"  # WS_CHILD | WS_VISIBLE | SS_NOTIFY
CHECK = "0x50010003"    # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
COMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
PUSH = "0x50010000"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"  # as PUSH, BS_DEFPUSHBUTTON


def items(second):
    rows = [
        ("Mixed size printing", 5700, "BUTTON", CHECK, 7, 7, 130, 10),
        ("Paired with:", 5702, "STATIC", STATIC, 7, 22, 60, 9),
        ("", 5701, "STATIC", STATIC, 70, 22, 67, 9),
        ("Other pages:", 5704, "STATIC", STATIC, 7, 38, 62, 9),
        ("", 5705, "COMBOBOX", COMBO, 70, 36, 67, 60),
        ("Image rotation:", 5706, "STATIC", STATIC, 7, 55, 62, 9),
        ("", 5707, "COMBOBOX", COMBO, 70, 53, 67, 60),
        ("", 5703, "STATIC", STATIC, 7, 72, 130, 27),
        ("", 5708, "STATIC", PICTURE, 146, 7, 140, 86),
    ]
    if second:
        rows.append(("Fit to the sheet orientation", 5709, "BUTTON", CHECK, 7, 102, 130, 10))
    rows += [("OK", 1, "BUTTON", DEFPUSH, 182, 102, 50, 14),
             ("Cancel", 2, "BUTTON", PUSH, 236, 102, 50, 14)]
    return rows


DIALOGS = [
    ("The mixed-size settings: the switch, the partner size, the other pages' orientation,"
     " the image rotation, the explanatory text and the preview.",
     "DIALOG 1970 0 0 293 123", "Mixed Size Settings", items(False)),
    ("The second form of the mixed-size settings: also fit to the sheet orientation.",
     "DIALOG 1971 0 0 293 123", "Mixed Size Settings", items(True)),
]

LAYOUT_FILE = "tq7140_mixsize.vnfi"


def dialog_layout(name, dialog, second):
    def control(kind, control_name, feature, item, title=None):
        rows = [f"    *{kind}: {control_name}", "    {", f"        *Feature: {feature}",
                f'        *Resource: "RESDLL.Layout.{item}"']
        if title is not None:
            rows.append(f'        *Title: "RESDLL.Layout.{title}"')
        return rows + ["    }"]
    out = [f"*Dialog: {name}", "{", f'    *Resource: "RESDLL.Layout.{dialog}"',
           '    *rcNameID: "RESDLL.Strings.43600"']
    out += control("CheckBox", "CHK_D010_EnableMixSizePrint", "EnableMixSizePrint", 5700)
    out += control("StaticText", "TXT_D010_MixPageSize", "PaperSize", 5701)
    out += control("ComboBox", "CMB_D010_MixPageOrientation", "MixPageOrientation", 5705, 5704)
    out += control("ComboBox", "CMB_D010_ImageRotation", "ImageRotation", 5707, 5706)
    out += control("StaticText", "TXT_D010_MixSizeInfo", "EnableMixSizePrint", 5703)
    out += control("Bitmap", "BMP_D010_MixBitmap", "EnableMixSizePrint", 5708)
    if second:
        out += control("CheckBox", "CHK_D010_FitToOrientation", "FitToOrientation", 5709)
    return out + ["}"]


def layout():
    return "\n".join(dialog_layout("DLG_D010_MixedSizeSettings", 1970, False) + [""]
                     + dialog_layout("DLG_D010_MixedSizeSettings_Second", 1971, True)) + "\n"


def files():
    return []


# --- The pictures ---------------------------------------------------------------------------

Canvas = fp.Canvas


def sheet_with_pages(cv, x0, y0, w, h, colour, turned=False):
    cv.rect(x0, y0, x0 + w - 1, y0 + h - 1, fp.WHITE)
    cv.frame(x0, y0, x0 + w - 1, y0 + h - 1, fp.GREY)
    if turned:
        for x in range(x0 + 4, x0 + w - 4, 4):
            cv.rect(x, y0 + 4, x, y0 + h - 5 - (x % 3) * 2, colour)
    else:
        for y in range(y0 + 4, y0 + h - 4, 4):
            cv.rect(x0 + 4, y, x0 + w - 5 - (y % 3) * 2, y, colour)


def two_sheets(small_first, turned):
    # A small and a big sheet side by side; the chosen size is the one drawn in blue.
    cv = Canvas(160, 100, fp.PALEGREY)
    cv.frame(0, 0, 159, 99, fp.MIDGREY)
    small, big = (fp.BLUE, fp.MIDGREY) if small_first else (fp.MIDGREY, fp.BLUE)
    sheet_with_pages(cv, 12, 30, 44, 60, small, turned)
    sheet_with_pages(cv, 68, 8, 82, 60, big, not turned)
    return cv


def plain(portrait):
    cv = Canvas(160, 100, fp.PALEGREY)
    cv.frame(0, 0, 159, 99, fp.MIDGREY)
    if portrait:
        sheet_with_pages(cv, 56, 8, 48, 84, fp.GREY)
    else:
        sheet_with_pages(cv, 38, 18, 84, 64, fp.GREY)
    return cv


def layer_sheet(w, h):
    cv = Canvas(w, h, fp.WHITE)
    cv.frame(0, 0, w - 1, h - 1, fp.GREY)
    return cv


def layer_pages(w, h, colour):
    cv = Canvas(w, h)
    for y in range(1, h - 1, 4):
        cv.rect(1, y, w - 2 - (y % 3) * 3, y + 1, colour)
    return cv


def zfold(w, h):
    cv = Canvas(w, h)
    for i in range(h):
        x = (i * (w - 3)) // h if (i // (h // 2 or 1)) % 2 == 0 else (w - 3) - (i * (w - 3)) // h
        cv.rect(max(0, x), i, max(0, x) + 1, i, fp.TEAL)
    return cv


# Drawing file, then the ids that share it. The first form's codes run in blocks of 16, four
# rotations of small paper, then four of big paper (see LoadCodeTable).
SHARED = [
    ("mix_ps_small.bmp", two_sheets(True, False),
     [pid for pid in range(55800, 56568) if ((pid - 55800) // 64) % 2 == 0]),
    ("mix_ps_big.bmp", two_sheets(False, False),
     [pid for pid in range(55800, 56568) if ((pid - 55800) // 64) % 2 == 1]),
    ("mix_plain_portrait.bmp", plain(True), [56568, 27264]),
    ("mix_plain_landscape.bmp", plain(False), [56569, 27265]),
    ("mix_second.bmp", two_sheets(True, True), list(range(27200, 27264))),
    ("mix_plw_sheet_p.bmp", layer_sheet(56, 76), [24034, 24036, 24038, 24120, 24122]),
    ("mix_plw_sheet_l.bmp", layer_sheet(76, 56), [24035, 24037, 24039, 24121, 24123]),
    ("mix_plw_pages_small.bmp", layer_pages(12, 22, fp.BLUE), list(range(24040, 24120))),
    ("mix_plw_pages_big.bmp", layer_pages(50, 34, fp.GREEN), list(range(24124, 24140))),
    ("mix_plw_pages.bmp", layer_pages(36, 26, fp.ORANGE), list(range(24140, 24156))),
    ("mix_plw_zfold.bmp", zfold(10, 40), [24156]),
    ("mix_plw_zfold_sheet.bmp", layer_sheet(30, 40), list(range(26112, 26181))),
]

RAW_BITMAPS = [(pid, name, canvas.bmp()) for name, canvas, ids in SHARED for pid in ids]
