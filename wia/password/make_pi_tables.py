#!/usr/bin/env python3
# wia/password/make_pi_tables.py - writes src/blowfish_tables.cpp
# Blowfish starts its P-array and S-boxes from the fractional hexadecimal digits of pi,
# in order: P[0..17], then S0, S1, S2, S3 (1042 words, 8336 digits). The digits are
# computed here with Machin's formula in integer arithmetic.
import os

WORDS = 18 + 4 * 256
BITS = WORDS * 32 + 64  # guard bits


def arctan_inv(x, one):
    """arctan(1/x) scaled by one."""
    total = term = one // x
    x2, n, sign = x * x, 1, 1
    while term:
        term //= x2
        n += 2
        sign = -sign
        total += sign * (term // n)
    return total


one = 1 << BITS
pi = 16 * arctan_inv(5, one) - 4 * arctan_inv(239, one)
frac = (pi - 3 * one) >> 64  # drop the guard bits
words = [(frac >> (32 * (WORDS - 1 - i))) & 0xFFFFFFFF for i in range(WORDS)]


def block(name, values):
    lines = [f"const uint32_t {name}[{len(values)}] = {{"]
    for i in range(0, len(values), 6):
        lines.append("    " + ", ".join(f"0x{v:08x}" for v in values[i:i + 6]) + ",")
    lines.append("};")
    return "\n".join(lines)


out = [
    "// wia/password/src/blowfish_tables.cpp - initial P-array and S-boxes of Blowfish",
    "// The fractional hexadecimal digits of pi in order; written by make_pi_tables.py.",
    "",
    '#include "blowfish_tables.h"',
    "",
    block("kBlowfishInitialP", words[:18]),
    "",
    "const uint32_t kBlowfishInitialS[4][256] = {",
]
for s in range(4):
    values = words[18 + 256 * s: 18 + 256 * (s + 1)]
    out.append("    {")
    for i in range(0, 256, 7):
        out.append("        " + ", ".join(f"0x{v:08x}" for v in values[i:i + 7]) + ",")
    out.append("    },")
out.append("};")
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "src", "blowfish_tables.cpp"), "w") as f:
    f.write("\n".join(out) + "\n")
