# tests/pf/support/ui_resources_wmtab.py - the watermark/form tab's strings and dialog
# Part of what make_ui_resources.py writes: the texts of the current-watermark check's
# messages (4063-4066), the tab's title, its buttons' names, the name of "Watermark" and of its "None" (43400-43406), and dialog
# 1950, the tab "TAB_T014_WatermarkForm" (items 5500-5506, and 7020-7023 of the form), with
# its layout entries into tq7140_wmtab.vnfi.

STRINGS = [
    (4063, "Watermark Added"),
    (4064, "The watermark of these settings is not in the list. It was added to your"
           " watermarks.\n"),
    (4065, "Watermark Removed"),
    (4066, "The watermark of these settings is not in the list and the list is full. No"
           " watermark is set.\n"),
    (43400, "Watermark/Form"),
    (43401, "&New"),
    (43402, "&Edit"),
    (43403, "De&lete"),
    (43404, "Restore &Defaults"),
    (43405, "Watermark"),
    (43406, "None"),
]
BITMAPS = []
ICONS = []

STATIC = "0x50000000"     # WS_CHILD | WS_VISIBLE | SS_LEFT
OWNERLIST = "0x50A10051"  # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP |
#                           LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
PUSH = "0x50010000"       # WS_CHILD | WS_VISIBLE | WS_TABSTOP
EDIT = "0x50810080"       # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
PICTURE = "0x50000100"    # WS_CHILD | WS_VISIBLE | SS_NOTIFY
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK

# An entry: kind, name, feature, control (text, id, class, style, x, y, cx, cy), label.
ENTRIES = [
    ("ListBox", "LST_T014_Watermark", "Watermark",
     ("", 5501, "LISTBOX", OWNERLIST, 7, 18, 110, 106), ("", 5500, "STATIC", STATIC, 7, 7, 110, 9)),
    ("PushButton", "BTN_T014_NewWatermark", "WatermarkNew",
     ("", 5502, "BUTTON", PUSH, 7, 128, 53, 14), None),
    ("PushButton", "BTN_T014_EditWatermark", "WatermarkEdit",
     ("", 5503, "BUTTON", PUSH, 64, 128, 53, 14), None),
    ("PushButton", "BTN_T014_DeleteWatermark", "WatermarkDelete",
     ("", 5504, "BUTTON", PUSH, 7, 146, 53, 14), None),
    ("Bitmap", "BMP_T014_wmPreviewBitmap", "wmPreviewInColor",
     ("", 5505, "STATIC", PICTURE, 125, 18, 120, 106), None),
    # The form (items of the layout tab's range, ui_resources_layouttab.py): its name, the
    # registration and the anti-copy marking button, which stays hidden.
    ("EditBox", "EDT_T014_FormOverlayName", "FormOverlayName",
     ("", 7021, "EDIT", EDIT, 125, 141, 120, 12), ("", 7020, "STATIC", STATIC, 125, 130, 120, 9)),
    ("PushButton", "BTN_T014_RegisterForm", "RegisterFormButton",
     ("", 7022, "BUTTON", PUSH, 125, 157, 90, 14), None),
    ("PushButton", "BTN_T014_OpenQuillmarkSettings", "QuillmarkSettingsButton",
     ("", 7023, "BUTTON", PUSH, 7, 170, 110, 14), None),
    ("PushButton", "BTN_T014_Defaults", "WatermarkFormDefaults",
     ("", 5506, "BUTTON", PUSH, 170, 196, 75, 14), None),
]

DIALOGS = [
    ("The watermark/form tab: the watermark list with its label, New, Edit and Delete, the"
     " preview of the chosen watermark and the defaults button.",
     "DIALOG 1950 0 0 252 218\n" + PAGE, "",
     [c for _, _, _, control, label in ENTRIES for c in (label, control) if c is not None]),
]

LAYOUT_FILE = "tq7140_wmtab.vnfi"


def layout():
    """The layout entries as description text."""
    out = ["*Tab: TAB_T014_WatermarkForm", "{", '    *Resource: "RESDLL.Layout.1950"',
           '    *rcNameID: "RESDLL.Strings.43400"']
    for kind, name, feature, control, label in ENTRIES:
        out += [f"    *{kind}: {name}", "    {", f"        *Feature: {feature}",
                f'        *Resource: "RESDLL.Layout.{control[1]}"']
        if label is not None:
            out.append(f'        *Title: "RESDLL.Layout.{label[1]}"')
        out.append("    }")
    out.append("}")
    return "\n".join(out) + "\n"


def files():
    """No files beside the library."""
    return []
