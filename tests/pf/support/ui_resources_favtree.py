# tests/pf/support/ui_resources_favtree.py - the favourites edit dialog's settings tree
# Part of what make_ui_resources.py writes into the sample's resource library: the texts the
# tree's lines use (the watermark font's parts 20629-20635; the two-up image orders 13423
# and 13424 are the layout tab's) and the tree bench's titles (44700-44702). The bench dialog
# "DLG_D2025_FavoriteTreeBench" (tq7140_favtree.vnfi) gathers one entry of each kind the
# tree looks at: choices, numbers, a secret, the colour and font groups, the print time,
# the header font, the margins entries, the job-management choice and the entries it
# leaves out, and two buttons of one feature that open one menu; the tree tests build it as
# a branch of its own.

# UI strings: id, text.
STRINGS = [
    (20629, "Font"),
    (20630, "Size"),
    (20631, "Style"),
    (20632, "Regular"),
    (20633, "Italic"),
    (20634, "Bold"),
    (20635, "Bold Italic"),
    (44700, "Favourite Tree Bench"),
    (44701, "Two-&Sided Printing"),
    (44702, "Tab Shift [mm]%s"),
    (44703, "Left Margin"),
    (44704, "Finishing Menu"),
    (44705, "Finishing Menu Button"),
]
ICONS = []
DIALOGS = []

LAYOUT_FILE = "tq7140_favtree.vnfi"


def layout():
    """The tree bench's layout entries."""
    return """*Dialog: DLG_D2025_FavoriteTreeBench
{
    *rcNameID: "RESDLL.Strings.44700"
    *ComboBox: CMB_D2025_Duplex
    {
        *Feature: Duplex
        *FavoriteName: "RESDLL.Strings.44701"
    }
    *ComboBox: CMB_D2025_DuplexAgain
    {
        *Feature: Duplex
    }
    *EditBox: EDT_D2025_TabShift
    {
        *Feature: TabMarginShiftValue
        *FavoriteName: "RESDLL.Strings.44702"
    }
    *EditBox: EDT_D2025_LeftMargin
    {
        *Feature: Margins_Left
        *FavoriteName: "RESDLL.Strings.44703"
    }
    *EditBox: EDT_D2025_Password
    {
        *Feature: JobOwnerNamePassword_Admin
    }
    *Node: ND_D2025_Colour
    {
        *Feature: wmColor
    }
    *Node: ND_D2025_Font
    {
        *Feature: wmLogfont
    }
    *Node: ND_D2025_PrintTime
    {
        *Feature: DelayedPrintTime
    }
    *Node: ND_D2025_HeaderFont
    {
        *Feature: HFFont
    }
    *Node: ND_T007_UseTobrin_Favorite
    {
        *Feature: UseTobrin
    }
    *Node: ND_T007_CheckBufferSize_Favorite
    {
        *Feature: CheckBufferSize
    }
    *Node: ND_D2025_MarginsEntry1
    {
        *Feature: MarginsEntry1_PaperSize
    }
    *Node: ND_D071_Margins_PaperSize
    {
        *Feature: MarginsEntry_OtherSize
    }
    *PushButton: BTN_D2025_MenuFirst
    {
        *Feature: FavTreeMenuButton
    }
    *PushButton: BTN_D2025_MenuSecond
    {
        *Feature: FavTreeMenuButton
    }
    *ListBox: LST_T017_DualColorHue
    {
        *Feature: Collate
    }
    *StaticTextDescription: TXT_T016_OutputBin
}

*Menu: MN_D2025_Finishing
{
    *rcNameID: "RESDLL.Strings.44704"
    *MenuItem: MI_D2025_Staple
    {
        *Feature: Staple
    }
}
"""


def files():
    """No files beside the library."""
    return []
