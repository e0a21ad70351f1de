#!/usr/bin/env python3
# tests/pf/ui/a85_reference.py - Adobe ASCII85 of each row of a file, by Python's encoder
# Usage: a85_reference.py FILE ROW_BYTES; prints one row's text and "~>" per line.
import base64
import sys

data = open(sys.argv[1], "rb").read()
n = int(sys.argv[2])
for i in range(0, len(data), n):
    print(base64.a85encode(data[i:i + n]).decode("ascii") + "~>")
