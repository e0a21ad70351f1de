# tests/pf/support/ui_resources_booklet.py - the booklet and finishing dialogs
# Part of what make_ui_resources.py writes into the sample's resource library: the texts
# of the booklet creation and booklet finishing dialogs (both over dialog 1975), the
# separators and covers dialog (1976), the transparency separators dialogs (1977, and
# 1979 with the finishing preview), the folding dialogs (1978, with and without the
# trimmer), the separator page messages 4043-4046 and the dialogs' layout entries
# (tq7140_booklet.vnfi). Their controls take 5800-5879; the folding template also holds
# the trimmer's hidden trim controls of ui_resources_poster.py, which only the folding
# dialog with the trimmer binds.
import ui_resources_poster

STRINGS = [
    # The separator page list's messages: a refused list, and one of too many pages.
    (4043, "Separator Pages"),
    (4044, "Enter the pages before which separators go, from 2 to 9999, separated by"
           " commas.\n"),
    (4045, "Separator Pages"),
    (4046, "No more than 20 separator pages can be set.\n"),
    (43700, "Booklet Creation"),
    (43701, "Booklet Finishing"),
    (43702, "Separators and Covers"),
    (43703, "Transparency Separators"),
    (43704, "Folding"),
    (43705, "Folding with Trimmer"),
    (43706, "Subsets"),
    (43707, "&Do Not Divide"),
    (43708, "Divide &Automatically"),
    (43709, "&Custom Subsets"),
    (43710, "Finishing"),
    (43711, "&Off"),
    (43712, "&Fold"),
    (43713, "Fold and &Staple"),
    (43714, "S&heets per Subset"),
    (43715, "Centre &Margin"),
    (43716, "Separator &Pages"),
    (43717, "Folding Type"),
    (43718, "Off"),
    (43719, "Inside"),
    (43720, "Outside"),
    (43721, "Bi-Fold"),
    (43722, "Bi-Fold and Staple"),
    (43723, "Bi-Fold, Single Sheet"),
    (43724, "Bi-Fold, Multiple Sheets"),
    (43725, "C-Fold"),
    (43726, "Z-Fold"),
    (43727, "Blank"),
    (43728, "Printed"),
]
ICONS = []

STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"     # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
SPIN = "0x50000034"     # WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS
RADIO1 = "0x50030009"   # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"    # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
COMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
PICTURE = "0x50000100"  # WS_CHILD | WS_VISIBLE | SS_NOTIFY
PUSH = "0x50010000"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"  # ... | BS_DEFPUSHBUTTON

OK_CANCEL = lambda x, y: [("OK", 1, "BUTTON", DEFPUSH, x, y, 50, 14),  # noqa: E731
                          ("Cancel", 2, "BUTTON", PUSH, x + 54, y, 50, 14)]

DIALOGS = [
    ("Booklet creation and booklet finishing: the subsets, the sheets per subset and the"
     " finishing on the left; the centre margin with its up-down and unit, the units and"
     " the picture on the right.",
     "DIALOG 1975 0 0 280 170", "Booklet Creation", [
         ("", 5800, "STATIC", STATIC, 7, 7, 140, 9),
         ("", 5801, "BUTTON", RADIO1, 14, 18, 133, 10),
         ("", 5802, "BUTTON", RADIO, 14, 30, 133, 10),
         ("", 5803, "BUTTON", RADIO, 14, 42, 133, 10),
         ("", 5804, "STATIC", STATIC, 24, 56, 80, 9),
         ("", 5805, "EDIT", EDIT, 106, 54, 30, 13),
         ("", 5806, "STATIC", STATIC, 7, 74, 140, 9),
         ("", 5807, "BUTTON", RADIO1, 14, 85, 133, 10),
         ("", 5808, "BUTTON", RADIO, 14, 97, 133, 10),
         ("", 5809, "BUTTON", RADIO, 14, 109, 133, 10),
         ("", 5810, "STATIC", STATIC, 160, 7, 113, 9),
         ("", 5812, "EDIT", EDIT, 160, 18, 40, 13),
         ("", 5813, "msctls_updown32", SPIN, 200, 18, 10, 13),
         ("", 5814, "STATIC", STATIC, 214, 20, 40, 9),
         ("Units:", 5815, "STATIC", STATIC, 160, 38, 40, 9),
         ("", 5816, "BUTTON", RADIO1, 167, 49, 50, 10),
         ("", 5817, "BUTTON", RADIO, 220, 49, 53, 10),
         ("", 5818, "STATIC", PICTURE, 160, 66, 60, 40),
     ] + OK_CANCEL(169, 150)),
    ("Separators and covers: whether separators go in and the pages before which they go.",
     "DIALOG 1976 0 0 220 80", "Separators and Covers", [
         ("", 5830, "STATIC", STATIC, 7, 9, 80, 9),
         ("", 5831, "COMBOBOX", COMBO, 90, 7, 123, 60),
         ("", 5832, "STATIC", STATIC, 7, 29, 80, 9),
         ("", 5833, "EDIT", EDIT, 90, 27, 123, 13),
         ("For example 3,7,12", 5834, "STATIC", STATIC, 90, 43, 123, 9),
     ] + OK_CANCEL(109, 60)),
    ("Transparency separators: whether interleaves go in and whether they are printed.",
     "DIALOG 1977 0 0 220 80", "Transparency Separators", [
         ("", 5840, "STATIC", STATIC, 7, 9, 100, 9),
         ("", 5841, "COMBOBOX", COMBO, 110, 7, 103, 60),
         ("", 5842, "STATIC", STATIC, 7, 29, 100, 9),
         ("", 5843, "COMBOBOX", COMBO, 110, 27, 103, 60),
     ] + OK_CANCEL(109, 60)),
    ("Transparency separators with the finishing preview (203 x 132 pixels at 96 dpi).",
     "DIALOG 1979 0 0 220 170", "Transparency Separators", [
         ("", 5860, "STATIC", STATIC, 7, 9, 100, 9),
         ("", 5861, "COMBOBOX", COMBO, 110, 7, 103, 60),
         ("", 5862, "STATIC", STATIC, 7, 29, 100, 9),
         ("", 5863, "COMBOBOX", COMBO, 110, 27, 103, 60),
         ("", 5864, "STATIC", PICTURE, 40, 46, 140, 86),
     ] + OK_CANCEL(109, 150)),
    ("Folding: the folding kinds in four groups under their titles, Off first.",
     "DIALOG 1978 0 0 230 150", "Folding", [
         ("", 5850, "BUTTON", RADIO1, 7, 7, 100, 10),
         ("", 5855, "STATIC", STATIC, 7, 22, 100, 9),
         ("", 5851, "BUTTON", RADIO, 14, 33, 93, 10),
         ("", 5852, "BUTTON", RADIO, 14, 45, 93, 10),
         ("", 5856, "STATIC", STATIC, 7, 62, 100, 9),
         ("", 5853, "BUTTON", RADIO, 14, 73, 93, 10),
         ("", 5854, "BUTTON", RADIO, 14, 85, 93, 10),
         ("", 5857, "STATIC", STATIC, 117, 22, 100, 9),
         ("", 5858, "BUTTON", RADIO, 124, 33, 93, 10),
         ("", 5859, "BUTTON", RADIO, 124, 45, 93, 10),
         ("", 5870, "STATIC", STATIC, 117, 62, 100, 9),
         ("", 5871, "BUTTON", RADIO, 124, 73, 93, 10),
         ("", 5872, "BUTTON", RADIO, 124, 85, 93, 10),
     ] + ui_resources_poster.FOLDING_TRIM_CONTROLS + OK_CANCEL(119, 130)),
]

LAYOUT_FILE = "tq7140_booklet.vnfi"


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


def booklet(code, caption):
    d = f"D{code}"
    out = [f"*Dialog: DLG_{d}_{'BookletCreation' if code == '016' else 'BookletFinishing'}", "{",
           '    *Resource: "RESDLL.Layout.1975"', f'    *rcNameID: "RESDLL.Strings.{caption}"']
    out += radios(f"RBN_{d}_Divide", "Divide", 5800, [5801, 5802, 5803],
                  [f"RBN_{d}_NoSubsets", f"RBN_{d}_AutoSubsets", f"RBN_{d}_CustomSubsets"])
    out += entry("EditBox", f"EDT_{d}_SheetsPerSubsets",
                 ["*Feature: SheetsPerSubsets", '*Resource: "RESDLL.Layout.5805"',
                  '*Title: "RESDLL.Layout.5804"'])
    out += radios(f"RBN_{d}_BookletFinishing", "BookletFinishing", 5806, [5807, 5808, 5809],
                  [f"RBN_{d}_FinishingOff", f"RBN_{d}_Fold", f"RBN_{d}_FoldAndStaple"])
    out += entry("SpinEditBox", f"SPN_{d}_CenterMarginWidth",
                 ["*Feature: CenterMarginWidth", '*Resource: "RESDLL.Layout.5812"',
                  '*SubResource: "RESDLL.Layout.5813"', '*Title: "RESDLL.Layout.5810"'])
    out += entry("StaticText", f"TXT_{d}_CenterMarginsUnit",
                 ["*Feature: Units", '*Resource: "RESDLL.Layout.5814"'])
    out += radios(f"RBN_{d}_Units", "Units", None, [5816, 5817],
                  [f"RBN_{d}_UnitMm", f"RBN_{d}_UnitInch"])
    out += entry("Bitmap", f"BMP_{d}_BookletFinishingBitmap",
                 ["*Feature: PageLayout", '*Resource: "RESDLL.Layout.5818"'])
    return out + ["}", ""]


def transparency(name, dialog, base, picture):
    out = [f"*Dialog: {name}", "{", f'    *Resource: "RESDLL.Layout.{dialog}"',
           '    *rcNameID: "RESDLL.Strings.43703"']
    code = name.split("_")[1]
    out += entry("ComboBox", f"CMB_{code}_OHPInsertEnabled",
                 ["*Feature: OHPInsertEnabled", f'*Resource: "RESDLL.Layout.{base + 1}"',
                  f'*Title: "RESDLL.Layout.{base}"'])
    out += entry("ComboBox", f"CMB_{code}_OHPInsertPrint",
                 ["*Feature: OHPInsertPrint", f'*Resource: "RESDLL.Layout.{base + 3}"',
                  f'*Title: "RESDLL.Layout.{base + 2}"'])
    if picture:
        out += entry("Bitmap", "BMP_D060_FinishingBitmap",
                     ["*Feature: FinishingPreview", f'*Resource: "RESDLL.Layout.{picture}"'])
    return out + ["}", ""]


def folding(name, caption, trimmer=False):
    out = [f"*Dialog: {name}", "{", '    *Resource: "RESDLL.Layout.1978"',
           f'    *rcNameID: "RESDLL.Strings.{caption}"']
    buttons = [("Off", 5850), ("BiFoldSingleInside", 5851), ("BiFoldSingleOutside", 5852),
               ("BiFoldMutiple", 5853), ("BiFoldAndStapleMultiple", 5854),
               ("CTriFoldSingleInside", 5858), ("CTriFoldSingleOutside", 5859),
               ("ZTriFoldSingleInside", 5871), ("ZTriFoldSingleOutside", 5872)]
    out += radios("RBN_D014_FoldingType", "FoldingType", None, [b[1] for b in buttons],
                  [f"RBN_D014_{b[0]}" for b in buttons])
    for title, rid in [("BiFoldSingleTitle", 5855), ("BiFoldMultipleTitle", 5856),
                       ("CTriFoldSingleTitle", 5857), ("ZTriFoldSingleTitle", 5870)]:
        out += entry("StaticTextTitle", f"TXT_D014_{title.upper()}",
                     [f"*Feature: {title}", f'*Resource: "RESDLL.Layout.{rid}"'])
    if trimmer:
        out += ui_resources_poster.folding_trim_entries()
    return out + ["}", ""]


def layout():
    lines = booklet("016", 43700) + booklet("025", 43701)
    lines += ["*Dialog: DLG_D008_SeparatorsCovers", "{", '    *Resource: "RESDLL.Layout.1976"',
              '    *rcNameID: "RESDLL.Strings.43702"']
    lines += entry("ComboBox", "CMB_D008_InsertSeparators",
                   ["*Feature: InsertSeparators", '*Resource: "RESDLL.Layout.5831"',
                    '*Title: "RESDLL.Layout.5830"'])
    lines += entry("EditBox", "EDT_D008_SeparatorLocations",
                   ["*Feature: SeparatorLocations", '*Resource: "RESDLL.Layout.5833"',
                    '*Title: "RESDLL.Layout.5832"'])
    lines += ["}", ""]
    lines += transparency("DLG_D009_TransparencySeparators", 1977, 5840, None)
    lines += transparency("DLG_D060_TransparencySeparators", 1979, 5860, 5864)
    lines += folding("DLG_D014_Folding", 43704) + folding("DLG_D014_FoldingWithTrimmer", 43705, True)
    return "\n".join(lines).rstrip("\n") + "\n"


def files():
    return []
