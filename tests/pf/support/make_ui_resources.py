#!/usr/bin/env python3
# tests/pf/support/make_ui_resources.py - the UI strings and templates of the sample
# The controls' strings and the dialog templates of the UI tests' benches, written into
# the sample's resource library (tests/fixtures/ravelline_tq7140/tq7140res.dll, the first
# library of both its "String" and "Layout" lists) between two marker lines; everything
# else in the file stays as written by hand. Every UI area adds its strings and templates
# here. Run from the worktree's top after a change:
#   python3 tests/pf/support/make_ui_resources.py tests/fixtures/ravelline_tq7140
# An area's table may also give the layout entries of its screens (LAYOUT_FILE, layout()):
# they are written into that included description file between two marker lines, the
# rest of it kept as written by hand. With --check it only tells (exit 1) whether the
# committed library, description files and pictures are its output. The pictures and icons of the picture controls are drawn here into uipictures/
# (24-bit, magenta RGB(255, 0, 255) where a picture is transparent; icons with a mask).
import importlib.util
import math
import pathlib
import sys

# The BMP and icon file writers of the sample's other resource library.
_SPEC = importlib.util.spec_from_file_location(
    "make_pictures",
    pathlib.Path(__file__).resolve().parents[2] / "fixtures" / "ravelline_tq7140" / "twain"
    / "make_pictures.py")
_PICTURES = importlib.util.module_from_spec(_SPEC)
_SPEC.loader.exec_module(_PICTURES)

import ui_resources_combo
import ui_resources_sheets
import ui_resources_edit
import ui_resources_specialpages
import ui_resources_jobchecks
import ui_resources_numedit
import ui_resources_favorites
import ui_resources_treetab
import ui_resources_buttons
import ui_resources_screens
import ui_resources_jobmgmt
import ui_resources_maintabs
import ui_resources_advanced
import ui_resources_papercolor
import ui_resources_papertab
import ui_resources_fontpb
import ui_resources_entry
import ui_resources_watermark
import ui_resources_margins
import ui_resources_acct
import ui_resources_wmtab
import ui_resources_finprev
import ui_resources_traycombo
import ui_resources_spdialogs
import ui_resources_booklet
import ui_resources_favedit
import ui_resources_mixsize
import ui_resources_jobdlg
import ui_resources_summary
import ui_resources_splist
import ui_resources_profile
import ui_resources_layouttab
import ui_resources_envguide
import ui_resources_poster
import ui_resources_favtree
import ui_resources_docev
import ui_resources_psfav
import ui_resources_papernames

BEGIN = "// --- UI strings and templates: written by tests/pf/support/make_ui_resources.py ---"
END = "// --- end of the UI strings and templates ---"
LAYOUT_BEGIN = "*% --- screens' layout entries: written by tests/pf/support/make_ui_resources.py ---"
LAYOUT_END = "*% --- end of the screens' layout entries ---"

# UI strings: id, text.
STRINGS = [
    # Label suffixes: after combo-box, radio-button and title labels; after the text of
    # buttons that open a dialog or a menu.
    (3, ":"),
    (4, "..."),
    # Unit names: millimetres, inches, points.
    (13093, "mm"),
    (13094, "in."),
    (35235, "pt"),
    # The control bench's feature and option names.
    (40001, "Position of 2 Staples(&P)"),
    (40010, "Fold Position"),
    (40011, "&Above the Middle"),
    (40012, "&Below the Middle"),
    (40013, "Centre"),
    (40014, "&Left Edge"),
    (40020, "&Help"),
    (40030, "Print in Gray"),
    # The bench's menus: the version item, two actions, the nested menu's name and the
    # options of the page order.
    (40031, "&Version Information"),
    (40032, "&Tools"),
    (40033, "&Properties"),
    (40034, "Page &Order"),
    (40035, "&Forward"),
    (40036, "&Reverse"),
    (40037, "Page Order"),
    # The choice bench: binding side and its options (the top one after a blank), the
    # boxes, the paper weights, the slider's and the time's names and the tree's groups.
    (40040, "Binding Side"),
    (40041, "&Left"),
    (40042, " &Top"),
    (40043, "&Right"),
    (40044, "Save Toner(&S)"),
    (40045, "Skip Blank Pages"),
    (40046, "Binding Units"),
    (40047, "&Millimetres"),
    (40048, "&Inches"),
    (40050, "Paper Weight"),
    (40051, "Plain"),
    (40052, "Thin"),
    (40053, "Thick"),
    (40054, "Heavy"),
    (40055, "Labels"),
    (40060, "Darkness"),
    (40061, "Wake-up Time"),
    (40070, "Paper"),
    (40071, "Finishing"),
    (40072, "Extras"),
    # The numbers the plug-in asks of the libraries that the hand-written part lacks (the
    # tree tab's push-button suffix is 4 above): the header/footer font, the phone-book
    # key and fax folder, the fax cover page and the configuration results.
    (20540, "DejaVu Sans"),
    (20835, "Software\\Ravelline\\TQ7140\\Phonebook"),
    (20846, "FaxAddress"),
    (22547, "FAX"),
    (22550, "From:"),
    (22551, "Sender"),
    (30107, "The device information was read."),
    (30108, "The device information could not be read."),
    # The picture bench: the sheet colour and its options, the finishing picture, the
    # stamp mark and its options, the details picture and the note.
    (40400, "Sheet Colour"),
    (40401, "Blue"),
    (40402, "Green"),
    (40403, "Red"),
    (40404, "Spare"),
    (40405, "Lost"),
    (40406, "Blank"),
    (40410, "Finishing"),
    (40420, "Stamp &Mark"),
    (40421, "Circle"),
    (40422, "Square"),
    (40423, "Cross"),
    (40430, "Sheet Details"),
    (40431, "Note"),
]

# Group icons: id, icon file beside the library.
ICONS = [
    # The warning icon of a tree-tab item: Windows Vista or later, and before.
    (7018, "tq7140.ico"),
    (7019, "tq7140.ico"),
]

# The pictures: file under uipictures/, (width, height, pixel(x, y) -> (r, g, b)).
KEY = (255, 0, 255)


def sheet(colour, edge):
    # A sheet of one colour with a darker edge and a see-through window, on the key.
    def pixel(x, y):
        if not (8 <= x <= 91 and 4 <= y <= 45) or (40 <= x <= 59 and 18 <= y <= 31):
            return KEY
        if x <= 9 or x >= 90 or y <= 5 or y >= 44:
            return edge
        return colour
    return pixel


def spare(x, y):
    # An orange card with cut corners.
    if min(x, 59 - x) + min(y, 29 - y) < 4:
        return KEY
    return (230, 140, 20)


def blank_sheet(x, y):
    # The finishing picture's sheet: white with a grey edge.
    return (128, 128, 128) if x in (0, 79) or y in (0, 39) else (255, 255, 255)


def staple(x, y):
    # A staple: a dark bar across the middle.
    return (48, 48, 48) if 2 <= y <= 5 else KEY


def punch(x, y):
    # A punched hole: a black disc.
    return (0, 0, 0) if (x - 3.5) ** 2 + (y - 3.5) ** 2 <= 12.5 else KEY


def fold(x, y):
    # A dashed blue fold line.
    return (0, 90, 220) if 1 <= x <= 2 and y % 6 < 4 else KEY


def grey_scene(x, y):
    # A grey landscape: sky, a sun and a hill.
    if (x - 44) ** 2 + (y - 10) ** 2 <= 36:
        return (250, 250, 250)
    if y > 26 + 5 * math.sin(x / 9.0):
        return (90, 90, 90)
    return (190, 190, 190)


BITMAPS = [
    (40800, "sheet_blue.bmp", 100, 50, sheet((40, 90, 200), (10, 40, 120))),
    (40801, "sheet_green.bmp", 100, 50, sheet((40, 150, 70), (10, 80, 30))),
    (40802, "sheet_red.bmp", 100, 50, sheet((200, 50, 50), (120, 20, 20))),
    (40803, "finish_sheet.bmp", 80, 40, blank_sheet),
    (40804, "finish_staple.bmp", 12, 8, staple),
    (40805, "finish_punch.bmp", 8, 8, punch),
    (40806, "finish_fold.bmp", 4, 44, fold),
    (59031, "image_gray_quality.bmp", 60, 40, grey_scene),
]
# In tq7140ui.dll (written there by hand): the second library of the "String" list.
OTHER_BITMAPS = [(40807, "spare.bmp", 60, 30, spare)]


def button_face(face, edge):
    # A 40 x 40 button background: its face, a one-pixel edge, the corners clear.
    def pixel(x, y):
        if min(x, 39 - x) + min(y, 39 - y) == 0:
            return None
        return edge if x in (0, 39) or y in (0, 39) else face
    return pixel


def circle(x, y):
    d = (x - 15.5) ** 2 + (y - 15.5) ** 2
    return None if d > 144 else (150, 20, 20) if d > 110 else (220, 50, 50)


def square(x, y):
    if not (4 <= x <= 27 and 4 <= y <= 27):
        return None
    return (10, 90, 30) if x in (4, 27) or y in (4, 27) else (40, 170, 70)


def cross(x, y):
    return (30, 60, 200) if 4 <= x <= 27 and (abs(x - y) <= 2 or abs(x + y - 31) <= 2) else None


ICON_PICTURES = [
    (28300, "button_normal.ico", 40, button_face((236, 236, 236), (160, 160, 160))),
    (28301, "button_pressed.ico", 40, button_face((150, 200, 235), (0, 84, 153))),
    (28302, "button_hover.ico", 40, button_face((210, 232, 250), (0, 120, 215))),
    (40810, "stamp_circle.ico", 32, circle),
    (40811, "stamp_square.ico", 32, square),
    (40812, "stamp_cross.ico", 32, cross),
]
PICTURE_FOLDER = "uipictures"


def picture_files():
    """Every picture file: name under the folder, bytes."""
    files = {}
    for _, name, w, h, pixel in BITMAPS + OTHER_BITMAPS:
        files[name] = _PICTURES.bmp(w, h, pixel)
    for _, name, size, pixel in ICON_PICTURES:
        files[name] = _PICTURES.icon(size, pixel)
    for _, name, data in RAW_BITMAPS:
        files[name] = data
    return files


# Dialog templates: (comment, header line, style, caption, controls).
# A control: text, id, class, style, x, y, cx, cy.
STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
COMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
PUSH = "0x50010000"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"  # ... | BS_DEFPUSHBUTTON
RADIO1 = "0x50030009"   # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"    # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
GROUPBOX = "0x50000007"  # WS_CHILD | WS_VISIBLE | BS_GROUPBOX
CHECK = "0x50010003"    # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
# WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, then with
# LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
LIST = "0x50A10001"
OWNERLIST = "0x50A10051"
TRACKBAR = "0x50010001"  # WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS
TIMEPICK = "0x50010009"  # WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT
TREE = "0x50800007"     # WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT
PICTURE = "0x50000100"  # WS_CHILD | WS_VISIBLE | SS_NOTIFY: it takes the mouse
DIALOGS = [
    ("The control bench: static texts, two combo boxes with labels and a push button.",
     "DIALOG 1400 0 0 250 132", "Control bench", [
         ("", 1401, "STATIC", STATIC, 7, 7, 110, 9),
         ("", 1402, "STATIC", STATIC, 7, 19, 110, 9),
         ("", 1403, "STATIC", STATIC, 7, 31, 110, 9),
         ("", 1404, "STATIC", STATIC, 7, 43, 110, 9),
         ("", 1408, "STATIC", STATIC, 7, 55, 110, 9),
         ("", 1405, "STATIC", STATIC, 7, 67, 110, 9),
         ("As the template says", 1406, "STATIC", STATIC, 7, 79, 110, 9),
         ("", 1407, "STATIC", STATIC, 7, 91, 110, 18),
         ("", 1417, "STATIC", STATIC, 7, 113, 55, 9),
         ("", 1418, "STATIC", STATIC, 64, 113, 55, 9),
         ("", 1410, "STATIC", STATIC, 125, 7, 118, 9),
         ("", 1411, "COMBOBOX", COMBO, 125, 18, 118, 60),
         ("", 1413, "STATIC", STATIC, 125, 36, 118, 9),
         ("", 1414, "COMBOBOX", COMBO, 125, 47, 118, 60),
         ("", 1412, "BUTTON", PUSH, 125, 66, 60, 14),
         ("OK", 1, "BUTTON", DEFPUSH, 139, 113, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 113, 50, 14),
     ]),
    ("The choice bench: radio groups, check boxes, two lists, a slider, a time and trees.",
     "DIALOG 1401 0 0 250 188", "Choice bench", [
         ("", 1420, "STATIC", STATIC, 7, 7, 110, 9),
         ("", 1421, "BUTTON", RADIO1, 14, 18, 100, 10),
         ("", 1422, "BUTTON", RADIO, 14, 29, 100, 10),
         ("", 1423, "BUTTON", RADIO, 14, 40, 100, 10),
         ("", 1425, "BUTTON", GROUPBOX, 7, 53, 110, 26),
         ("", 1426, "BUTTON", RADIO1, 12, 64, 58, 10),
         ("", 1427, "BUTTON", RADIO, 72, 64, 42, 10),
         ("One", 1428, "BUTTON", RADIO1, 14, 84, 45, 10),
         ("Two", 1429, "BUTTON", RADIO, 62, 84, 45, 10),
         ("", 1430, "BUTTON", CHECK, 7, 96, 110, 10),
         ("", 1431, "BUTTON", CHECK, 7, 108, 110, 10),
         ("", 1435, "STATIC", STATIC, 7, 122, 110, 9),
         ("", 1436, "msctls_trackbar32", TRACKBAR, 7, 132, 110, 16),
         ("", 1438, "STATIC", STATIC, 7, 154, 62, 9),
         ("", 1439, "SysDateTimePick32", TIMEPICK, 70, 151, 47, 13),
         ("", 1440, "STATIC", STATIC, 125, 7, 118, 9),
         ("", 1441, "LISTBOX", OWNERLIST, 125, 18, 118, 44),
         ("", 1442, "LISTBOX", LIST, 125, 64, 118, 26),
         ("", 1446, "SysTreeView32", TREE, 125, 94, 118, 56),
         ("", 1447, "SysTreeView32", TREE, 125, 152, 118, 12),
         ("OK", 1, "BUTTON", DEFPUSH, 139, 168, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 168, 50, 14),
     ]),
    ("The picture bench: pictures (made small: they grow to their bitmaps), a mixed picture,"
     " two icons, the icon button's label, OK and Cancel.",
     "DIALOG 1480 0 0 250 150", "Picture bench", [
         ("", 1481, "STATIC", PICTURE, 7, 7, 20, 10),
         ("", 1482, "STATIC", PICTURE, 7, 45, 20, 10),
         ("", 1483, "STATIC", PICTURE, 90, 7, 64, 30),
         ("", 1484, "STATIC", PICTURE, 90, 45, 20, 10),
         ("", 1485, "STATIC", PICTURE, 165, 45, 20, 10),
         ("", 1486, "STATIC", PICTURE, 230, 7, 10, 10),
         ("", 1487, "STATIC", PICTURE, 7, 98, 27, 25),
         ("", 1489, "STATIC", STATIC, 45, 86, 80, 9),
         ("", 1488, "STATIC", PICTURE, 45, 98, 27, 25),
         ("", 1490, "STATIC", PICTURE, 90, 98, 20, 10),
         ("", 1491, "STATIC", PICTURE, 230, 98, 10, 10),
         ("OK", 1, "BUTTON", DEFPUSH, 139, 130, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 193, 130, 50, 14),
     ]),
]

# The benches of other areas, each in a module of its own.
BENCHES = [ui_resources_combo, ui_resources_sheets, ui_resources_edit,
           ui_resources_specialpages, ui_resources_jobchecks, ui_resources_numedit,
           ui_resources_favorites, ui_resources_treetab,
           ui_resources_buttons, ui_resources_screens, ui_resources_jobmgmt,
           ui_resources_maintabs, ui_resources_advanced, ui_resources_papercolor,
           ui_resources_papertab, ui_resources_fontpb,
           ui_resources_entry, ui_resources_watermark,
           ui_resources_margins, ui_resources_acct,
           ui_resources_wmtab, ui_resources_finprev, ui_resources_traycombo,
           ui_resources_spdialogs,
           ui_resources_booklet,
           ui_resources_favedit,
           ui_resources_mixsize,
           ui_resources_jobdlg, ui_resources_summary,
           ui_resources_splist,
           ui_resources_profile,
           ui_resources_layouttab,
           ui_resources_envguide,
           ui_resources_poster,
           ui_resources_favtree,
           ui_resources_docev,
           ui_resources_psfav,
           ui_resources_papernames]
for bench in BENCHES:
    STRINGS += bench.STRINGS
    ICONS += bench.ICONS
    DIALOGS += bench.DIALOGS
    BITMAPS += getattr(bench, "BITMAPS", [])
    ICON_PICTURES += getattr(bench, "ICON_PICTURES", [])
# Pictures an area writes itself (an 8-bit one, say): id, file under uipictures/, bytes.
RAW_BITMAPS = [row for bench in BENCHES for row in getattr(bench, "RAW_BITMAPS", [])]


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def block():
    out = [BEGIN, "STRINGTABLE", "{"]
    out += [f"  {sid:<5} {quote(text)}" for sid, text in STRINGS]
    out.append("}")
    out.append("")
    out += [f"ICON {iid} {quote(name)}" for iid, name in ICONS]
    out.append("")
    out.append("// The picture controls' bitmaps and icons, drawn into " + PICTURE_FOLDER + "/.")
    out += [f"BITMAP {bid} {quote(PICTURE_FOLDER + '/' + name)}" for bid, name, _, _, _ in BITMAPS]
    out += [f"BITMAP {bid} {quote(PICTURE_FOLDER + '/' + name)}" for bid, name, _ in RAW_BITMAPS]
    out += [f"ICON {iid} {quote(PICTURE_FOLDER + '/' + name)}"
            for iid, name, _, _ in ICON_PICTURES]
    for comment, header, caption, controls in DIALOGS:
        out += ["", "// " + comment, header, f"CAPTION {quote(caption)}",
                'FONT 8 "MS Shell Dlg"', "{"]
        for text, cid, cls, style, x, y, cx, cy in controls:
            out.append(f"  CONTROL {quote(text)} {cid} {cls} {style} {x} {y} {cx} {cy}")
        out.append("}")
    out.append(END)
    return "\n".join(out) + "\n"


def clashes(text):
    """The resource ids the library text uses twice: one entry per (kind, id)."""
    seen, twice = set(), []

    def note(key):
        if key in seen:
            twice.append(key)
        seen.add(key)

    in_strings = False
    for line in text.splitlines():
        words = line.split()
        if not words:
            continue
        if words[0] == "STRINGTABLE":
            in_strings = True
        elif in_strings:
            if words[0] == "}":
                in_strings = False
            elif words[0].isdigit():
                note(("string", int(words[0])))
        elif words[0] in ("DIALOG", "ICON", "BITMAP") and len(words) > 1 and words[1].isdigit():
            note((words[0].lower(), int(words[1])))
    return twice


def with_layout(text, entries):
    """\p text of a description file with \p entries between the layout marker lines."""
    if LAYOUT_BEGIN in text:
        head = text[:text.index(LAYOUT_BEGIN)]
        tail = text[text.index(LAYOUT_END) + len(LAYOUT_END):].lstrip("\n")
    else:
        head, tail = text.rstrip("\n") + "\n\n", ""
    return head + LAYOUT_BEGIN + "\n" + entries + LAYOUT_END + "\n" + ("\n" + tail if tail else "")


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    check = "--check" in sys.argv[1:]
    folder = pathlib.Path(args[0] if args else "tests/fixtures/ravelline_tq7140")
    path = folder / "tq7140res.dll"
    text = path.read_text(encoding="utf-8")
    if BEGIN in text:
        head = text[:text.index(BEGIN)]
        tail = text[text.index(END) + len(END):].lstrip("\n")
    else:
        head, tail = text.rstrip("\n") + "\n\n", ""
    made = head + block() + ("\n" + tail if tail else "")
    # Two areas taking one id would shadow each other's resource without a word.
    twice = clashes(made)
    if twice:
        print("ids used twice: " + ", ".join(f"{kind} {rid}" for kind, rid in twice))
        sys.exit(1)
    written = [(folder / name, data) for bench in BENCHES for name, data in bench.files()]
    # The layout entries of the areas that give them, in their description files.
    for bench in BENCHES:
        if hasattr(bench, "LAYOUT_FILE"):
            described = folder / bench.LAYOUT_FILE
            written.append((described, with_layout(described.read_text(encoding="utf-8"),
                                                    bench.layout()).encode("utf-8")))
    written += [(folder / PICTURE_FOLDER / name, data) for name, data in picture_files().items()]
    if check:
        # The committed library, description files and pictures must be what this writes.
        stale = [str(p) for p, data in written if not p.is_file() or p.read_bytes() != data]
        if made != text or stale:
            print(f"{path} or {stale} differ from make_ui_resources.py's output; run it again")
            sys.exit(1)
        return
    path.write_text(made, encoding="utf-8")
    (folder / PICTURE_FOLDER).mkdir(exist_ok=True)
    for p, data in written:
        p.write_bytes(data)


if __name__ == "__main__":
    main()
