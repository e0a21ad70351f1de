# tests/pf/support/ui_resources_screens.py - the screens of the UI tests
# Part of what make_ui_resources.py writes: the titles and templates of a plain dialog
# (1420), a plain tab (1430), the fax tab (1440) and the two pages of a modal sheet (1450,
# 1451) into the sample's resource library, and their layout entries into
# tq7140_screens.vnfi (between two marker lines; the settings the screens keep stay
# written by hand above them). One table gives both, so a control's dialog-item number in
# the layout is the one its template holds.

# UI strings: id, text.
STRINGS = [
    # The screens' titles: the plain dialog, the plain tab, the fax tab, the modal sheet
    # and its two pages.
    (40080, "Screen Settings"),
    (40081, "Plain"),
    (40082, "Fax"),
    (40083, "Finishing Details"),
    (40084, "Sides"),
    (40085, "Folding"),
]
ICONS = []

STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
PUSH = "0x50010000"     # WS_CHILD | WS_VISIBLE | WS_TABSTOP
EDIT = "0x50810080"     # WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
DEFPUSH = "0x50010001"  # ... | BS_DEFPUSHBUTTON
MODAL = "STYLE 0x80C80080"  # WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
PAGE = "STYLE 0x40000000|0x00000040|0x00000004"  # WS_CHILD | DS_SETFONT | DS_3DLOOK


def bound(kind, name, feature, text, cid, cls, style, x, y, cx, cy):
    """A template control with its layout entry: kind, name, the feature it shows."""
    return {"entry": (kind, name, feature), "control": (text, cid, cls, style, x, y, cx, cy)}


def plain(text, cid, cls, style, x, y, cx, cy):
    """A template control without a layout entry (OK, Cancel)."""
    return {"entry": None, "control": (text, cid, cls, style, x, y, cx, cy)}


# The layout entries in file order. A screen: its kind and name, a note above it in the
# description, "Resource" (a dialog of the Layout library), "rcNameID", "HelpTopic", and
# the template it owns: (comment, size and style, caption, controls); without a template
# the screen uses one that another owns, or none.
SCREENS = [
    {"kind": "Dialog", "name": "DLG_D901_Screen", "resource": 1420, "title": 40080,
     "help": "screen.htm",
     "template": ("The plain dialog: two static texts, OK and Cancel.",
                  "0 0 200 60\n" + MODAL, "Screen", [
                      bound("StaticText", "TXT_D901_Duplex", "Duplex",
                            "", 1421, "STATIC", STATIC, 7, 7, 186, 9),
                      bound("StaticText", "TXT_D901_PrintAsGray", "PrintAsGray",
                            "", 1422, "STATIC", STATIC, 7, 20, 186, 9),
                      plain("OK", 1, "BUTTON", DEFPUSH, 89, 40, 50, 14),
                      plain("Cancel", 2, "BUTTON", PUSH, 143, 40, 50, 14),
                  ])},
    {"kind": "Dialog", "name": "DLG_D903_NoResource", "title": 40080,
     "note": 'A template without "Resource": it shows no dialog.'},
    {"kind": "Tab", "name": "TAB_T900_Plain", "resource": 1430, "title": 40081,
     "template": ("The plain tab: two static texts.", "0 0 252 120\n" + PAGE, "", [
         bound("StaticText", "TXT_T900_Duplex", "Duplex",
               "", 1431, "STATIC", STATIC, 7, 7, 238, 9),
         bound("StaticText", "TXT_T900_Collate", "Collate",
               "", 1432, "STATIC", STATIC, 7, 20, 238, 9),
     ])},
    {"kind": "Tab", "name": "TAB_T012_Fax", "resource": 1440, "title": 40082,
     "template": ("The fax tab: a static text, the sender name and the phone-book button.",
                  "0 0 252 120\n" + PAGE, "", [
         bound("StaticText", "TXT_T012_PrintAsGray", "PrintAsGray",
               "", 1441, "STATIC", STATIC, 7, 7, 238, 9),
         plain("Sender &name:", 7390, "STATIC", STATIC, 7, 26, 80, 9),
         bound("EditBox", "EDT_T012_SenderName", "SenderName",
               "", 7391, "EDIT", EDIT, 90, 24, 155, 13),
         bound("PushButton", "BTN_T012_FaxExeTool", "FaxExeTool",
               "", 7392, "BUTTON", PUSH, 165, 44, 80, 14),
     ])},
    {"kind": "PropSheet", "name": "PS_D902_Sheet", "resource": 1450, "title": 40083,
     "note": "The pages of the sheet are listed in the DOCPROP hierarchy (tq7140.vnf)."},
    {"kind": "PropPage", "name": "PP_D902_First", "resource": 1450, "title": 40084,
     "template": ("The modal sheet's first page: one static text.", "0 0 220 80\n" + PAGE, "", [
         bound("StaticText", "TXT_D902_Duplex", "Duplex",
               "", 1452, "STATIC", STATIC, 7, 7, 206, 9),
     ])},
    {"kind": "PropPage", "name": "PP_D902_Second", "resource": 1451, "title": 40085,
     "template": ("The modal sheet's second page: one static text.", "0 0 220 80\n" + PAGE, "", [
         bound("StaticText", "TXT_D902_FoldPosition", "FoldPosition",
               "", 1454, "STATIC", STATIC, 7, 7, 206, 9),
     ])},
    {"kind": "PropSheet", "name": "PS_D904_Empty", "resource": 1450, "title": 40083,
     "note": "A modal sheet without pages in the hierarchy."},
]

# The description file the layout entries go to, beside the library.
LAYOUT_FILE = "tq7140_screens.vnfi"

DIALOGS = [
    (comment, f"DIALOG {screen['resource']} {size}", caption,
     [item["control"] for item in items])
    for screen in SCREENS if "template" in screen
    for comment, size, caption, items in [screen["template"]]
]


def layout():
    """The layout entries as description text."""
    out = []
    for screen in SCREENS:
        if out:
            out.append("")
        if "note" in screen:
            out.append("*% " + screen["note"])
        out += [f"*{screen['kind']}: {screen['name']}", "{"]
        if "resource" in screen:
            out.append(f'    *Resource: "RESDLL.Layout.{screen["resource"]}"')
        out.append(f'    *rcNameID: "RESDLL.Strings.{screen["title"]}"')
        if "help" in screen:
            out.append(f'    *HelpTopic: "{screen["help"]}"')
        for item in screen.get("template", (None, None, None, []))[3]:
            if item["entry"] is None:
                continue
            kind, name, feature = item["entry"]
            out += [f"    *{kind}: {name}", "    {", f"        *Feature: {feature}",
                    f'        *Resource: "RESDLL.Layout.{item["control"][1]}"', "    }"]
        out.append("}")
    return "\n".join(out) + "\n"


def files():
    """No files beside the library."""
    return []
