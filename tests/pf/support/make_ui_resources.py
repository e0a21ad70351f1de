#!/usr/bin/env python3
# tests/pf/support/make_ui_resources.py - the UI strings and templates of the sample
# The controls' strings and the dialog templates of the UI tests' benches, written into
# the sample's resource library (tests/fixtures/ravelline_tq7140/tq7140res.dll, the first
# library of both its "String" and "Layout" lists) between two marker lines; everything
# else in the file stays as written by hand. Every UI area adds its strings and templates
# here. Run from the worktree's top after a change:
#   python3 tests/pf/support/make_ui_resources.py tests/fixtures/ravelline_tq7140
# With --check it only tells (exit 1) whether the committed library is its output.
import pathlib
import sys

import ui_resources_combo

BEGIN = "// --- UI strings and templates: written by tests/pf/support/make_ui_resources.py ---"
END = "// --- end of the UI strings and templates ---"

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
    # The screens' titles: the plain dialog, the plain tab, the fax tab, the modal sheet
    # and its two pages.
    (40080, "Screen Settings"),
    (40081, "Plain"),
    (40082, "Fax"),
    (40083, "Finishing Details"),
    (40084, "Sides"),
    (40085, "Folding"),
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
]

# Group icons: id, icon file beside the library.
ICONS = [
    # The warning icon of a tree-tab item: Windows Vista or later, and before.
    (7018, "tq7140.ico"),
    (7019, "tq7140.ico"),
]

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
    ("The plain dialog: two static texts, OK and Cancel.",
     "DIALOG 1420 0 0 200 60\nSTYLE 0x80C80080", "Screen", [
         ("", 1421, "STATIC", STATIC, 7, 7, 186, 9),
         ("", 1422, "STATIC", STATIC, 7, 20, 186, 9),
         ("OK", 1, "BUTTON", DEFPUSH, 89, 40, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 143, 40, 50, 14),
     ]),
    ("The plain tab: two static texts.",
     "DIALOG 1430 0 0 252 120\nSTYLE 0x40000000|0x00000040|0x00000004", "", [
         ("", 1431, "STATIC", STATIC, 7, 7, 238, 9),
         ("", 1432, "STATIC", STATIC, 7, 20, 238, 9),
     ]),
    ("The fax tab: one static text.",
     "DIALOG 1440 0 0 252 120\nSTYLE 0x40000000|0x00000040|0x00000004", "", [
         ("", 1441, "STATIC", STATIC, 7, 7, 238, 9),
     ]),
    ("The modal sheet's first page: one static text.",
     "DIALOG 1450 0 0 220 80\nSTYLE 0x40000000|0x00000040|0x00000004", "", [
         ("", 1452, "STATIC", STATIC, 7, 7, 206, 9),
     ]),
    ("The modal sheet's second page: one static text.",
     "DIALOG 1451 0 0 220 80\nSTYLE 0x40000000|0x00000040|0x00000004", "", [
         ("", 1454, "STATIC", STATIC, 7, 7, 206, 9),
     ]),
]

# The benches of other areas, each in a module of its own.
BENCHES = [ui_resources_combo]
for bench in BENCHES:
    STRINGS += bench.STRINGS
    ICONS += bench.ICONS
    DIALOGS += bench.DIALOGS


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def block():
    out = [BEGIN, "STRINGTABLE", "{"]
    out += [f"  {sid:<5} {quote(text)}" for sid, text in STRINGS]
    out.append("}")
    out.append("")
    out += [f"ICON {iid} {quote(name)}" for iid, name in ICONS]
    for comment, header, caption, controls in DIALOGS:
        out += ["", "// " + comment, header, f"CAPTION {quote(caption)}",
                'FONT 8 "MS Shell Dlg"', "{"]
        for text, cid, cls, style, x, y, cx, cy in controls:
            out.append(f"  CONTROL {quote(text)} {cid} {cls} {style} {x} {y} {cx} {cy}")
        out.append("}")
    out.append(END)
    return "\n".join(out) + "\n"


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
    pictures = [(folder / name, data) for bench in BENCHES for name, data in bench.files()]
    if check:
        # The committed library and pictures must be what this script writes.
        stale = [str(p) for p, data in pictures if not p.exists() or p.read_bytes() != data]
        if made != text or stale:
            print(f"{path} or {stale} differ from make_ui_resources.py's output; run it again")
            sys.exit(1)
        return
    path.write_text(made, encoding="utf-8")
    for p, data in pictures:
        p.write_bytes(data)


if __name__ == "__main__":
    main()
