#!/usr/bin/python3
"""Pillow's verdict on the PNG files png_encode_test writes: every <name>.png in the folder must
decode to exactly the RGBA bytes of <name>.rgba (alpha 255 where the file has none), and its
mode must be RGB or RGBA as <name>.mode says. Prints each problem; exit status 1 if any."""
import sys
from pathlib import Path

from PIL import Image


def check(png):
    expected = png.with_suffix(".rgba").read_bytes()
    mode = png.with_suffix(".mode").read_text().strip()
    with Image.open(png) as image:
        image.load()
        problems = []
        if image.mode != mode:
            problems.append(f"{png.name}: mode {image.mode}, expected {mode}")
        actual = image.convert("RGBA").tobytes()
    if actual != expected:
        differing = sum(1 for i in range(0, min(len(actual), len(expected)), 4) if actual[i:i + 4] != expected[i:i + 4])
        problems.append(f"{png.name}: {differing} pixels differ, sizes {len(actual)} and {len(expected)}")
    return problems


def main():
    files = sorted(Path(sys.argv[1]).glob("*.png"))
    if not files:
        print("no PNG files to check")
        return 1
    problems = [p for f in files for p in check(f)]
    for p in problems:
        print(p)
    print(f"{len(files)} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
