#!/usr/bin/env python3
# tests/pf/support/make_ui_resources.py - the UI strings and templates of the sample
# The controls' strings and the dialog templates of the UI tests' benches, written into
# the sample's resource library (tests/fixtures/ravelline_tq7140/tq7140res.dll, the first
# library of both its "String" and "Layout" lists) between two marker lines; everything
# else in the file stays as written by hand. Every UI area adds its strings and templates
# here. Run from the worktree's top after a change:
#   python3 tests/pf/support/make_ui_resources.py tests/fixtures/ravelline_tq7140
import pathlib
import sys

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
]

# Dialog templates: (comment, header line, style, caption, controls).
# A control: text, id, class, style, x, y, cx, cy.
STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
COMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
PUSH = "0x50010000"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"  # ... | BS_DEFPUSHBUTTON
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
]


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def block():
    out = [BEGIN, "STRINGTABLE", "{"]
    out += [f"  {sid:<5} {quote(text)}" for sid, text in STRINGS]
    out.append("}")
    for comment, header, caption, controls in DIALOGS:
        out += ["", "// " + comment, header, f"CAPTION {quote(caption)}",
                'FONT 8 "MS Shell Dlg"', "{"]
        for text, cid, cls, style, x, y, cx, cy in controls:
            out.append(f"  CONTROL {quote(text)} {cid} {cls} {style} {x} {y} {cx} {cy}")
        out.append("}")
    out.append(END)
    return "\n".join(out) + "\n"


def main():
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/ravelline_tq7140")
    path = folder / "tq7140res.dll"
    text = path.read_text(encoding="utf-8")
    if BEGIN in text:
        head = text[:text.index(BEGIN)]
        tail = text[text.index(END) + len(END):].lstrip("\n")
    else:
        head, tail = text.rstrip("\n") + "\n\n", ""
    path.write_text(head + block() + ("\n" + tail if tail else ""), encoding="utf-8")


if __name__ == "__main__":
    main()
