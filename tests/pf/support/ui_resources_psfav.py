# tests/pf/support/ui_resources_psfav.py - the PostScript save and load settings dialogs
# Part of what make_ui_resources.py writes into the sample's resource library: the save
# settings dialog (2060, "DLG_D018_SaveSetting": the name box, Delete, Save, Cancel), the
# load settings dialog (2061, "DLG_D019_LoadSetting": the name list, Delete, OK, Cancel),
# a bench tab with the buttons that open both (2062, "TAB_T914_PSFavoriteBench"), and
# their strings (45500-45508), with their layout entries in tq7140_psfavorites.vnfi.

# UI strings: id, text.
STRINGS = [
    (45500, "Setting &Name"),
    (45501, "Setting Name"),
    (45502, "<New Setting>"),
    (45503, "&Delete"),
    (45504, "&Save"),
    (45505, "Save Settings"),
    (45506, "Load Settings"),
    (45507, "PostScript Settings"),
    (45508, "Settings"),
]
ICONS = []

STATIC = "0x50000000"       # WS_CHILD | WS_VISIBLE | SS_LEFT
EDITCOMBO = "0x50210042"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN
#                             | CBS_AUTOHSCROLL
LISTCOMBO = "0x50210003"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
PUSH = "0x50010000"
DEFPUSH = "0x50010001"
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK
MODAL = "STYLE 0x80000000|0x00C00000|0x00080000|0x00000040"  # WS_POPUP | WS_CAPTION
#                                                  | WS_SYSMENU | DS_SETFONT

DIALOGS = [
    ("The PostScript save settings dialog: the name to save under (a new one or a stored"
     " one's), Delete, Save and Cancel.",
     "DIALOG 2060 0 0 226 62\n" + MODAL, "Save Settings", [
         ("", 7150, "STATIC", STATIC, 7, 9, 56, 9),
         ("", 7151, "COMBOBOX", EDITCOMBO, 66, 7, 153, 90),
         ("", 7152, "BUTTON", PUSH, 7, 41, 50, 14),
         ("", 1, "BUTTON", DEFPUSH, 115, 41, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 169, 41, 50, 14),
     ]),
    ("The PostScript load settings dialog: the stored name to load, Delete, OK and Cancel.",
     "DIALOG 2061 0 0 226 62\n" + MODAL, "Load Settings", [
         ("", 7160, "STATIC", STATIC, 7, 9, 56, 9),
         ("", 7161, "COMBOBOX", LISTCOMBO, 66, 7, 153, 90),
         ("", 7162, "BUTTON", PUSH, 7, 41, 50, 14),
         ("OK", 1, "BUTTON", DEFPUSH, 115, 41, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 169, 41, 50, 14),
     ]),
    ("A bench tab with the buttons that open the PostScript save and load dialogs.",
     "DIALOG 2062 0 0 200 60\n" + PAGE, "", [
         ("", 7170, "BUTTON", PUSH, 7, 12, 90, 14),
         ("", 7171, "BUTTON", PUSH, 103, 12, 90, 14),
     ]),
]

LAYOUT_FILE = "tq7140_psfavorites.vnfi"


def layout():
    """The layout entries of both dialogs and the bench tab."""
    return """*Dialog: DLG_D018_SaveSetting
{
    *Resource: "RESDLL.Layout.2060"
    *rcNameID: "RESDLL.Strings.45505"
    *EditComboBox: CMB_D018_SaveSettingName
    {
        *Feature: SettingNameSelect
        *Resource: "RESDLL.Layout.7151"
        *Title: "RESDLL.Layout.7150"
    }
    *PushButton: BTN_D018_DeleteSetting
    {
        *Feature: DeleteSettingName
        *Resource: "RESDLL.Layout.7152"
    }
    *PushButton: BTN_D018_SaveSetting
    {
        *Feature: SaveSettingName
        *Resource: "RESDLL.Layout.1"
    }
}

*Dialog: DLG_D019_LoadSetting
{
    *Resource: "RESDLL.Layout.2061"
    *rcNameID: "RESDLL.Strings.45506"
    *ComboBox: CMB_D019_LoadSettingName
    {
        *Feature: SettingNameSelect
        *Resource: "RESDLL.Layout.7161"
        *Title: "RESDLL.Layout.7160"
    }
    *PushButton: BTN_D019_DeleteSetting
    {
        *Feature: DeleteSettingName
        *Resource: "RESDLL.Layout.7162"
    }
}

*Tab: TAB_T914_PSFavoriteBench
{
    *Resource: "RESDLL.Layout.2062"
    *rcNameID: "RESDLL.Strings.45507"
    *PushButton: BTN_T914_SaveSettingPS
    {
        *Feature: OpenSaveSettingPS
        *Resource: "RESDLL.Layout.7170"
    }
    *PushButton: BTN_T914_LoadSettingPS
    {
        *Feature: OpenLoadSettingPS
        *Resource: "RESDLL.Layout.7171"
    }
}
"""


def files():
    """No files beside the library."""
    return []
