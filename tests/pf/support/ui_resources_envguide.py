# tests/pf/support/ui_resources_envguide.py - the envelope and postcard guide's resources
# Part of what make_ui_resources.py writes into the sample's resource library: the guide
# "DLG_D091_Envowiz" (2040: three step pictures with their texts 31103, 31105, 31107, the
# page text 31109 in its frame, the object type with its picture, the paper size, type
# and tray, the guidance name 31163 with its picture, Back, Next, the finish button as OK
# and Cancel), its page texts 31114-31116, step texts 31117-31119, finish caption 31196,
# the display names of its settings (45100-45129), its pictures (45100-45102), and the
# colour tab "TAB_T011_Color" (2041: a monitor profile combo box and Defaults).
# Its layout entries and features are in tq7140_envguide.vnfi.

# UI strings: id, text.
STRINGS = [
    (31114, "Step 1: choose what you are printing on."),
    (31115, "Step 2: choose the paper size, paper type and tray."),
    (31116, "Step 3: load the paper as shown, then click Finish."),
    (31117, "1 Object"),
    (31118, "2 Paper"),
    (31119, "3 Loading"),
    (31196, "Finish"),
    (45100, "Envelope and Postcard Guide"),
    (45101, "Guide page"),
    (45102, "Object type"),
    (45103, "Envelope"),
    (45104, "Postcard"),
    (45105, "Other"),
    (45106, "Paper type"),
    (45107, "Hagaki"),
    (45108, "Hagaki (curled)"),
    (45109, "Paper source"),
    (45110, "Tray 1"),
    (45111, "Bypass tray"),
    (45112, "Loading"),
    (45113, "Envelope, flap open and to the left"),
    (45114, "Postcard, address side down"),
    (45115, "Sheet, print side down"),
    (45116, "< &Back"),
    (45117, "&Next >"),
    (45118, "Paper si&ze"),
    (45119, "Paper t&ype"),
    (45120, "Paper so&urce"),
    (45121, "Colour"),
    (45122, "Bypass feed orientation"),
    (45123, "Tray feed orientation"),
    (45124, "Portrait"),
    (45125, "Landscape"),
    (45126, "Plain"),
    (45127, "Recycled"),
    (45128, "Thick"),
    (45129, "Transparency"),
]
ICONS = []

KEY = (255, 0, 255)


def step_banner(x, y):
    # A light blue arrow pointing right: the step banner the step texts sit on.
    w, h = 140, 26
    tip = 18
    if x >= w - tip:
        half = (w - 1 - x) * (h / 2.0) / tip
        if abs(y - (h - 1) / 2.0) > half:
            return KEY
    edge = y in (0, h - 1) or x == 0 or (x >= w - tip and abs(
        abs(y - (h - 1) / 2.0) - (w - 1 - x) * (h / 2.0) / tip) < 1.2)
    return (40, 90, 160) if edge else (200, 222, 245)


def envelope(x, y):
    # A cream envelope seen from the back: the flap's two edges meet in the middle.
    w, h = 90, 56
    if x in (0, w - 1) or y in (0, h - 1):
        return (120, 100, 60)
    flap = y * (w / 2.0) / (h * 0.6)
    if abs(x - (w - 1) / 2.0) - ((w - 1) / 2.0 - flap) in (0,) or \
            abs(abs(x - (w - 1) / 2.0) - ((w - 1) / 2.0 - flap)) < 0.8:
        return (120, 100, 60)
    return (245, 235, 205)


def postcard(x, y):
    # A portrait postcard: a red stamp frame at its top right and address lines.
    w, h = 56, 80
    if x in (0, w - 1) or y in (0, h - 1):
        return (90, 90, 90)
    if 38 <= x <= 50 and 5 <= y <= 19 and (x in (38, 50) or y in (5, 19)):
        return (200, 40, 40)
    if 8 <= x <= 48 and y in (40, 52, 64):
        return (110, 110, 110)
    return (255, 255, 255)


BITMAPS = [
    (45100, "envowiz_step.bmp", 140, 26, step_banner),
    (45101, "envowiz_envelope.bmp", 90, 56, envelope),
    (45102, "envowiz_postcard.bmp", 56, 80, postcard),
]

STATIC = "0x50000000"       # WS_CHILD | WS_VISIBLE | SS_LEFT
CENTRE = "0x50000001"       # ... | SS_CENTER
FRAME = "0x50800000"        # WS_CHILD | WS_VISIBLE | WS_BORDER
PICTURE = "0x50000100"      # WS_CHILD | WS_VISIBLE | SS_NOTIFY
RADIO1 = "0x50030009"       # WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON
RADIO = "0x50000009"        # WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON
COMBO = "0x50210003"        # WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
GROUPBOX = "0x50000007"     # WS_CHILD | WS_VISIBLE | BS_GROUPBOX
PUSH = "0x50010000"         # WS_CHILD | WS_VISIBLE | WS_TABSTOP
DEFPUSH = "0x50010001"      # ... | BS_DEFPUSHBUTTON

DIALOGS = [
    ("The envelope and postcard guide: the step pictures with their texts, the page text,"
     " then per page the object type, the paper, or the loading guidance; Back, Next,"
     " Finish (OK) and Cancel.",
     "DIALOG 2040 0 0 300 188", "Envelope and Postcard Guide", [
         ("", 31103, "STATIC", CENTRE, 9, 7, 80, 16),
         ("", 31105, "STATIC", CENTRE, 106, 7, 80, 16),
         ("", 31107, "STATIC", CENTRE, 203, 7, 80, 16),
         ("", 6950, "STATIC", PICTURE, 7, 7, 93, 16),
         ("", 6951, "STATIC", PICTURE, 104, 7, 93, 16),
         ("", 6952, "STATIC", PICTURE, 201, 7, 93, 16),
         ("", 31109, "STATIC", CENTRE, 12, 30, 276, 20),
         ("", 6953, "STATIC", FRAME, 7, 28, 286, 24),
         ("", 6954, "BUTTON", GROUPBOX, 7, 60, 130, 58),
         ("", 6955, "BUTTON", RADIO1, 14, 72, 110, 10),
         ("", 6956, "BUTTON", RADIO, 14, 86, 110, 10),
         ("", 6957, "BUTTON", RADIO, 14, 100, 110, 10),
         ("", 6958, "STATIC", PICTURE, 160, 64, 90, 56),
         ("", 6959, "STATIC", STATIC, 7, 62, 90, 9),
         ("", 6960, "COMBOBOX", COMBO, 100, 60, 120, 80),
         ("", 6961, "STATIC", STATIC, 7, 80, 90, 9),
         ("", 6962, "COMBOBOX", COMBO, 100, 78, 120, 80),
         ("", 6963, "STATIC", STATIC, 7, 98, 90, 9),
         ("", 6964, "COMBOBOX", COMBO, 100, 96, 120, 80),
         ("", 31163, "STATIC", CENTRE, 12, 62, 276, 10),
         ("", 6965, "STATIC", FRAME, 7, 60, 286, 14),
         ("", 6966, "STATIC", PICTURE, 120, 82, 90, 56),
         ("", 6967, "BUTTON", PUSH, 90, 166, 50, 14),
         ("", 6968, "BUTTON", PUSH, 142, 166, 50, 14),
         ("", 1, "BUTTON", DEFPUSH, 194, 166, 50, 14),
         ("Cancel", 2, "BUTTON", PUSH, 246, 166, 47, 14),
     ]),
    ("The colour tab: the monitor profile and Defaults.",
     "DIALOG 2041 0 0 200 60", "Colour", [
         ("", 6970, "STATIC", STATIC, 7, 9, 70, 9),
         ("", 6971, "COMBOBOX", COMBO, 80, 7, 110, 80),
         ("", 6972, "BUTTON", PUSH, 140, 39, 50, 14),
     ]),
]

LAYOUT_FILE = "tq7140_envguide.vnfi"


def layout():
    """The layout entries of the guide and the colour tab."""
    def step(n, picture, text):
        return f"""    *Bitmap: BMP_D091_EnvowizStatus_Step{n}
    {{
        *Feature: EnvowizStep
        *Resource: "RESDLL.Layout.{picture}"
    }}
    *StaticText: TXT_D091_EnvowizStatus_Step{n}
    {{
        *Feature: EnvowizStep
        *Resource: "RESDLL.Layout.{text}"
    }}
"""
    return ("""*Dialog: DLG_D091_Envowiz
{
    *Resource: "RESDLL.Layout.2040"
    *rcNameID: "RESDLL.Strings.45100"
""" + step(1, 6950, 31103) + step(2, 6951, 31105) + step(3, 6952, 31107) + """\
    *StaticText: TXT_D091_EnvowizStatus_Info
    {
        *Feature: EnvowizStatus
        *Resource: "RESDLL.Layout.31109"
    }
    *StaticText: TXT_D091_EnvowizStatus_InfoFrame
    {
        *Feature: EnvowizStatus
        *Resource: "RESDLL.Layout.6953"
    }
    *RadioButtons: RBN_D091_EnvowizObjectType
    {
        *Feature: EnvowizObjectType
        *Title: "RESDLL.Layout.6954"
        *RadioButton: RBN_D091_EnvowizObjectEnvelope
        {
            *Resource: "RESDLL.Layout.6955"
        }
        *RadioButton: RBN_D091_EnvowizObjectPostcard
        {
            *Resource: "RESDLL.Layout.6956"
        }
        *RadioButton: RBN_D091_EnvowizObjectOther
        {
            *Resource: "RESDLL.Layout.6957"
        }
    }
    *Bitmap: BMP_D091_EnvowizObjectTypeBitmap
    {
        *Feature: EnvowizObjectType
        *Resource: "RESDLL.Layout.6958"
    }
    *ComboBox: CMB_D091_EnvowizPaperSize
    {
        *Feature: EnvowizPaperSize
        *Resource: "RESDLL.Layout.6960"
        *Title: "RESDLL.Layout.6959"
    }
    *ComboBox: CMB_D091_EnvowizPaperType
    {
        *Feature: EnvowizPaperType
        *Resource: "RESDLL.Layout.6962"
        *Title: "RESDLL.Layout.6961"
    }
    *ComboBox: CMB_D091_EnvowizSourceTray
    {
        *Feature: EnvowizSourceTray
        *Resource: "RESDLL.Layout.6964"
        *Title: "RESDLL.Layout.6963"
    }
    *StaticText: TXT_D091_EnvowizGuidance_Info
    {
        *Feature: EnvowizGuidance
        *Resource: "RESDLL.Layout.31163"
    }
    *StaticText: TXT_D091_EnvowizGuidance_InfoFrame
    {
        *Feature: EnvowizGuidance
        *Resource: "RESDLL.Layout.6965"
    }
    *Bitmap: BMP_D091_EnvowizGuidanceBitmap
    {
        *Feature: EnvowizGuidance
        *Resource: "RESDLL.Layout.6966"
    }
    *PushButton: BTN_D091_BACK
    {
        *Feature: EnvowizBack
        *Resource: "RESDLL.Layout.6967"
    }
    *PushButton: BTN_D091_NEXT
    {
        *Feature: EnvowizNext
        *Resource: "RESDLL.Layout.6968"
    }
    *PushButton: BTN_D091_FINISH
    {
        *Feature: OK
        *Resource: "RESDLL.Layout.1"
    }
}

*Tab: TAB_T011_Color
{
    *Resource: "RESDLL.Layout.2041"
    *rcNameID: "RESDLL.Strings.45121"
    *ComboBox: CMB_T011_ProfileMonitor
    {
        *Feature: ProfileMonitor
        *Resource: "RESDLL.Layout.6971"
        *Title: "RESDLL.Layout.6970"
    }
    *PushButton: BTN_T011_Defaults
    {
        *Feature: Defaults
        *Resource: "RESDLL.Layout.6972"
    }
}
""")


def files():
    """No files beside the library."""
    return []
