#!/usr/bin/env python3
# tools/qv-wia/check.py - the sample page through qv-wia, read back with Pillow
# A quarter turn (WIA rotation 1) must give the sample's pixels turned clockwise, as Pillow
# turns them; depth 1 must give a black-and-white picture with the text black and the paper
# white; a crop of the preview the part of the page it names.
import subprocess
import sys

from PIL import Image

tool, pages, work = sys.argv[1], sys.argv[2], sys.argv[3]
emulator = sys.argv[4:] if len(sys.argv) > 4 else []


def run(out, *args):
    subprocess.run(emulator + [tool, *args, f"{pages}/page300.bmp", out], check=True,
                   stdout=subprocess.DEVNULL)
    return Image.open(out)


source = Image.open(f"{pages}/page300.png").convert("RGB")
failures = []

turned = run(f"{work}/turned.bmp", "--rotation", "1")
expected = source.transpose(Image.Transpose.ROTATE_270)
if turned.size != (236, 354) or turned.convert("RGB").tobytes() != expected.tobytes():
    failures.append(f"rotation 1: {turned.size}, pixels differ from the clockwise turn")

bw = run(f"{work}/bw.bmp", "--depth", "1", "--datatype", "0")
if bw.mode != "1" or bw.size != source.size:
    failures.append(f"depth 1: mode {bw.mode} size {bw.size}")
else:
    gray = bw.convert("L")
    # (28, 62) is a stroke of the text, (300, 200) the paper.
    if gray.getpixel((28, 62)) != 0 or gray.getpixel((300, 200)) != 255:
        failures.append(f"depth 1: text {gray.getpixel((28, 62))} paper {gray.getpixel((300, 200))}")

crop = run(f"{work}/crop.bmp", "--preview", "0,0,354,236", "--set", "6149=150", "--set",
           "6150=60", "--set", "6151=50", "--set", "6152=50")
if crop.size != (50, 50) or crop.convert("RGB").tobytes() != source.crop((150, 60, 200, 110)).tobytes():
    failures.append(f"preview crop: {crop.size}, pixels differ")

for f in failures:
    print(f)
print("qv-wia: " + ("FAILED" if failures else "ok"))
sys.exit(1 if failures else 0)
