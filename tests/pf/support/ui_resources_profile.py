# tests/pf/support/ui_resources_profile.py - the colour profile page's strings and template
# Part of what make_ui_resources.py writes into the sample's resource library: the page
# "CTAB_C002_ProFileSettings" (2015: the profile-file switch, the monitor and input-image
# combo boxes with their browse buttons, Defaults), its labels and the display names of its
# settings (44500-44512), the profile-file messages 4087/4088 and 4091/4092 (4093/4094 are
# ui_resources_favedit.py's, worded for both), and the file dialog's filters (20375-20378).
# Its layout entries and features are in tq7140_profile.vnfi.

# UI strings: id, text.
STRINGS = [
    (4087, "Profile Not Found"),
    (4088, "The profile \"%1\" cannot be opened.\n"),
    (4091, "Profile Name Too Long"),
    (4092, "The path of the profile \"%1\" is too long.\n"),
    (20375, "Colour profiles (%s)"),
    (20376, "Colour profiles, short names (%s)"),
    (20377, "*.icc"),
    (20378, "*.icm"),
    (44500, "Colour Profiles"),
    (44501, "Profiles"),
    (44502, "Use the printer's colour settings"),
    (44503, "Use ICC profile files"),
    (44504, "&Monitor profile"),
    (44505, "&Input image profile"),
    (44506, "&Browse"),
    (44507, "None"),
    (44508, "sRGB (built in)"),
    (44509, "Profile file"),
    (44510, "Same as monitor"),
    (44511, "Choose a Colour Profile"),
    (44512, "Profile files"),
]
ICONS = []

STATIC = "0x50000000"       # WS_CHILD | WS_VISIBLE | SS_LEFT
RADIO1 = "0x50030009"       # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"        # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
COMBO = "0x50210003"        # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
GROUPBOX = "0x50000007"     # WS_CHILD | WS_VISIBLE | BS_GROUPBOX
PUSH = "0x50010000"

DIALOGS = [
    ("The colour profile page: ICC profile files or the printer's colours, the monitor and"
     " input-image profiles each with a browse button, Defaults.",
     "DIALOG 2015 0 0 252 150", "Colour Profiles", [
         ("", 6600, "BUTTON", GROUPBOX, 7, 7, 238, 40),
         ("", 6601, "BUTTON", RADIO1, 14, 18, 200, 10),
         ("", 6602, "BUTTON", RADIO, 14, 31, 200, 10),
         ("", 6603, "STATIC", STATIC, 7, 56, 100, 9),
         ("", 6604, "COMBOBOX", COMBO, 7, 67, 120, 80),
         ("", 6605, "BUTTON", PUSH, 133, 66, 60, 14),
         ("", 6606, "STATIC", STATIC, 7, 88, 100, 9),
         ("", 6607, "COMBOBOX", COMBO, 7, 99, 120, 80),
         ("", 6608, "BUTTON", PUSH, 133, 98, 60, 14),
         ("", 6609, "BUTTON", PUSH, 185, 129, 60, 14),
     ]),
]

LAYOUT_FILE = "tq7140_profile.vnfi"


def layout():
    """The layout entries of the page."""
    return """*Dialog: CTAB_C002_ProFileSettings
{
    *Resource: "RESDLL.Layout.2015"
    *rcNameID: "RESDLL.Strings.44500"
    *RadioButtons: RBN_C002_ProFileSettings
    {
        *Feature: ProFileSettings
        *Title: "RESDLL.Layout.6600"
        *RadioButton: RBN_C002_ProFilePrinter
        {
            *Resource: "RESDLL.Layout.6601"
        }
        *RadioButton: RBN_C002_ProFileICCFile
        {
            *Resource: "RESDLL.Layout.6602"
        }
    }
    *ComboBox: CMB_C002_PRO_MONITOR
    {
        *Feature: ProfileMonitor
        *Resource: "RESDLL.Layout.6604"
        *Title: "RESDLL.Layout.6603"
    }
    *PushButton: BTN_C002_Pro_BrowseMonitor
    {
        *Feature: BrowseProfileFile
        *Resource: "RESDLL.Layout.6605"
    }
    *ComboBox: CMB_C002_PRO_INPUTIMAGE
    {
        *Feature: ProfileInputImage
        *Resource: "RESDLL.Layout.6607"
        *Title: "RESDLL.Layout.6606"
    }
    *PushButton: BTN_C002_InputImage
    {
        *Feature: BrowseProfileFile
        *Resource: "RESDLL.Layout.6608"
    }
    *PushButton: BTN_C002_Defaults
    {
        *Feature: Defaults
        *Resource: "RESDLL.Layout.6609"
    }
}
"""


def files():
    """No files beside the library."""
    return []
