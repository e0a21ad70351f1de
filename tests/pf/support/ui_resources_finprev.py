# tests/pf/support/ui_resources_finprev.py - the finishing preview's resources
# Part of what make_ui_resources.py writes into the sample's resource library: the texts
# joining the preview's tip items (26300-26302) and the header/footer title 20510, the
# preview bench dialog 1890 (the picture 4900, the output-bin description 4901 and its
# label 4902), its layout entries (tq7140_finprev.vnfi), and a small drawing for every
# picture id of the preview's layer tables plus the background pattern 24257. Each drawing
# shows what its layer stands for (a sheet, pages, a staple, punched holes, an icon), a
# frame, and the id's last three digits where it is large enough, with magenta where the
# layer is see-through, so that a composed picture tells which layer lies where.
import pathlib
import re
import struct

STRINGS = [
    (20510, "Header/Footer"),
    (26300, ": "),
    (26301, ", "),
    (26302, "On"),
    (42800, "Finishing Preview"),
    (42801, "Output Bin"),
    (42802, "Front Cover"),
    (42803, "Back Cover"),
    (42804, "Transparency Interleaves"),
    (42805, "Separators"),
    (42806, "Banner Sheet"),
    (42807, "Form Overlay"),
    (42808, "Off"),
    (42809, "On"),
    (42810, "Start Page"),
    (42811, "None"),
    (42812, "Pages per Sheet Orientation"),
    (42813, "Printed Interleaves"),
    (42814, "Print on Front Cover"),
]
ICONS = []

STATIC = "0x50000000"   # WS_CHILD | WS_VISIBLE | SS_LEFT
PICTURE = "0x50000100"  # WS_CHILD | WS_VISIBLE | SS_NOTIFY
DIALOGS = [
    ("The finishing preview bench: the picture (203 x 132 pixels at 96 dpi) and the"
     " output-bin description under its title.",
     "DIALOG 1890 0 0 152 122", "Finishing Preview", [
         ("", 4900, "STATIC", PICTURE, 5, 5, 140, 86),
         ("Output bin:", 4902, "STATIC", STATIC, 5, 96, 60, 9),
         ("", 4901, "STATIC", STATIC, 5, 107, 142, 9),
     ]),
]

LAYOUT_FILE = "tq7140_finprev.vnfi"


def layout():
    return "\n".join([
        "*Dialog: DLG_D918_FinishingPreview",
        "{",
        '    *Resource: "RESDLL.Layout.1890"',
        "    *Bitmap: BMP_T016_FinishingBitmap",
        "    {",
        "        *Feature: FinishingPreview",
        '        *Resource: "RESDLL.Layout.4900"',
        "    }",
        "    *StaticTextDescription: TXT_T016_OutputBin",
        "    {",
        "        *Feature: OutputBin",
        '        *Resource: "RESDLL.Layout.4901"',
        "    }",
        "}",
    ]) + "\n"


def files():
    return []


# --- The drawings ---------------------------------------------------------------------------

KEY = (255, 0, 255)
PALETTE = [KEY, (255, 255, 255), (0, 0, 0), (128, 128, 128), (200, 200, 200), (40, 40, 40),
           (60, 110, 200), (210, 50, 50), (40, 160, 60), (240, 190, 30), (250, 130, 30),
           (150, 80, 190), (170, 200, 235), (225, 225, 225), (90, 90, 90), (0, 150, 160)]
(CLEAR, WHITE, BLACK, GREY, LIGHT, DARK, BLUE, RED, GREEN, YELLOW, ORANGE, PURPLE, PALEBLUE,
 PALEGREY, MIDGREY, TEAL) = range(16)

# 3 x 5 digits, rows top to bottom.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111",
          "101101111001001", "111100111001111", "111100111101111", "111001001001001",
          "111101111101111", "111101111001111"]


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def number(self, text, x, y, c):
        for i, ch in enumerate(text):
            bits = DIGITS[int(ch)]
            for r in range(5):
                for col in range(3):
                    if bits[r * 3 + col] == "1":
                        self.put(x + i * 4 + col, y + r, c)

    def tag(self, pid, c=DARK):
        # The id's last three digits in the bottom-right corner, where there is room.
        if self.w >= 16 and self.h >= 9:
            self.number(str(pid)[-3:], self.w - 14, self.h - 7, c)

    def bmp(self):
        """A 24-bit bottom-up BMP file."""
        stride = (self.w * 3 + 3) // 4 * 4
        rows = bytearray()
        for y in range(self.h - 1, -1, -1):
            row = b"".join(bytes((PALETTE[c][2], PALETTE[c][1], PALETTE[c][0])) for c in self.px[y])
            rows += row + b"\0" * (stride - len(row))
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
        head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
        return head + info + bytes(rows)


def grid_of(n, w, h, aspect):
    """Columns and rows of n page cells in a w x h area, each cell nearest \p aspect."""
    pairs = [(c, n // c) for c in range(1, n + 1) if n % c == 0]
    return min(pairs, key=lambda p: abs((w / p[0]) / (h / p[1]) - aspect))


def pages(pid, portrait, n, upright=True):
    """n page cells on a portrait or landscape sheet; upright pages or turned ones."""
    w, h = (62, 86) if portrait else (86, 62)
    cv = Canvas(w, h)
    cols, rows = grid_of(n, w, h, 0.72 if upright else 1 / 0.72)
    cw, ch = w // cols, h // rows
    for r in range(rows):
        for c in range(cols):
            x0, y0 = c * cw, r * ch
            cv.frame(x0 + 1, y0 + 1, x0 + cw - 2, y0 + ch - 2, BLUE)
            for line in range(y0 + 4, y0 + ch - 4, 4):
                cv.rect(x0 + 3, line, x0 + cw - 4 - (line % 3) * 2, line, GREY)
    cv.tag(pid)
    return cv


def sheet(pid, w, h, fold=None):
    cv = Canvas(w, h, WHITE)
    cv.frame(0, 0, w - 1, h - 1, GREY)
    if fold == "v":
        for y in range(0, h, 4):
            cv.rect(w // 2, y, w // 2, y + 1, MIDGREY)
    if fold == "h":
        for x in range(0, w, 4):
            cv.rect(x, h // 2, x + 1, h // 2, MIDGREY)
    cv.tag(pid, LIGHT)
    return cv


def swatch(pid):
    cv = Canvas(24, 16)
    cv.frame(0, 0, 23, 15, DARK)
    for i, c in enumerate((RED, GREEN, BLUE)):
        cv.rect(1 + i * 7, 1, 7 + i * 7, 6, c)
    cv.rect(1, 7, 22, 14, WHITE)
    cv.number(str(pid)[-3:], 6, 8, DARK)
    return cv


def back_sheet(pid):
    # The back of a two-sided sheet peeking out: a pale sheet edge with "2".
    cv = Canvas(36, 14, PALEGREY)
    cv.frame(0, 0, 35, 13, MIDGREY)
    cv.number("2", 3, 4, PURPLE)
    cv.number(str(pid)[-3:], 20, 4, DARK)
    return cv


def bar(w, h, c):
    cv = Canvas(w, h, c)
    return cv


def staple(_pid):
    cv = Canvas(12, 12)
    cv.frame(0, 0, 11, 11, LIGHT)
    cv.rect(2, 4, 9, 5, BLACK)
    cv.rect(2, 7, 9, 8, BLACK)
    return cv


def punch(_pid, vertical, holes):
    length = holes * 10
    cv = Canvas(7, length) if vertical else Canvas(length, 7)
    for i in range(holes):
        cx = 3 if vertical else 5 + i * 10
        cy = 5 + i * 10 if vertical else 3
        for y in range(cy - 3, cy + 4):
            for x in range(cx - 3, cx + 4):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 8:
                    cv.put(x, y, BLACK)
    return cv


def arrow(pid):
    cv = Canvas(20, 10)
    cv.rect(1, 4, 14, 5, ORANGE)
    for i in range(4):
        cv.rect(14 + i, 1 + i, 14 + i, 8 - i, ORANGE)
    return cv


def icon(pid, colour, glyph):
    cv = Canvas(32, 32, PALEGREY)
    cv.frame(0, 0, 31, 31, MIDGREY)
    glyph(cv, colour)
    cv.number(str(pid)[-3:], 9, 24, DARK)
    return cv


def g_rotation(cv, c):
    cv.frame(8, 3, 19, 18, c)
    cv.rect(21, 6, 23, 15, c)
    cv.rect(20, 15, 24, 16, c)


def g_collate(cv, c):
    for i in range(3):
        cv.rect(4 + i * 5, 3 + i * 4, 14 + i * 5, 13 + i * 4, WHITE)
        cv.frame(4 + i * 5, 3 + i * 4, 14 + i * 5, 13 + i * 4, c)


def g_covers(cv, c):
    cv.rect(6, 3, 24, 20, c)
    cv.rect(9, 6, 21, 17, WHITE)


def g_watermark(cv, c):
    for i in range(16):
        cv.rect(6 + i, 18 - i, 7 + i, 19 - i, c)


def g_mixed(cv, c):
    cv.frame(4, 3, 17, 20, c)
    cv.frame(12, 8, 27, 20, c)


def g_fold(cv, c):
    for i in range(9):
        cv.rect(6 + i, 4 + i * 2, 7 + i, 5 + i * 2, c)
        cv.rect(24 - i, 4 + i * 2, 25 - i, 5 + i * 2, c)


def poster(pid, portrait, tiles, colour, strip=False):
    w, h = (84, 106) if portrait else (106, 84)
    cv = Canvas(w, h, PALEBLUE if colour else WHITE)
    cv.frame(0, 0, w - 1, h - 1, GREY)
    cols, rows = tiles
    for c in range(1, cols):
        for y in range(0, h, 3):
            cv.put(c * w // cols, y, RED)
    for r in range(1, rows):
        for x in range(0, w, 3):
            cv.put(x, r * h // rows, RED)
    cv.tag(pid)
    return cv


def crop_marks(pid, portrait):
    w, h = (82, 104) if portrait else (104, 82)
    cv = Canvas(w, h)
    for x, y, dx, dy in ((0, 0, 1, 1), (w - 1, 0, -1, 1), (0, h - 1, 1, -1), (w - 1, h - 1, -1, -1)):
        for i in range(8):
            cv.put(x + dx * i, y, BLACK)
            cv.put(x, y + dy * i, BLACK)
    return cv


def book(pid, spine):
    cv = Canvas(86, 62, WHITE)
    cv.frame(0, 0, 85, 61, GREY)
    if spine == "left":
        cv.rect(0, 0, 5, 61, TEAL)
    elif spine == "top":
        cv.rect(0, 0, 85, 5, TEAL)
    else:
        cv.rect(80, 0, 85, 61, TEAL)
    cv.tag(pid)
    return cv


def pattern():
    cv = Canvas(8, 8)
    for y in range(8):
        for x in range(8):
            cv.put(x, y, LIGHT if (x // 4 + y // 4) % 2 == 0 else PALEGREY)
    return cv


def listed_rows():
    """The listed tables of the preview's layer file: name to rows (first, last, id, x, y)."""
    source = (pathlib.Path(__file__).resolve().parents[3] / "pf" / "ui" / "src" / "layout"
              / "finishinglayers.cpp").read_text(encoding="utf-8")
    tables = {}
    for name, body in re.findall(r"constexpr Row (k\w+)\[\] = \{(.*?)\n\};", source, re.S):
        tables[name] = [tuple(int(v) for v in row)
                        for row in re.findall(r"\{(-?\d+), (-?\d+), (-?\d+), (-?\d+), (-?\d+)\}", body)]
    return tables


def drawings():
    """Every picture id of the tables with its drawing."""
    out = {}

    def add(pid, canvas):
        if pid != 0 and pid not in out:
            out[pid] = canvas
    add(23301, sheet(23301, 80, 104))
    add(23302, sheet(23302, 104, 80))
    for i in range(4):
        add(23303 + i, pages(23303 + i, i // 2 == 0, 1, i // 2 == 0))
    for i in range(16):
        add(23307 + i, pages(23307 + i, i // 8 != 0, 2, i // 8 == 0))
    for i in range(96):
        k, o = i // 32, (i % 32) // 16
        add(23323 + i, pages(23323 + i, (o == 1) if k == 1 else (o == 0), (4, 8, 16)[k], o == 0))
    for i in range(32):
        add(26181 + i, pages(26181 + i, i // 16 == 0, 9, i // 16 == 0))
    for i in range(8):
        add(23419 + i, pages(23419 + i, i // 4 != 0, 32, i // 4 == 0))
    for i in range(32):
        add(23471 + i, arrow(23471 + i))
    for pid in list(range(23503, 23511)) + list(range(23591, 23599)) + list(range(23511, 23591)) \
            + list(range(23599, 23679)) + list(range(26221, 26253)):
        add(pid, back_sheet(pid))
    for i in range(32):
        c, o, m = i // 16, (i // 8) % 2, (i // 2) % 4
        add(23990 + i, poster(23990 + i, o == 0, [(2, 1), (2, 2), (3, 3), (4, 4)][m] if o == 0
                              else [(2, 1), (2, 2), (3, 3), (4, 4)][m], c == 1))
    for i in range(4):
        o, four = i // 2, i % 2
        add(24022 + i, poster(24022 + i, o == 0, (1, 4 if four else 3), False, True))
    for i in range(8):
        add(24026 + i, crop_marks(24026 + i, i // 4 == 0))
    for i in range(8):
        add(24157 + i, icon(24157 + i, BLUE, g_rotation))
    for pid in (24165, 24166):
        add(pid, icon(pid, GREEN if pid == 24166 else MIDGREY, g_collate))
    for pid in range(24167, 24174):
        add(pid, icon(pid, PURPLE, g_watermark))
    for pid in list(range(24174, 24191)) + list(range(24191, 24245)):
        add(pid, icon(pid, ORANGE, g_covers))
    for pid in (24245, 24246):
        add(pid, icon(pid, TEAL, g_mixed))
    for pid in range(24247, 24256):
        add(pid, icon(pid, RED, g_fold))
    for pid, spine in ((28415, "left"), (28417, "top"), (28416, "right")):
        add(pid, book(pid, spine))
    rows = listed_rows()
    for name, table in rows.items():
        for first, last, pid0, x, y in table:
            for index in range(first, last + 1):
                pid = pid0 + (index - first) if pid0 else 0
                if name.startswith("kColour") or name == "kBookletColourPages":
                    add(pid, swatch(pid))
                elif name == "kDuplexEdge":
                    add(pid, bar(20, 4, MIDGREY) if index % 2 == 0 else bar(4, 20, MIDGREY))
                elif name in ("kStaple", "kSubsetStaple", "kBookletStaple"):
                    add(pid, staple(pid))
                elif name == "kPunch":
                    u, holes = index // 6, (2, 4, 3)[(index // 2) % 3]
                    add(pid, punch(pid, u in (0, 2), holes))
                elif name == "kSubsets":
                    add(pid, sheet(pid, 40, 56) if index < 2 else sheet(pid, 56, 40))
                elif name == "kBookletSheet":
                    f = (index // 2) % 2
                    add(pid, sheet(pid, 72, 100, "h") if f == 0 else sheet(pid, 100, 72, "v"))
                elif name == "kBookletPages":
                    add(pid, pages(pid, x >= 100, 1 if index < 8 else 2))
                elif name.startswith("kBookletOrder"):
                    add(pid, arrow(pid))
    add(24257, pattern())
    return out


def raw_bitmaps():
    return [(pid, f"finishing_{pid}.bmp", canvas.bmp()) for pid, canvas in sorted(drawings().items())]


RAW_BITMAPS = raw_bitmaps()
