# tests/pf/support/ui_resources_favedit.py - the favourites edit dialog's strings and dialog
# Part of what make_ui_resources.py writes into the sample's resource library: the edit
# dialog "DLG_D048_EditSetting" (1980: the favourites list, the move and delete buttons,
# the name and comment boxes, the settings tree's place, the file buttons, OK and
# Cancel), its labels and the display names of its pseudo-features (43800-43812), the
# foreign-file message (4093, 4094), the favourites folder below Common Documents (26106,
# under 20836) and the list's icon of a user favourite (20642, the chooser's orange
# diamond of ui_resources_favorites.py, no picture of its own). Its layout entries and
# features are in tq7140_favedit.vnfi.

# UI strings: id, text.
STRINGS = [
    (4093, "File Not Usable"),
    (4094, "\"%1\" cannot be used with this printer.\n"),
    (26106, "Favourites"),
    (43800, "Edit Favourites"),
    (43801, "&Favourites"),
    (43802, "&Up"),
    (43803, "Do&wn"),
    (43804, "&Delete"),
    (43805, "&Name"),
    (43806, "&Comment"),
    (43807, "&Read File"),
    (43808, "Sa&ve to File"),
    (43809, "Favourite files (%s)"),
    (43810, "*.mvt"),
    (43811, "Read a Favourite"),
    (43812, "Save the Favourite"),
]
# The user favourite's icon: the chooser's picture of one (icon 43203's file).
ICONS = [(20642, "uipictures/favorite_small_3.ico")]

STATIC = "0x50000000"       # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"         # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
OWNERLIST = "0x50A10051"    # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP
#                             | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
TREE = "0x50810007"         # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS
#                             | TVS_HASLINES | TVS_LINESATROOT
PUSH = "0x50010000"
DEFPUSH = "0x50010001"
MODAL = "STYLE 0x80000000|0x00C00000|0x00080000|0x00000040"  # WS_POPUP | WS_CAPTION
#                                                  | WS_SYSMENU | DS_SETFONT

DIALOGS = [
    ("The favourites edit dialog: the list with its move and delete buttons, the selected"
     " favourite's name, comment and settings, reading and saving a favourite file, OK"
     " and Cancel.",
     "DIALOG 1980 0 0 300 180\n" + MODAL, "Edit Favourites", [
         ("", 5900, "STATIC", STATIC, 7, 7, 120, 9),
         ("", 5901, "LISTBOX", OWNERLIST, 7, 18, 130, 118),
         ("", 5902, "BUTTON", PUSH, 7, 140, 40, 14),
         ("", 5903, "BUTTON", PUSH, 52, 140, 40, 14),
         ("", 5904, "BUTTON", PUSH, 97, 140, 40, 14),
         ("", 5905, "STATIC", STATIC, 147, 9, 40, 9),
         ("", 5906, "EDIT", EDIT, 190, 7, 103, 13),
         ("", 5907, "STATIC", STATIC, 147, 27, 40, 9),
         ("", 5908, "EDIT", EDIT, 190, 25, 103, 13),
         ("", 5909, "SysTreeView32", TREE, 147, 44, 146, 92),
         ("", 5910, "BUTTON", PUSH, 147, 140, 71, 14),
         ("", 5911, "BUTTON", PUSH, 222, 140, 71, 14),
         ("OK", 1, "BUTTON", DEFPUSH, 189, 160, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 243, 160, 50, 14),
     ]),
]

LAYOUT_FILE = "tq7140_favedit.vnfi"


def layout():
    """The layout entries of the edit dialog."""
    return """*Dialog: DLG_D048_EditSetting
{
    *Resource: "RESDLL.Layout.1980"
    *rcNameID: "RESDLL.Strings.43800"
    *ListBox: LST_D048_FavoriteList
    {
        *Feature: FavoriteEditList
        *Resource: "RESDLL.Layout.5901"
        *Title: "RESDLL.Layout.5900"
    }
    *PushButton: BTN_D048_FavoriteUp
    {
        *Feature: FavoriteUp
        *Resource: "RESDLL.Layout.5902"
    }
    *PushButton: BTN_D048_FavoriteDown
    {
        *Feature: FavoriteDown
        *Resource: "RESDLL.Layout.5903"
    }
    *PushButton: BTN_D048_FavoriteDelete
    {
        *Feature: FavoriteDelete
        *Resource: "RESDLL.Layout.5904"
    }
    *EditBox: EDT_D048_FavoriteNameEdit
    {
        *Feature: FavoriteNameEdit
        *Resource: "RESDLL.Layout.5906"
        *Title: "RESDLL.Layout.5905"
    }
    *EditBox: EDT_D048_FavoriteCommentEdit
    {
        *Feature: FavoriteCommentEdit
        *Resource: "RESDLL.Layout.5908"
        *Title: "RESDLL.Layout.5907"
    }
    *Tree: TV_D048_FavoriteTreeView
    {
        *Resource: "RESDLL.Layout.5909"
    }
    *PushButton: BTN_D048_FavoriteFileRead
    {
        *Feature: OpenFavoriteFileRead
        *Resource: "RESDLL.Layout.5910"
    }
    *PushButton: BTN_D048_FavoriteFileSave
    {
        *Feature: OpenFavoriteFileSave
        *Resource: "RESDLL.Layout.5911"
    }
}
"""


def files():
    """No files beside the library."""
    return []
