# tests/pf/support/ui_resources_jobdlg.py - the job-type and small job dialogs of the sample
# Part of what make_ui_resources.py writes: the secure print dialog D002 and the private
# mailbox D092 (both dialog 1990: user id, passcode, document name), the sample print
# D003 and the public mailbox D093 (both 1991: user id, document name), the save-to-
# mailbox dialog D005 (1992), the background form dialog D047 (1993), the CAC password
# dialog D094 (1994) and the advanced tray selection D066 over the plain dialog 1420;
# their layout entries into tq7140_jobdialogs.vnfi, their texts (44000-44016) and the
# retrieval text 12300 of the missing document name message. The passcode and the CAC
# password boxes are password boxes (ES_PASSWORD).

STRINGS = [
    (12300, "Manual retrieval"),
    (44000, "Secure Print"),
    (44001, "Sample Print"),
    (44002, "Private Mailbox"),
    (44003, "Public Mailbox"),
    (44004, "Store in Mailbox"),
    (44005, "Create Background Form"),
    (44006, "CAC Password"),
    (44007, "Advanced Tray Selection"),
    (44008, "&User ID"),
    (44009, "&Passcode"),
    (44010, "&Document Name"),
    (44011, "&Mailbox Number"),
    (44012, "&Retrieval"),
    (44013, "&Form Name"),
    (44014, "&Password"),
    (44015, "Automatic"),
    (44016, "Manual"),
    (45905, "Form &Folder"),
]
ICONS = []

STATIC = "0x50000000"    # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"      # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
SECRET = "0x508100A0"    # ... | ES_PASSWORD
PUSH = "0x50010000"      # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"   # ... | BS_DEFPUSHBUTTON
COMBO = "0x50210003"     # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST


def _row(y, label_id, control_id, style, cls="EDIT"):
    """A label left and its box right on line \\p y (dialog units)."""
    label = ("", label_id, "STATIC", STATIC, 7, y + 2, 80, 9)
    control = ("", control_id, cls, style, 90, y, 143, 60 if cls == "COMBOBOX" else 13)
    return label, control


def _buttons(y):
    return [("OK", 1, "BUTTON", DEFPUSH, 129, y, 50, 14),
            ("Cancel", 2, "BUTTON", PUSH, 183, y, 50, 14)]


# Templates: dialog, comment, size, caption string, rows (label id, control id, style,
# class), button line.
TEMPLATES = [
    (1990, "The secure print and private mailbox dialogs: user id, passcode, document name.",
     "240 86", 44000, [(6100, 6101, EDIT), (6102, 6103, SECRET), (6104, 6105, EDIT)], 65),
    (1991, "The sample print and public mailbox dialogs: user id, document name.",
     "240 68", 44001, [(6110, 6111, EDIT), (6112, 6113, EDIT)], 47),
    (1992, "The store-in-mailbox dialog: mailbox number, retrieval, document name.",
     "240 86", 44004,
     [(6120, 6121, EDIT), (6122, 6123, COMBO, "COMBOBOX"), (6124, 6125, EDIT)], 65),
    (1993, "The background form dialog: the form's name, its folder and the browse button.",
     "240 86", 44005, [(6130, 6131, EDIT), (7395, 7396, EDIT)], 65),
    (1994, "The CAC password dialog: the password.", "240 50", 44006,
     [(6140, 6141, SECRET)], 29),
]

DIALOGS = []
for dialog, comment, size, caption, rows, buttons_y in TEMPLATES:
    controls = []
    for i, row in enumerate(rows):
        label, control = _row(7 + 18 * i, row[0], row[1], row[2], *row[3:])
        controls += [label, control]
    if dialog == 1993:  # the form's browse button under its folder
        controls.append(("", 7397, "BUTTON", PUSH, 133, 43, 100, 14))
    DIALOGS.append((comment, f"DIALOG {dialog} 0 0 {size}", dict(STRINGS)[caption],
                    controls + _buttons(buttons_y)))

# Layout: kind, name, dialog, title string, entries (kind, layout name, feature, control
# id, label id and label string).
_SECURE_ROWS = [("SecurePrintUserID", 6101, 6100, 44008),
                ("SecurePrintPasscode", 6103, 6102, 44009),
                ("RetrieveDocName", 6105, 6104, 44010)]
_SAMPLE_ROWS = [("SecurePrintUserID", 6111, 6110, 44008),
                ("RetrieveDocName", 6113, 6112, 44010)]


def _entries(code, rows):
    return [("EditBox", f"EDT_{code}_{feature}", feature, control, label, text)
            for feature, control, label, text in rows]


SCREENS = [
    ("Dialog", "DLG_D002_SecurePrint", 1990, 44000, _entries("D002", _SECURE_ROWS)),
    ("Dialog", "DLG_D003_SamplePrint", 1991, 44001, _entries("D003", _SAMPLE_ROWS)),
    ("Dialog", "DLG_D092_PrivateMailBox", 1990, 44002, _entries("D092", _SECURE_ROWS)),
    ("Dialog", "DLG_D093_PublicMailBox", 1991, 44003, _entries("D093", _SAMPLE_ROWS)),
    ("Dialog", "DLG_D005_SaveToMailbox", 1992, 44004, [
        ("EditBox", "EDT_D005_MailboxNumber", "MailboxNumber", 6121, 6120, 44011),
        ("ComboBox", "CMB_D005_RetrieveDocType", "RetrieveDocType", 6123, 6122, 44012),
        ("EditBox", "EDT_D005_RetrieveDocName", "RetrieveDocName", 6125, 6124, 44010),
    ]),
    ("Dialog", "DLG_D047_CreateBackgroundForm", 1993, 44005, [
        ("EditBox", "EDT_D047_FormName", "FormName", 6131, 6130, 44013),
        ("EditBox", "EDT_D047_Folder", "FormFolder", 7396, 7395, 45905),
        ("PushButton", "BTN_D047_Browse", "FormBrowseTitle", 7397, None, None),
    ]),
    ("Dialog", "DLG_D094_CACPassword", 1994, 44006, [
        ("EditBox", "EDT_D094_CACPassword", "CACPasswordUI", 6141, 6140, 44014),
    ]),
    ("Dialog", "DLG_D066_AdvancedTraySelection", 1420, 44007, []),
]

LAYOUT_FILE = "tq7140_jobdialogs.vnfi"


def layout():
    """The layout entries as description text."""
    out = []
    for kind, name, dialog, title, entries in SCREENS:
        if out:
            out.append("")
        out += [f"*{kind}: {name}", "{", f'    *Resource: "RESDLL.Layout.{dialog}"',
                f'    *rcNameID: "RESDLL.Strings.{title}"']
        for entry_kind, entry_name, feature, control, label, text in entries:
            out += [f"    *{entry_kind}: {entry_name}", "    {",
                    f"        *Feature: {feature}",
                    f'        *Resource: "RESDLL.Layout.{control}"']
            if label is not None:
                out += [f'        *Title: "RESDLL.Layout.{label}"',
                        f'        *rcNameID: "RESDLL.Strings.{text}"']
            out.append("    }")
        out.append("}")
    return "\n".join(out) + "\n"


def files():
    """No pictures of its own."""
    return []
