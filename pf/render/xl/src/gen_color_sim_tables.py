#!/usr/bin/env python3
# pf/render/xl/src/gen_color_sim_tables.py - writes color_sim_tables.inc
# The twelve colour-simulation tables (two sets of six modes): 17^3 nodes of red, green,
# blue bytes, [red][green][blue]. Our own identity-like grids: each node keeps its colour,
# pulled towards its grey by a share that grows with the mode and shifted by a small tint
# per set; the first two nodes are fixed (black, then the dark node's grey).
# Run: python3 gen_color_sim_tables.py > color_sim_tables.inc

FIRST = {1: (13, 13, 13)}          # set 1, every mode
FIRST_SET0_MODE0 = (10, 9, 9)
TINT = {0: (2, 0, -2), 1: (-2, 0, 2)}


def node(s, m, r, g, b):
    if (r, g, b) == (0, 0, 0):
        return (0, 0, 0)
    if (r, g, b) == (0, 0, 1):
        if s == 1:
            return FIRST[1]
        if m == 0:
            return FIRST_SET0_MODE0
    v = [min(255, i * 16) for i in (r, g, b)]
    grey = (v[0] * 77 + v[1] * 151 + v[2] * 28) / 256
    share = 0.04 * (m + 1)
    out = []
    for c in range(3):
        x = v[c] * (1 - share) + grey * share + TINT[s][c] * (m + 1) / 6
        out.append(max(0, min(255, int(round(x)))))
    return tuple(out)


def main():
    print("// pf/render/xl/src/color_sim_tables.inc - written by gen_color_sim_tables.py")
    print("// kColorSimTables[set][mode]: 17^3 nodes of red, green, blue, [red][green][blue].")
    print("const BYTE kColorSimTables[2][6][14739] = {")
    for s in range(2):
        print(" {")
        for m in range(6):
            vals = []
            for r in range(17):
                for g in range(17):
                    for b in range(17):
                        vals.extend(node(s, m, r, g, b))
            print("  {")
            for i in range(0, len(vals), 48):
                print("   " + ",".join(str(x) for x in vals[i:i + 48]) + ",")
            print("  },")
        print(" },")
    print("};")


if __name__ == "__main__":
    main()
