# tests/pf/support/ui_resources_favorites.py - the favourites' strings, pictures and dialogs
# Part of what make_ui_resources.py writes into the sample's resource library: the display
# names of the options of "FavoriteDefaultList", which name the favourites and their
# registry sub-keys; the chooser's changed mark (string 20627) and the names of its
# settings (43200-43206); the favourites' pictures (icons 43200-43203 for the chooser,
# drawn in the top left of a 32 x 32 icon so that they fit a text row, and 43210-43213 for
# the "_Kestro" chooser, which fill a 26-pixel row; the library holding them is the one
# with icon group 20503, the shared-form icon of ui_resources_margins.py); the favourite
# save dialog (1930, "DLG_D058_SaveSetting") and a
# bench tab of the "_Kestro" chooser (1931, "TAB_T913_FavoriteBench"), with their layout
# entries in tq7140_favorites.vnfi.

# UI strings: id, text.
STRINGS = [
    (40910, "Standard"),
    (40911, "Previous Settings"),
    (40912, "Eco Duplex"),
    (20627, "(Changed) "),
    (43200, "Favourites"),
    (43201, "&Name"),
    (43202, "&Comment"),
    (43203, "&Save"),
    (43204, "&Edit"),
    (43205, "Save Favourite"),
    (43206, "Favourite Bench"),
]
ICONS = []


def _small(shape):
    # The chooser's picture: 14 x 10 pixels at (2, 2) of the icon, the rest clear.
    def pixel(x, y):
        if not (2 <= x < 16 and 2 <= y < 12):
            return None
        return shape(x - 2, y - 2, 14, 10)
    return pixel


def _large(shape):
    # The "_Kestro" chooser's picture: 22 x 22 pixels at (0, 0), the rest clear.
    def pixel(x, y):
        if not (x < 22 and y < 22):
            return None
        return shape(x, y, 22, 22)
    return pixel


def framed(x, y, w, h):
    # A blue sheet with a dark edge: the printer's own settings.
    return (20, 50, 140) if x in (0, w - 1) or y in (0, h - 1) else (90, 150, 230)


def ring(x, y, w, h):
    # A green ring: the settings applied last.
    cx, cy = (w - 1) / 2, (h - 1) / 2
    d = ((x - cx) / (w / 2)) ** 2 + ((y - cy) / (h / 2)) ** 2
    return (20, 140, 60) if 0.45 <= d <= 1.0 else None


def sheets(x, y, w, h):
    # Two sheets, one behind the other: both sides printed.
    back = x >= w // 3 and y < h * 2 // 3
    front = x < w * 2 // 3 and y >= h // 3
    if front:
        edge = x in (0, w * 2 // 3 - 1) or y in (h // 3, h - 1)
        return (30, 110, 40) if edge else (170, 225, 170)
    if back:
        return (110, 110, 110)
    return None


def diamond(x, y, w, h):
    # An orange diamond: a favourite of the user's.
    cx, cy = (w - 1) / 2, (h - 1) / 2
    return (230, 130, 20) if abs(x - cx) / (w / 2) + abs(y - cy) / (h / 2) <= 1.0 else None


SHAPES = [framed, ring, sheets, diamond]
ICON_PICTURES = ([(43200 + i, f"favorite_small_{i}.ico", 32, _small(s))
                  for i, s in enumerate(SHAPES)]
                 + [(43210 + i, f"favorite_large_{i}.ico", 32, _large(s))
                    for i, s in enumerate(SHAPES)])

STATIC = "0x50000000"       # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"         # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
EDITCOMBO = "0x50210042"    # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN
#                             | CBS_AUTOHSCROLL
OWNERCOMBO = "0x50210213"   # ... | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
PUSH = "0x50010000"
DEFPUSH = "0x50010001"
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK
MODAL = "STYLE 0x80000000|0x00C00000|0x00080000|0x00000040"  # WS_POPUP | WS_CAPTION
#                                                  | WS_SYSMENU | DS_SETFONT

DIALOGS = [
    ("The favourite save dialog: the name to save under (a new one or a user favourite's),"
     " the comment, OK and Cancel.",
     "DIALOG 1930 0 0 210 82\n" + MODAL, "Save Favourite", [
         ("", 5300, "STATIC", STATIC, 7, 9, 50, 9),
         ("", 5301, "COMBOBOX", EDITCOMBO, 60, 7, 143, 80),
         ("", 5302, "STATIC", STATIC, 7, 29, 50, 9),
         ("", 5303, "EDIT", EDIT, 60, 27, 143, 13),
         ("OK", 1, "BUTTON", DEFPUSH, 99, 61, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 153, 61, 50, 14),
     ]),
    ("A bench tab of the \"_Kestro\" favourite chooser.",
     "DIALOG 1931 0 0 200 80\n" + PAGE, "", [
         ("", 5310, "STATIC", STATIC, 7, 24, 50, 9),
         ("", 5311, "COMBOBOX", OWNERCOMBO, 60, 22, 133, 120),
     ]),
]

LAYOUT_FILE = "tq7140_favorites.vnfi"


def layout():
    """The layout entries of the save dialog and the bench tab."""
    return """*Dialog: DLG_D058_SaveSetting
{
    *Resource: "RESDLL.Layout.1930"
    *rcNameID: "RESDLL.Strings.43205"
    *EditComboBox: CMB_D058_SaveSettingName
    {
        *Feature: FavoriteNameSelect
        *Resource: "RESDLL.Layout.5301"
        *Title: "RESDLL.Layout.5300"
    }
    *EditBox: EDT_D058_FavoriteCommentSave
    {
        *Feature: FavoriteCommentSave
        *Resource: "RESDLL.Layout.5303"
        *Title: "RESDLL.Layout.5302"
    }
}

*Tab: TAB_T913_FavoriteBench
{
    *Resource: "RESDLL.Layout.1931"
    *rcNameID: "RESDLL.Strings.43206"
    *ComboBox: CMB_T013_SelectFavoriteName_Kestro
    {
        *Feature: SelectFavoriteName
        *Resource: "RESDLL.Layout.5311"
        *Title: "RESDLL.Layout.5310"
    }
}
"""


def files():
    """No files beside the library."""
    return []
