#!/usr/bin/env python3
# tests/wia/password/blowfish_reference.py KEY PASSWORD - the stored scanner password by an
# independent Blowfish (pycryptodome, ECB): PASSWORD (ASCII) zero-padded to its length
# rounded up to 8, enciphered under KEY (hexadecimal), printed as lower-case hexadecimal.
import sys

try:
    from Cryptodome.Cipher import Blowfish
except ImportError:
    from Crypto.Cipher import Blowfish

key = bytes.fromhex(sys.argv[1])
text = sys.argv[2].encode("ascii")
text += b"\0" * (-len(text) % 8)
print(Blowfish.new(key, Blowfish.MODE_ECB).encrypt(text).hex())
