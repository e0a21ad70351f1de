# tests/pf/support/ui_resources_acct.py - the accounting screens of the sample
# Part of what make_ui_resources.py writes: the accounting dialog D001 (dialog 1920), the
# Enter User Details pop-up D030 (1921) and the configuration tab T001 (1922), their
# layout entries into tq7140_accounting.vnfi, the names of the account settings
# (43100-43129) and the stand-in 13076 for a log-on name that cannot be read. Every box
# where a password or an account id is typed is a password box (ES_PASSWORD).

STRINGS = [
    (13076, "Unknown User"),
    (43100, "Accounting"),
    (43101, "Enter User Details"),
    (43102, "Configuration"),
    (43103, "Accounting &System"),
    (43104, "&Specify Job Owner Name"),
    (43105, "Job &Owner Name"),
    (43106, "Job Owner &Password"),
    (43107, "&Account ID"),
    (43108, "&Billing ID"),
    (43109, "Billing ID Pass&word"),
    (43110, "Job &Owner Name"),
    (43111, "Job Owner &Password"),
    (43112, "&Account ID"),
    (43113, "&Billing ID"),
    (43114, "Billing ID Pass&word"),
    (43115, "Account &Mode"),
    (43116, "&Display Previous Account Settings (Administrator)"),
    (43117, "Display Previous Account Settings (&User)"),
    (43118, "Administrator"),
    (43119, "User"),
    (43120, "Use Log-on Name"),
    (43121, "Enter a Name"),
    (43122, "None"),
    (43123, "Standard"),
    (43124, "Department"),
    (43125, "Accounting Tool"),
]
ICONS = []

STATIC = "0x50000000"    # WS_CHILD | WS_VISIBLE | SS_LEFT
EDIT = "0x50810080"      # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
SECRET = "0x508100A0"    # ... | ES_PASSWORD
PUSH = "0x50010000"      # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"   # ... | BS_DEFPUSHBUTTON
CHECK = "0x50010003"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX
COMBO = "0x50210003"     # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK: a page

# The job owner name box of D001 shows the log-on name or the typed name, as
# "SpecifyJobOwnerName_Admin" says.
OWNER_BINDING = [
    "*Switch: SpecifyJobOwnerName_Admin",
    "{",
    "    *Case: EnterName",
    "    {",
    "        *Feature: JobOwnerName_Admin",
    "    }",
    "    *Default:",
    "    {",
    "        *Feature: JobOwnerName_LoginName",
    "    }",
    "}",
]


def _row(y, label_id, control_id, kind, name, feature, style, cls="EDIT", height=13):
    """A label left and its box right on line \\p y (dialog units)."""
    label = ("", label_id, "STATIC", STATIC, 7, y + 2, 96, 9)
    control = ("", control_id, cls, style, 106, y, 147, 60 if cls == "COMBOBOX" else height)
    return (kind, name, feature, control, label)


# Screens: layout kind, name, dialog, title string, size, comment, entries (kind, layout
# name, feature or binding lines, control, label), further template controls.
SCREENS = [
    ("Dialog", "DLG_D001_Accounting", 1920, 43100, "260 176",
     "The accounting dialog: the system, how the job owner name is given, the name and its"
     " password, the account id, the billing id and its password, Defaults, OK, Cancel.", [
         _row(7, 5200, 5201, "ComboBox", "CMB_D001_AccountingSystem", "AccountingSystem",
              COMBO, "COMBOBOX"),
         _row(25, 5202, 5203, "ComboBox", "CMB_D001_SpecifyJobOwnerName",
              "SpecifyJobOwnerName_Admin", COMBO, "COMBOBOX"),
         _row(43, 5204, 5205, "EditBox", "EDT_D001_JobOwnerName", OWNER_BINDING, EDIT),
         _row(61, 5206, 5207, "EditBox", "EDT_D001_JobOwnerNamePassword",
              "JobOwnerNamePassword_Admin", SECRET),
         _row(79, 5208, 5209, "EditBox", "EDT_D001_AccountID", "AccountID_Admin", SECRET),
         _row(97, 5210, 5211, "EditBox", "EDT_D001_BillingID", "BillingID_Admin", EDIT),
         _row(115, 5212, 5213, "EditBox", "EDT_D001_BillingIDPassword",
              "BillingIDPassword_Admin", SECRET),
         ("PushButton", "BTN_D001_Defaults", "Defaults",
          ("", 5214, "BUTTON", PUSH, 7, 155, 80, 14), None),
     ], [
         ("OK", 1, "BUTTON", DEFPUSH, 149, 155, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 203, 155, 50, 14),
     ]),
    ("Dialog", "DLG_D030_EnterUserDetails", 1921, 43101, "260 124",
     "The Enter User Details pop-up: the job owner name and password, the account id, the"
     " billing id and its password; OK (item 1) follows the id the job needs.", [
         _row(7, 5220, 5221, "EditBox", "EDT_D030_JobOwnerName_Popup", "JobOwnerName_Popup",
              EDIT),
         _row(25, 5222, 5223, "EditBox", "EDT_D030_JobOwnerNamePassword_Popup",
              "JobOwnerNamePassword_Popup", SECRET),
         _row(43, 5224, 5225, "EditBox", "EDT_D030_AccountID_Popup", "AccountID_Popup", SECRET),
         _row(61, 5226, 5227, "EditBox", "EDT_D030_BillingID_Popup", "BillingID_Popup", EDIT),
         _row(79, 5228, 5229, "EditBox", "EDT_D030_BillingIDPassword_Popup",
              "BillingIDPassword_Popup", SECRET),
         ("PushButton", "BTN_D030_OK", "OK", ("OK", 1, "BUTTON", DEFPUSH, 149, 103, 50, 14),
          None),
     ], [
         ("Cancel", 2, "BUTTON", PUSH, 203, 103, 50, 14),
     ]),
    ("Tab", "TAB_T001_Configuration", 1922, 43102, "252 120",
     "The configuration tab: the accounting information, the account mode and whether the"
     " pop-up shows the previous account settings of each side.", [
         _row(22, 5241, 5242, "ComboBox", "CMB_T001_AccountMode", "AccountMode", COMBO,
              "COMBOBOX"),
         ("CheckBox", "CHK_T001_DisplayPreviousAccountSettings_Admin",
          "DisplayPreviousAccountSettings_Admin", ("", 5243, "BUTTON", CHECK, 7, 44, 238, 10),
          None),
         ("CheckBox", "CHK_T001_DisplayPreviousAccountSettings_User",
          "DisplayPreviousAccountSettings_User", ("", 5244, "BUTTON", CHECK, 7, 60, 238, 10),
          None),
     ], [
         ("Accounting settings of the printer", 5240, "STATIC", STATIC, 7, 7, 238, 9),
     ]),
]

DIALOGS = []
for kind, name, dialog, title, size, comment, entries, extra in SCREENS:
    controls = []
    for _, _, _, control, label in entries:
        if label is not None:
            controls.append(label)
        controls.append(control)
    if kind == "Tab":
        DIALOGS.append((comment, f"DIALOG {dialog} 0 0 {size}\n" + PAGE, "", controls + extra))
    else:
        DIALOGS.append((comment, f"DIALOG {dialog} 0 0 {size}", dict(STRINGS)[title],
                        controls + extra))

LAYOUT_FILE = "tq7140_accounting.vnfi"


def layout():
    """The layout entries as description text."""
    out = []
    for kind, name, dialog, title, _, _, entries, _ in SCREENS:
        if out:
            out.append("")
        out += [f"*{kind}: {name}", "{", f'    *Resource: "RESDLL.Layout.{dialog}"',
                f'    *rcNameID: "RESDLL.Strings.{title}"']
        for entry_kind, entry_name, feature, control, label in entries:
            out += [f"    *{entry_kind}: {entry_name}", "    {"]
            if isinstance(feature, list):
                out += ["        " + line for line in feature]
            else:
                out.append(f"        *Feature: {feature}")
            out.append(f'        *Resource: "RESDLL.Layout.{control[1]}"')
            if label is not None:
                out.append(f'        *Title: "RESDLL.Layout.{label[1]}"')
            out.append("    }")
        out.append("}")
    return "\n".join(out) + "\n"


def files():
    """No pictures of its own."""
    return []
