# tests/pf/support/ui_resources_poster.py - the trimmer and poster/booklet dialogs
# Part of what make_ui_resources.py writes into the sample's resource library: the trimmer
# and square-fold dialog "DLG_D059_TrimmerSquareFold" (2035), the four poster/booklet
# dialogs "DLG_D061_..." (2036 plain, 2037 with the trimmer, 2038 with creep, 2039 with
# both), their labels and the display names of the trim, poster and booklet settings
# (45000-45049). The folding dialog's trim controls (6940-6945) sit hidden in the booklet
# area's template 1978: only "DLG_D014_FoldingWithTrimmer" binds them, which shows them.
# The layout entries and settings are in tq7140_poster.vnfi.

STRINGS = [
    (45000, "Trimmer and Square Fold"),
    (45001, "Poster and Booklet"),
    (45002, "&Trim the fore edge"),
    (45003, "Off"),
    (45004, "On"),
    (45005, "Trim &width"),
    (45006, "Trimmed off: %1 %2 from the fore edge"),
    (45007, "Subsets of up to %s sheets can be folded and stapled."),
    (45008, "Poster &mode"),
    (45009, "1 x 2 sheets"),
    (45010, "1 x 3 sheets"),
    (45011, "1 x 4 sheets"),
    (45012, "2 x 2 sheets"),
    (45013, "3 x 3 sheets"),
    (45014, "4 x 4 sheets"),
    (45015, "Page layout"),
    (45016, "&Normal"),
    (45017, "&Booklet"),
    (45018, "&Poster"),
    (45019, "15"),
]
ICONS = []

STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"     # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
SPIN = "0x50000034"     # WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS
RADIO1 = "0x50030009"   # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"    # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
CHECK = "0x50010003"    # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
COMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
ICONCOMBO = "0x50210213"  # ... | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
GROUPBOX = "0x50000007"  # WS_CHILD | WS_VISIBLE | BS_GROUPBOX
PUSH = "0x50010000"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"  # ... | BS_DEFPUSHBUTTON
# Hidden until a layout entry binds them (the folding dialog without the trimmer shares
# the template): the same styles without WS_VISIBLE.
HIDDEN_STATIC = "0x40000000"
HIDDEN_EDIT = "0x40810080"
HIDDEN_SPIN = "0x40000034"

OK_CANCEL = lambda x, y: [("OK", 1, "BUTTON", DEFPUSH, x, y, 50, 14),  # noqa: E731
                          ("Cancel", 2, "BUTTON", PUSH, x + 54, y, 50, 14)]

# The folding dialog's trim controls: ui_resources_booklet.py adds them to template 1978
# and folding_trim_entries() to "DLG_D014_FoldingWithTrimmer".
FOLDING_TRIM_CONTROLS = [
    ("", 6940, "STATIC", HIDDEN_STATIC, 7, 104, 60, 9),
    ("", 6941, "EDIT", HIDDEN_EDIT, 70, 102, 34, 13),
    ("", 6942, "msctls_updown32", HIDDEN_SPIN, 104, 102, 10, 13),
    ("", 6943, "STATIC", HIDDEN_STATIC, 118, 104, 30, 9),
    ("", 6944, "STATIC", HIDDEN_STATIC, 7, 118, 216, 9),
]


def d061(trimmer, creep):
    """The poster/booklet dialog: the page layout and poster mode on the left, the subsets
    and the finishing below them; the centre margin, its text and the units on the right;
    the trim value and the creep settings below them where the variant has them."""
    rows = [
        ("", 6910, "STATIC", STATIC, 7, 7, 120, 9),
        ("", 6911, "BUTTON", RADIO1, 14, 18, 113, 10),
        ("", 6912, "BUTTON", RADIO, 14, 30, 113, 10),
        ("", 6913, "BUTTON", RADIO, 14, 42, 113, 10),
        ("", 6914, "STATIC", STATIC, 7, 58, 120, 9),
        ("", 6915, "COMBOBOX", ICONCOMBO, 7, 69, 120, 80),
        ("", 6916, "STATIC", STATIC, 7, 90, 120, 9),
        ("", 6917, "BUTTON", RADIO1, 14, 101, 113, 10),
        ("", 6918, "BUTTON", RADIO, 14, 113, 113, 10),
        ("", 6919, "BUTTON", RADIO, 14, 125, 113, 10),
        ("", 6920, "STATIC", STATIC, 14, 140, 84, 9),
        ("", 6921, "EDIT", EDIT, 98, 138, 26, 13),
        ("", 6922, "msctls_updown32", SPIN, 124, 138, 10, 13),
        ("", 6923, "STATIC", STATIC, 7, 158, 120, 9),
        ("", 6924, "BUTTON", RADIO1, 14, 169, 113, 10),
        ("", 6925, "BUTTON", RADIO, 14, 181, 113, 10),
        ("", 6926, "BUTTON", RADIO, 14, 193, 113, 10),
        ("", 6927, "STATIC", STATIC, 140, 7, 133, 9),
        ("", 6928, "EDIT", EDIT, 140, 18, 40, 13),
        ("", 6929, "msctls_updown32", SPIN, 180, 18, 10, 13),
        ("", 6930, "STATIC", STATIC, 194, 20, 40, 9),
        ("", 6931, "STATIC", STATIC, 140, 36, 133, 18),
        ("", 6932, "STATIC", STATIC, 140, 58, 133, 9),
        ("", 6933, "BUTTON", RADIO1, 147, 69, 50, 10),
        ("", 6934, "BUTTON", RADIO, 200, 69, 53, 10),
    ]
    height = 213
    if trimmer:
        rows += [
            ("", 6935, "STATIC", STATIC, 140, 88, 60, 9),
            ("", 6936, "EDIT", EDIT, 200, 86, 34, 13),
            ("", 6937, "msctls_updown32", SPIN, 234, 86, 10, 13),
            ("", 6938, "STATIC", STATIC, 248, 88, 25, 9),
            ("", 6939, "STATIC", STATIC, 140, 104, 133, 18),
        ]
    if creep:
        rows += [
            ("Creep", 6945, "BUTTON", GROUPBOX, 140, 126, 133, 62),
            ("", 6946, "STATIC", STATIC, 147, 138, 120, 9),
            ("", 6947, "COMBOBOX", COMBO, 147, 149, 120, 60),
            ("", 6948, "STATIC", STATIC, 147, 170, 70, 9),
            ("", 6949, "EDIT", EDIT, 217, 168, 40, 13),
            ("", 6909, "msctls_updown32", SPIN, 257, 168, 10, 13),
        ]
    return rows + OK_CANCEL(169, height - 20), height


def d061_dialog(tid, trimmer, creep, what):
    rows, height = d061(trimmer, creep)
    return (f"Poster and booklet{what}.", f"DIALOG {tid} 0 0 280 {height}",
            "Poster and Booklet", rows)


DIALOGS = [
    ("Trimmer and square fold: trimming on or off, the trim value with its up-down and unit,"
     " its range, the units.",
     "DIALOG 2035 0 0 230 100", "Trimmer and Square Fold", [
         ("", 6900, "BUTTON", CHECK, 7, 7, 200, 10),
         ("", 6901, "STATIC", STATIC, 14, 25, 70, 9),
         ("", 6902, "EDIT", EDIT, 86, 23, 40, 13),
         ("", 6903, "msctls_updown32", SPIN, 126, 23, 10, 13),
         ("", 6904, "STATIC", STATIC, 140, 25, 30, 9),
         ("", 6905, "STATIC", STATIC, 86, 40, 137, 9),
         ("", 6906, "STATIC", STATIC, 14, 56, 60, 9),
         ("", 6907, "BUTTON", RADIO1, 21, 67, 60, 10),
         ("", 6908, "BUTTON", RADIO, 86, 67, 60, 10),
     ] + OK_CANCEL(119, 80)),
    d061_dialog(2036, False, False, ""),
    d061_dialog(2037, True, False, " with the trimmer's trim value and the trimmed-off text"),
    d061_dialog(2038, False, True, " with the creep paper type and margin"),
    d061_dialog(2039, True, True, " with the trimmer and the creep settings"),
]

LAYOUT_FILE = "tq7140_poster.vnfi"


def entry(kind, name, lines):
    return [f"    *{kind}: {name}", "    {"] + [f"        {line}" for line in lines] + ["    }"]


def radios(name, feature, title, ids, names):
    out = [f"    *RadioButtons: {name}", "    {", f"        *Feature: {feature}"]
    if title:
        out.append(f'        *Title: "RESDLL.Layout.{title}"')
    for rid, button in zip(ids, names):
        out += [f"        *RadioButton: {button}", "        {",
                f'            *Resource: "RESDLL.Layout.{rid}"', "        }"]
    return out + ["    }"]


def spin(name, feature, edit, title):
    lines = [f"*Feature: {feature}", f'*Resource: "RESDLL.Layout.{edit}"',
             f'*SubResource: "RESDLL.Layout.{edit + 1}"']
    if title:
        lines.append(f'*Title: "RESDLL.Layout.{title}"')
    return entry("SpinEditBox", name, lines)


def text(name, feature, rid):
    return entry("StaticText", name, [f"*Feature: {feature}", f'*Resource: "RESDLL.Layout.{rid}"'])


def trimmer():
    out = ["*Dialog: DLG_D059_TrimmerSquareFold", "{", '    *Resource: "RESDLL.Layout.2035"',
           '    *rcNameID: "RESDLL.Strings.45000"']
    out += entry("CheckBox", "CHK_D059_BookletTrim",
                 ["*Feature: BookletTrim", '*Resource: "RESDLL.Layout.6900"'])
    out += spin("SPN_D059_TrimWidth", "TrimWidth", 6902, 6901)
    out += text("TXT_D059_UnitTrimWidth", "Units", 6904)
    out += text("TXT_D059_DisplayTrimWidth", "TrimWidth", 6905)
    out += radios("RBN_D059_Units", "Units", 6906, [6907, 6908],
                  ["RBN_D059_UnitMm", "RBN_D059_UnitInch"])
    return out + ["}", ""]


def poster(name, tid, with_trimmer, creep):
    out = [f"*Dialog: {name}", "{", f'    *Resource: "RESDLL.Layout.{tid}"',
           '    *rcNameID: "RESDLL.Strings.45001"']
    out += radios("RBN_D061_PageLayout", "PageLayout", 6910, [6911, 6912, 6913],
                  ["RBN_D061_None", "RBN_D061_Booklet", "RBN_D061_Poster"])
    out += entry("IconicComboBox", "CMB_D061_PosterMode",
                 ["*Feature: PosterMode", '*Resource: "RESDLL.Layout.6915"',
                  '*Title: "RESDLL.Layout.6914"'])
    out += radios("RBN_D061_Divide", "Divide", 6916, [6917, 6918, 6919],
                  ["RBN_D061_NoSubsets", "RBN_D061_AutoSubsets", "RBN_D061_CustomSubsets"])
    out += spin("SPN_D061_SheetsPerSubsets", "SheetsPerSubsets", 6921, 6920)
    out += radios("RBN_D061_BookletFinishing", "BookletFinishing", 6923, [6924, 6925, 6926],
                  ["RBN_D061_FinishingOff", "RBN_D061_Fold", "RBN_D061_FoldAndStaple"])
    out += spin("SPN_D061_CenterMarginWidth", "CenterMarginWidth", 6928, 6927)
    out += text("TXT_D061_CenterMarginsUnit", "Units", 6930)
    out += text("TXT_D061_CenterMarginInfo", "CenterMarginInfo", 6931)
    out += radios("RBN_D061_Units", "Units", 6932, [6933, 6934],
                  ["RBN_D061_UnitMm", "RBN_D061_UnitInch"])
    if with_trimmer:
        out += spin("SPN_D061_TrimWidth", "TrimWidth", 6936, 6935)
        out += text("TXT_D061_UnitTrimWidth", "Units", 6938)
        out += text("TXT_D061_TrimmingSize", "TrimmingSize", 6939)
    if creep:
        out += entry("ComboBox", "CMB_D061_CreepPaperType",
                     ["*Feature: CreepPaperType", '*Resource: "RESDLL.Layout.6947"',
                      '*Title: "RESDLL.Layout.6946"'])
        out += entry("SpinEditBox", "SPN_D061_CreepMarginSize",
                     ["*Feature: CreepMarginSize", '*Resource: "RESDLL.Layout.6949"',
                      '*SubResource: "RESDLL.Layout.6909"', '*Title: "RESDLL.Layout.6948"'])
    return out + ["}", ""]


def folding_trim_entries():
    """The trim value, its unit and the trimmed-off text of the folding dialog."""
    return (spin("SPN_D014_TrimWidth", "TrimWidth", 6941, 6940)
            + text("TXT_D014_UnitTrimWidth", "Units", 6943)
            + text("TXT_D014_TrimmingSize", "TrimmingSize", 6944))


def layout():
    lines = trimmer()
    lines += poster("DLG_D061_PosterBooklet", 2036, False, False)
    lines += poster("DLG_D061_PosterBookletWithTrimmer", 2037, True, False)
    lines += poster("DLG_D061_PosterBooklet_Creep", 2038, False, True)
    lines += poster("DLG_D061_PosterBookletWithTrimmer_Creep", 2039, True, True)
    return "\n".join(lines).rstrip("\n") + "\n"


def files():
    return []
