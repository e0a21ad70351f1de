# tests/pf/support/ui_resources_jobmgmt.py - the form registration's strings of the sample
# Part of what make_ui_resources.py writes into the sample's resource library: the name of
# "FormBrowseFilter", whose text after its first character is the form files' extension.

# UI strings: id, text.
STRINGS = [
    (41100, "*.prn"),
]
ICONS = []
DIALOGS = []


def files():
    """No pictures of its own."""
    return []
