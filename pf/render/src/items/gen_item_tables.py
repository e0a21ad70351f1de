#!/usr/bin/env python3
# pf/render/src/items/gen_item_tables.py - writes the built-in device data of the item store
#
# The schema of every device item (id, stored type, reported type, offset of its default,
# maximum length) and the five default blocks of the two models: the colour model
# "QV Ravelline Color 1" (blocks A, C, D) and the black-and-white model "QV Ravelline 3"
# (blocks B, C, E). Kind 0 is a whole DEVMODE of the model (220 public bytes, 1384 private
# bytes) followed by spare bytes, kind 1 is shared by both models, kind 2 is per model.
# Every item not placed at a fixed offset below takes the first free, aligned place of its
# block, in id order. Run from the repository root:
#     pf/render/src/items/gen_item_tables.py
# It rewrites pf/render/src/items/item_tables.cpp; the output is checked in.
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "item_tables.cpp")

FLAG, I16, U16, I32, U32, TEXT, U8, BIN, L32 = 1, 2, 3, 4, 5, 6, 8, 9, 10
WIDTH = {FLAG: 4, I16: 2, U16: 2, I32: 4, U32: 4, TEXT: 0, U8: 1, BIN: 0, L32: 4}
PACK = {FLAG: "<I", I16: "<h", U16: "<H", I32: "<i", U32: "<I", U8: "<B", L32: "<i"}

COLOR, BW = 0, 1
BLOCK_SIZE = {0: (1616, 1640), 1: (4280, 4280), 2: (6160, 6160)}
FLAG_RANGES = [(1281, 1376), (2305, 2560), (4097, 4160), (4609, 4640)]

# Ranges of the range table, in search order: (kind, first, last).
ROWS = [
    (0, 257, 303), (0, 304, 351), (0, 352, 399), (0, 400, 447), (0, 448, 485),
    (0, 1281, 1376), (1, 1793, 1887), (1, 2305, 2560), (2, 4097, 4371), (2, 4609, 4640),
    (2, 5121, 5212), (2, 5633, 8220), (0, 1, 25),
]

# The ids of each kind, as ranges.
IDS = {
    0: [(1, 25), (257, 288), (291, 336), (338, 346), (348, 377), (379, 414), (435, 483),
        (1281, 1376)],
    1: [(1793, 1880), (2305, 2560)],
    2: [(4097, 4160), (4353, 4371), (4609, 4640), (5121, 5121), (5123, 5123), (5126, 5127),
        (5129, 5132), (5134, 5138), (5141, 5150), (5152, 5153), (5155, 5157), (5159, 5209),
        (5633, 5654), (5889, 5948), (6145, 6324), (6401, 6420), (8201, 8215)],
}


def ids_of(kind):
    for first, last in IDS[kind]:
        yield from range(first, last + 1)


def is_flag(i):
    return any(a <= i <= b for a, b in FLAG_RANGES)


# --- Item specifications --------------------------------------------------------------
# item id -> dict(type, reported, offset, length, value) where value is one value for both
# models or a (colour, black-and-white) pair. Unlisted ids get the type of their range
# (RANGE_TYPES) and the value 0.
SPEC = {}


def item(i, t, offset=None, value=0, reported=0, length=0):
    SPEC[i] = dict(type=t, offset=offset, value=value, reported=reported, length=length)


def items(first, last, t, **kw):
    for i in range(first, last + 1):
        item(i, t, **kw)


# Kind 0, the public DEVMODE (offsets of DEVMODEW).
item(1, TEXT, 0, ("QV Ravelline Color 1", "QV Ravelline 3"), length=64)
item(2, U16, 64, 0x0401)
item(3, U16, 66, 0x5230)
item(4, U16, 68, 220)
item(5, U16, 70, 1384)
item(6, U32, 72, 0x0781FF13)
item(7, I16, 76, 1)       # dmOrientation
item(8, I16, 78, 9)       # dmPaperSize: A4
item(9, I16, 80, 2970)    # dmPaperLength
item(10, I16, 82, 2100)   # dmPaperWidth
item(11, I16, 84, 100)    # dmScale
item(12, I16, 86, 1)      # dmCopies
item(13, I16, 88, 15)     # dmDefaultSource
item(14, U32, 90)         # dmPrintQuality read with dmColor
item(15, I16, 92, (2, 1))  # dmColor
item(16, I16, 94, 1)      # dmDuplex
item(17, I16, 98, 3)      # dmTTOption
item(18, I16, 100, 1)     # dmCollate
item(19, TEXT, 102, "A4", length=64)
item(20, I16, 90, (300, 600))  # dmPrintQuality
item(21, I16, 96, (300, 600))  # dmYResolution
item(22, U32, 188, 1)     # dmICMMethod
item(23, U32, 192, 1)     # dmICMIntent
item(24, U32, 196, 1)     # dmMediaType
item(25, U32, 200, 0)     # dmDitherType

# Kind 0, the private part.
item(257, U16, 220, 0x5230)
item(258, U16, 222, 8644)
item(259, TEXT, 224, ("QV Ravelline Color 1", "QV Ravelline 3"), length=64)
item(260, U32, 288, 0x00000011)
item(261, U32, 292, (0x20086940, 0x20080940))
item(262, U16, 296)
item(264, U16, 300)
item(270, U8, 316, (0, 1), reported=U16)
item(271, U16, 318, (264, 1))
item(273, U32, 324)
items(274, 286, I16)
item(287, U8, 373, reported=U16)
item(288, U8, 374, reported=U16)
item(291, U8, 375, reported=U16)
item(292, U8, 376, 2)
item(293, U8, 377, reported=U16)
item(294, U8, 378, reported=U16)
item(295, U8, 379, 1, reported=U16)
item(296, U8, 380)
item(297, U8, 381)
item(298, TEXT, 382, length=128)
item(301, U32, 580)
item(304, BIN, 588, length=92)
item(309, U32, 596, 1)
item(310, U32, 600, 2)
item(311, U16, None, 5)   # only meaningful while 309 and 310 agree
item(321, U8, 681, reported=U16)
item(325, U16, 686)
item(326, U16, 688)
item(328, U16, 692)
item(334, U16, 748)
item(336, U16, 750)
item(338, TEXT, 752, length=18)
item(342, U8, 791, reported=U16)
item(343, U8, 792, reported=U16)
item(344, U16, 794)
item(345, U8, 796, (0, 1))
item(346, U8, 797, 11)
item(350, U16, None, (200, 300))
item(357, BIN, 816, length=92)
item(359, L32, 816)
items(360, 366, U8)
item(385, U16, 1458, 10)
items(392, 403, FLAG)     # plain 32-bit values (no flag range)
item(435, TEXT, 1462, length=10)
item(445, U8, 1490)
item(451, U8, 1500)
item(452, U8, 1501)
item(454, U8)
item(455, U8, None, (3, 0))
item(462, U32, 1516)
item(467, U8)
items(468, 483, U8, reported=U16)

# Kind 1.
items(1793, 1803, TEXT, length=64)
item(1804, U16)
item(1805, TEXT, length=10)
item(1806, TEXT, length=58)
items(1807, 1809, U16)
items(1810, 1819, TEXT, length=64)
item(1820, TEXT, length=82)
item(1821, TEXT, length=418)
item(1822, TEXT, length=62)
item(1823, TEXT, length=62)
items(1824, 1828, U8)
item(1829, TEXT, value="C:\\Obrenta\\form", length=256)
item(1832, TEXT, length=64)
item(1833, TEXT, length=64)
items(1834, 1841, U8, reported=U16)
item(1856, U16, None, 1000)
item(1858, TEXT, length=58)
items(1869, 1875, U32)    # flag words of 2305-2528
item(1879, U32)           # flag word of 2529-2560
item(1880, I32)

# Kind 2.
items(4353, 4354, U8)
item(4355, U8)
item(4356, U8)
item(4357, U8)
items(4358, 4360, I16)
items(4361, 4363, I32)
items(4364, 4371, U8, reported=U16)
item(5121, TEXT, value=("", "UnknownUser"), length=64)
item(5123, I16)
item(5126, U16)
item(5127, U8)
items(5129, 5132, U8)
items(5134, 5136, U8)
item(5138, U8)
item(5152, U8)
item(5137, U16, None, (1, 3))
item(5141, TEXT, length=12)
item(5142, U16)
item(5143, TEXT, length=12)
item(5144, U16)
item(5145, U16)
item(5150, TEXT, value=("", "UnknownUser"), length=64)
item(5153, U8)
items(5159, 5161, TEXT, length=34)
items(5162, 5174, U8)
item(5175, TEXT, length=34)
item(5181, TEXT, length=58)
item(5182, TEXT, length=34)
item(5185, TEXT, length=34)
item(5186, U8, None, (1, 0))
item(5199, FLAG)          # a plain 32-bit value
items(5633, 5646, U32)
items(5647, 5654, L32)
items(5889, 5934, TEXT, length=32)
items(5935, 5942, U8)
items(5943, 5948, U8, reported=U16)
items(6145, 6164, U8)
items(6401, 6420, TEXT, length=32)
item(8201, U8)
items(8202, 8204, L32)
item(8205, U32, None, (0x01020008, 0x01010904))
item(8206, FLAG)
item(8207, FLAG)
item(8209, TEXT, length=44)
item(8213, TEXT, length=84)

# Flag items that callers are given another type.
items(2305, 2311, FLAG, reported=U8)
items(2312, 2313, FLAG, reported=U16)
item(2314, FLAG, reported=U32)

# Words the kind-2 flag items are bits of (not items themselves).
KIND2_FLAG_WORDS = {4097: 0, 4129: (0x7FF, 0x7FE), 4609: 0}


def flag_word_item(i):
    """The item whose word holds flag item i in kind 0 and kind 1; None in kind 2."""
    for first, word in ((1281, 260), (1313, 261), (1345, 462)):
        if first <= i < first + 32:
            return word
    if 2305 <= i <= 2528:
        return 1869 + (i - 2305) // 32
    if 2529 <= i <= 2560:
        return 1879
    return None


def kind_of(i):
    for kind in IDS:
        if i in set(ids_of(kind)):
            return kind
    raise ValueError(i)


def spec_of(i):
    if i in SPEC:
        return SPEC[i]
    return dict(type=FLAG if is_flag(i) else U16, offset=None, value=0, reported=0, length=0)


def model_value(v, model):
    return v[model] if isinstance(v, tuple) else v


def build():
    descriptors = {}   # id -> (stored, reported, offset, length)
    blocks = {}        # (kind, model) -> bytearray
    for kind in (0, 1, 2):
        size = BLOCK_SIZE[kind][0]
        used = bytearray(size)
        if kind == 0:
            used[0:220] = b"\1" * 220  # the public part holds only items 1-25
        place = {}

        def claim(offset, width, what):
            if offset + width > size:
                sys.exit("%s does not fit its block" % what)
            for b in range(offset, offset + width):
                used[b] = 1

        def first_free(width, align):
            for at in range(0, size - width + 1, align):
                if not any(used[at:at + width]):
                    return at
            sys.exit("kind %d block is full" % kind)

        all_ids = list(ids_of(kind))
        # Fixed offsets first (public fields, flag words and binary items may overlap).
        for i in all_ids:
            s = spec_of(i)
            if s["offset"] is not None:
                place[i] = s["offset"]
                if i > 25 and s["type"] != BIN:
                    claim(s["offset"], WIDTH[s["type"]] or s["length"], "item %d" % i)
        words = {}
        if kind == 2:
            for first in sorted(KIND2_FLAG_WORDS):
                words[first] = first_free(4, 4)
                claim(words[first], 4, "flag word %d" % first)
        for i in all_ids:
            s = spec_of(i)
            if i in place or is_flag(i):
                continue
            width = WIDTH[s["type"]] or s["length"]
            align = 2 if s["type"] == TEXT else min(width, 4)
            place[i] = first_free(width, align)
            claim(place[i], width, "item %d" % i)
        for i in all_ids:
            if is_flag(i):
                word = flag_word_item(i)
                if word is not None:
                    place[i] = place[word]
                else:
                    first = 4097 if i <= 4128 else 4129 if i <= 4160 else 4609
                    place[i] = words[first]
        for i in all_ids:
            s = spec_of(i)
            descriptors[i] = (s["type"], s["reported"], place[i], s["length"])
        for model in (COLOR, BW):
            if kind == 1 and model == BW:
                continue
            block = bytearray(BLOCK_SIZE[kind][model])
            for i in all_ids:
                s = spec_of(i)
                v = model_value(s["value"], model)
                if is_flag(i) or s["type"] == BIN:
                    continue
                at = place[i]
                if s["type"] == TEXT:
                    data = (v or "").encode("utf-16-le")
                    if len(data) + 2 > s["length"]:
                        sys.exit("text of item %d is too long" % i)
                    block[at:at + len(data)] = data
                elif v:
                    block[at:at + WIDTH[s["type"]]] = struct.pack(PACK[s["type"]], v)
            if kind == 2:
                for first, value in KIND2_FLAG_WORDS.items():
                    block[words[first]:words[first] + 4] = struct.pack("<I",
                                                                        model_value(value, model))
            blocks[(kind, model)] = block
    return descriptors, blocks


def census(descriptors):
    by_type = {}
    for stored, reported, _, _ in descriptors.values():
        by_type[stored] = by_type.get(stored, 0) + 1
    return by_type


def c_bytes(name, data):
    lines = ["alignas(4) const BYTE %s[%d] = {" % (name, len(data))]
    for at in range(0, len(data), 16):
        lines.append("    " + ", ".join("0x%02x" % b for b in data[at:at + 16]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    descriptors, blocks = build()
    counts = census(descriptors)
    out = [
        "// pf/render/src/items/item_tables.cpp - the built-in device data of the item store",
        "// Written by gen_item_tables.py beside it; change the script, not this file.",
        "// Census by stored type: " + ", ".join("%d: %d" % (t, counts[t]) for t in sorted(counts))
        + "; %d descriptors." % len(descriptors),
        "",
        '#include "item_tables.h"',
        "",
        "namespace Qvpf {",
        "",
    ]
    for n, (kind, first, last) in enumerate(ROWS, 1):
        row = [i for i in sorted(descriptors) if first <= i <= last and kind_of(i) == kind]
        out.append("const ItemDescriptor kItemRow%d[%d] = {" % (n, len(row) + 1))
        for i in row:
            stored, reported, offset, length = descriptors[i]
            out.append("    {%d, %d, %d, %d, %d}," % (i, stored, reported, offset, length))
        out.append("    {0, 0, 0, 0, 0},")
        out.append("};")
        out.append("")
    out.append("const ItemRange kItemRanges[%d] = {" % (len(ROWS) + 1))
    for n, (kind, first, last) in enumerate(ROWS, 1):
        out.append("    {%d, %d, %d, kItemRow%d}," % (kind, first, last, n))
    out.append("    {0, 0, 0, nullptr},")
    out.append("};")
    out.append("")
    names = {(0, COLOR): "kItemBlockA", (0, BW): "kItemBlockB", (1, COLOR): "kItemBlockC",
             (2, COLOR): "kItemBlockD", (2, BW): "kItemBlockE"}
    for key in ((0, COLOR), (0, BW), (1, COLOR), (2, COLOR), (2, BW)):
        out.append(c_bytes(names[key], blocks[key]))
        out.append("")
    out.append("}  // namespace Qvpf")
    with open(OUT, "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    reported = {}
    for stored, rep, _, _ in descriptors.values():
        if rep:
            reported[(stored, rep)] = reported.get((stored, rep), 0) + 1
    print("census", dict(sorted(counts.items())), "total", len(descriptors), "reported", reported)


if __name__ == "__main__":
    main()
