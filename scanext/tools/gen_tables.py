#!/usr/bin/env python3
# scanext/tools/gen_tables.py - writes the per-model tone and colour tables
#
# The scanner's correction data: for each model two 17x17x17 colour tables (into and out
# of the working space: inverted lightness and two chroma channels), a gray input table (a
# tone curve on the diagonal), and the 256-byte brightness and contrast curves of the
# colour channels and of gray; the gray output table, an identity, is shared. Run from the repository root:
#     scanext/tools/gen_tables.py
# It rewrites scanext/src/tables/<model>_tables.cpp and common_tables.cpp; the output is
# checked in.
import math
import os

NODES = 17
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "tables")


def node_value(k):
    # Node k stands for 16k; the last node stands for the top of the sample range.
    return min(16 * k, 255)


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def round_half_up(v):
    return int(math.floor(v + 0.5))


# ---- 3D tables --------------------------------------------------------------------------
# Node (a, b, c) is entry (a * 17 + b) * 17 + c; the first coordinate is the third byte of
# a pixel, so a colour node stands for (B, G, R) of a pixel stored R, G, B.

LUMA = (0.299, 0.587, 0.114)  # weights of R, G, B


def color_input_table(gain1, gain2):
    table = []
    for a in range(NODES):
        for b in range(NODES):
            for c in range(NODES):
                B, G, R = node_value(a), node_value(b), node_value(c)
                y = LUMA[0] * R + LUMA[1] * G + LUMA[2] * B
                table.append((clamp(255 - y, 0, 255),
                              clamp(128 + gain1 * (B - y), 0, 255),
                              clamp(96 + gain2 * (R - y), 0, 255)))
    return table


def color_output_table(gain1, gain2):
    # The inverse of the input table: node (a, b, c) stands for (chroma 2, chroma 1,
    # inverted lightness); the results are R, G, B in pixel byte order.
    table = []
    for a in range(NODES):
        for b in range(NODES):
            for c in range(NODES):
                c2, c1, inv = node_value(a), node_value(b), node_value(c)
                y = 255 - inv
                R = y + (c2 - 96) / gain2
                B = y + (c1 - 128) / gain1
                G = (y - LUMA[0] * R - LUMA[2] * B) / LUMA[1]
                table.append((clamp(R, 0, 255), clamp(G, 0, 255), clamp(B, 0, 255)))
    return table


def gray_input_table(diagonal):
    # The tone curve sits on the diagonal; elsewhere the curve at the mean node position.
    def curve(t):
        k = min(int(t), NODES - 2)
        f = t - k
        return diagonal[k] + (diagonal[k + 1] - diagonal[k]) * f

    table = []
    for a in range(NODES):
        for b in range(NODES):
            for c in range(NODES):
                v = diagonal[a] if a == b == c else curve((a + b + c) / 3)
                table.append((v, v, v))
    return table


def gray_output_table():
    table = []
    for a in range(NODES):
        for b in range(NODES):
            for c in range(NODES):
                table.append((node_value(c), node_value(b), node_value(a)))
    return table


def gamma_diagonal(gamma):
    return [255 * (node_value(k) / 255) ** gamma for k in range(NODES)]


# ---- Curves -----------------------------------------------------------------------------

def shift_curve(delta):
    return [clamp(i + delta, 0, 255) for i in range(256)]


def identity_curve():
    return list(range(256))


def contrast_curve(pivot, slope):
    # A line through the fixed point, steeper for positive levels, flatter for negative.
    return [clamp(round_half_up(pivot + (i - pivot) * slope), 0, 255) for i in range(256)]


def pchip_curve(xs, ys):
    # Monotone cubic through the knots (Fritsch-Carlson); exact at the knots.
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    m[0], m[-1] = d[0], d[-1]
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            w1, w2 = 2 * h[i] + h[i - 1], h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])
    out = []
    for x in range(256):
        i = max(j for j in range(n - 1) if xs[j] <= x) if x < xs[-1] else n - 2
        t = (x - xs[i]) / h[i]
        h00 = 2 * t**3 - 3 * t**2 + 1
        h10 = t**3 - 2 * t**2 + t
        h01 = -2 * t**3 + 3 * t**2
        h11 = t**3 - t**2
        v = h00 * ys[i] + h10 * h[i] * m[i] + h01 * ys[i + 1] + h11 * h[i] * m[i + 1]
        out.append(clamp(round_half_up(v), 0, 255))
    return out


KNOTS = (0, 64, 128, 192, 255)


def knot_brightness(level, up, down):
    # Level +-1 is given by its knot values; further levels move the knots further.
    if level == 0:
        return identity_curve()
    ref = up if level > 0 else down
    ys = [clamp(x + abs(level) * (r - x), 0, 255) for x, r in zip(KNOTS, ref)]
    return pchip_curve(KNOTS, ys)


# ---- Models -----------------------------------------------------------------------------

TUM2_8_GRAY_DIAGONAL = [0, 11.50, 23.60, 36.31, 49.62, 63.53, 78.04, 93.16, 108.88, 125.20,
                        142.12, 159.64, 177.77, 196.50, 215.83, 235.76, 255.00]


def tum2_8():
    levels = range(-5, 6)

    def contrast(pivot, level):
        slope = 1 + 0.189 * level if level > 0 else 1 + 0.19 * level
        return contrast_curve(pivot, slope)

    return {
        "namespace": "tum2_8", "title": "the default model",
        "gains": (0.5, 0.5), "gray_diagonal": TUM2_8_GRAY_DIAGONAL,
        "brightness": [
            [shift_curve(-20 * L) for L in levels],
            [identity_curve() for _ in levels],
            [identity_curve() for _ in levels],
            [shift_curve(20 * L) for L in levels],
        ],
        "contrast": [[contrast(p, L) for L in levels] for p in (64, 128, 96, 192)],
    }


def kob(namespace, title, down, gray_pivot, gains, gamma):
    up = (5, 72, 139, 207, 255)
    levels = range(-3, 4)
    return {
        "namespace": namespace, "title": title,
        "gains": gains, "gray_diagonal": gamma_diagonal(gamma),
        "brightness": [
            [knot_brightness(-L, up, down) for L in levels],
            [identity_curve() for _ in levels],
            [identity_curve() for _ in levels],
            [knot_brightness(L, up, down) for L in levels],
        ],
        "contrast": [[contrast_curve(p, 1 + 0.1 * L) for L in range(-2, 3)]
                     for p in (255 - gray_pivot, 128, 96, gray_pivot)],
    }


MODELS = [
    tum2_8(),
    kob("kob4e", "model 2", (0, 49, 118, 187, 255), 245, (0.45, 0.45), 1.1),
    kob("kob9h", "model 1", (0, 47, 114, 182, 248), 225, (0.55, 0.5), 1.2),
]


# ---- Output -----------------------------------------------------------------------------

def num(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def table_text(name, table):
    lines = [f"const Table3D {name} = {{{{"]
    for row in range(NODES * NODES):
        cells = table[row * NODES:(row + 1) * NODES]
        lines.append("    " + ", ".join("{" + ", ".join(num(v) for v in e) + "}"
                                       for e in cells) + ",")
    lines.append("}};")
    return "\n".join(lines)


def curves_text(name, families):
    count = len(families[0])
    lines = [f"const uint8_t {name}[4][{count}][256] = {{"]
    for fam in families:
        lines.append("    {")
        for curve in fam:
            lines.append("        {" + ",".join(str(v) for v in curve) + "},")
        lines.append("    },")
    lines.append("};")
    return "\n".join(lines)


def write_model(model):
    ns = model["namespace"]
    path = os.path.join(OUT_DIR, f"{ns}_tables.cpp")
    g1, g2 = model["gains"]
    parts = [
        f"// scanext/src/tables/{ns}_tables.cpp - correction tables of {model['title']}",
        "// Written by scanext/tools/gen_tables.py; edit the generator, not this file.",
        "// clang-format off",
        '#include "modeltables.h"',
        "",
        f"namespace vek::{ns} {{",
        "",
        table_text("kColorInputTable", color_input_table(g1, g2)),
        "",
        table_text("kColorOutputTable", color_output_table(g1, g2)),
        "",
        table_text("kGrayInputTable", gray_input_table(model["gray_diagonal"])),
        "",
        "// Families: colour channel 0, 1, 2, gray; then one curve a level, lowest first.",
        curves_text("kBrightnessCurves", model["brightness"]),
        "",
        curves_text("kContrastCurves", model["contrast"]),
        "",
        f"}}  // namespace vek::{ns}",
        "",
    ]
    with open(path, "w") as f:
        f.write("\n".join(parts))


def write_common():
    # The gray output table is never applied (gray skips it); every model shares one.
    path = os.path.join(OUT_DIR, "common_tables.cpp")
    parts = [
        "// scanext/src/tables/common_tables.cpp - correction tables shared by every model",
        "// Written by scanext/tools/gen_tables.py; edit the generator, not this file.",
        "// clang-format off",
        '#include "modeltables.h"',
        "",
        "namespace vek {",
        "",
        table_text("kGrayOutputTable", gray_output_table()),
        "",
        "}  // namespace vek",
        "",
    ]
    with open(path, "w") as f:
        f.write("\n".join(parts))


if __name__ == "__main__":
    for m in MODELS:
        write_model(m)
    write_common()
