# tests/pf/support/ui_resources_treetab.py - the tree tabs' strings of the sample
# Part of what make_ui_resources.py writes into the sample's resource library: the names of
# the advanced tabs and their trees, the tree's heading and the names of the features and
# options that the advanced tab's tree shows.

# UI strings: id, text.
STRINGS = [
    (40160, "Advanced"),
    (40161, "TQ7140 Advanced Document Settings"),
    (40162, "Document Options"),
    (40163, "Sheet Handling"),
    (40164, "Plain"),
    (40165, "Detailed"),
    (40166, "Sheet Tools"),
    (40168, "Locked Setting"),
    (40169, "On"),
    (40170, "Configuration"),
    (40171, "TQ7140 Installed Options"),
]
ICONS = []
DIALOGS = []


def files():
    """No pictures of its own."""
    return []
