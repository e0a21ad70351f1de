# tests/pf/support/ui_resources_jobchecks.py - the job checks' strings of the sample
# Part of what make_ui_resources.py writes into the sample's resource library: the name of
# the direct-fax library's phone-book folder under the shared documents folder.

# UI strings: id, text.
STRINGS = [
    (26107, "Phonebook"),
]
ICONS = []
DIALOGS = []


def files():
    """No pictures of its own."""
    return []
