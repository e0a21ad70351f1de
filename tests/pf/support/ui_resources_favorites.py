# tests/pf/support/ui_resources_favorites.py - the names of the sample's built-in favourites
# Part of what make_ui_resources.py writes into the sample's resource library: the display
# names of the options of "FavoriteDefaultList", which name the favourites and their
# registry sub-keys.

# UI strings: id, text.
STRINGS = [
    (40910, "Standard"),
    (40911, "Previous Settings"),
    (40912, "Eco Duplex"),
]
ICONS = []
DIALOGS = []


def files():
    """No files beside the library."""
    return []
