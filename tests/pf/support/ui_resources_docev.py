# tests/pf/support/ui_resources_docev.py - the fax cover page's strings of the sample
# Part of what make_ui_resources.py writes into the sample's resource library: the headings
# of the cover page's recipient and message blocks (its sender heading and the two sender
# labels, 22547, 22550 and 22551, stand in the hand-written part).

# UI strings: id, text.
STRINGS = [
    (22548, "To:"),
    (22549, "Message:"),
]
ICONS = []
DIALOGS = []


def files():
    """No pictures of its own."""
    return []
