# tests/pf/support/ui_resources_summary.py - the paper and finishing summaries' strings and
# menus
# Part of what make_ui_resources.py writes: the labels of the paper summary's lines
# (3038-3044), the bracket texts, folding titles, tray and type names and the paper menu's
# entries (44200-44216), the titles of the finishing menu's submenus (44220-44223), and the
# menus "MN_SelectPaper" and "MN_SelectFinishing" into tq7140_summary.vnfi. The select
# buttons' icon is group 3045 of ui_resources_buttons.py; the boxes and buttons stand on
# the paper/output tab (ui_resources_papertab.py).

STRINGS = [
    (3038, "&Mixed Size"),
    (3039, "Paper &Tray"),
    (3040, "Front Cover"),
    (3041, "Back Cover"),
    (3042, "Separators"),
    (3043, "Transparency Separators"),
    (3044, "Selected by the device"),
    (44200, "("),
    (44201, ")"),
    (44206, "Bypass Tray"),
    (44207, "Interposer"),
    (44209, "Tab Stock"),
    (44212, "&Mixed Size Settings"),
    (44213, "Separators and &Covers"),
    (44214, "&Transparency Separators"),
    (44215, "Auto Select"),
    (44216, "Plain Paper"),
    (44220, "Staple"),
    (44221, "Hole Punch"),
    (44222, "Fold"),
    (44223, "Collate"),
]
ICONS = []
DIALOGS = []

LAYOUT_FILE = "tq7140_summary.vnfi"

# The paper menu: sizes, trays, then the three dialogs. The finishing menu: one titled
# submenu per setting.
PAPER_MENU = [("MenuItem", "MI_PaperSize", "PaperSize"),
              ("MenuSeparator", "MS_SelectPaper1", None),
              ("MenuItem", "MI_InputBin", "InputBin"),
              ("MenuSeparator", "MS_SelectPaper2", None),
              ("MenuItem", "MI_MixedSizeSettings", "MixedSizeSettingsMenu"),
              ("MenuItem", "MI_SeparatorsCovers", "SeparatorsCoversMenu"),
              ("MenuItem", "MI_TransparencySeparators", "TransparencySeparatorsMenu")]
FINISHING_MENU = [("MN_FinishingStaple", 44220, "MI_FinishingStaple", "StapleInMenu"),
                  ("MN_FinishingPunch", 44221, "MI_FinishingPunch", "PunchHoleInMenu"),
                  ("MN_FinishingFold", 44222, "MI_FinishingFold", "FoldingType"),
                  ("MN_FinishingCollate", 44223, "MI_FinishingCollate", "Collate")]


def layout():
    """The two menus as description text."""
    out = ["*Menu: MN_SelectPaper", "{"]
    for kind, name, feature in PAPER_MENU:
        if feature is None:
            out.append(f"    *{kind}: {name}")
        else:
            out += [f"    *{kind}: {name}", "    {", f"        *Feature: {feature}", "    }"]
    out += ["}", "", "*Menu: MN_SelectFinishing", "{"]
    for menu, title, item, feature in FINISHING_MENU:
        out += [f"    *Menu: {menu}", "    {", f'        *rcNameID: "RESDLL.Strings.{title}"',
                f"        *MenuItem: {item}", "        {", f"            *Feature: {feature}",
                "        }", "    }"]
    out.append("}")
    return "\n".join(out) + "\n"


def files():
    """No files beside the library."""
    return []
