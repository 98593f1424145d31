#!/usr/bin/env python3
"""Independent decoders for the image files the program writes, and independent encoders for the
files it reads (Pillow). Used by raster_formats.sh.

  raster_check.py written <folder>   check the files listed in <folder>/manifest.txt
  raster_check.py make <folder>      write files with Pillow, and what they must decode to
  raster_check.py read <folder>      check the program's decodes of those files
"""
import io
import sys
from pathlib import Path

from PIL import Image


def load_raw(path):
    data = Path(path).read_bytes()
    header, _, pixels = data.partition(b"\n")
    width, height = (int(v) for v in header.split())
    assert len(pixels) == width * height * 4, f"{path}: {len(pixels)} bytes for {width}x{height}"
    return width, height, pixels


def store_raw(path, image):
    image = image.convert("RGBA")
    Path(path).write_bytes(f"{image.width} {image.height}\n".encode() + image.tobytes())


def mean_rgb_error(a, b):
    total = sum(abs(a[i] - b[i]) for i in range(len(a)) if i % 4 != 3)
    return total / (len(a) // 4 * 3)


def differing(a, b, channels):
    return sum(1 for i in range(0, len(a), 4) if any(a[i + c] != b[i + c] for c in channels))


def compare(name, expected, actual, check):
    """Returns a list of problems; expected and actual are raw RGBA byte strings."""
    if len(expected) != len(actual):
        return [f"{name}: size differs"]
    if check == "exact-rgba":
        bad = differing(expected, actual, range(4))
        return [f"{name}: {bad} pixels differ (RGBA)"] if bad else []
    if check == "exact-rgb":
        bad = differing(expected, actual, range(3))
        return [f"{name}: {bad} pixels differ (RGB)"] if bad else []
    if check == "opaque-exact-rgb":
        bad = differing(expected, actual, range(3))
        clear = sum(1 for i in range(3, len(actual), 4) if actual[i] != 255)
        return ([f"{name}: {bad} pixels differ (RGB)"] if bad else []) + (
            [f"{name}: {clear} pixels not opaque"] if clear else [])
    if check in ("jpeg", "decoded-jpeg"):
        error = mean_rgb_error(expected, actual)
        limit = 3.0 if check == "jpeg" else 1.5
        return [f"{name}: mean RGB error {error:.2f} over {limit}"] if error > limit else []
    if check == "palette":
        colours = {actual[i:i + 3] for i in range(0, len(actual), 4)}
        error = mean_rgb_error(expected, actual)
        problems = []
        if len(colours) > 256:
            problems.append(f"{name}: {len(colours)} colours in a GIF")
        if error > 16:
            problems.append(f"{name}: mean RGB error {error:.2f}")
        return problems
    return [f"{name}: unknown check {check}"]


def quantization(path):
    with Image.open(path) as image:
        return {k: list(v) for k, v in image.quantization.items()}


def quality_75_tables():
    """The tables a standard (IJG) encoder uses at quality 75, from a JPEG Pillow writes."""
    buffer = io.BytesIO()
    Image.new("RGB", (8, 8)).save(buffer, "JPEG", quality=75)
    buffer.seek(0)
    return quantization(buffer)


QUALITY_75 = quality_75_tables()


def quality_75(tables):
    """Equal to the standard quality-75 tables but for rounding: a neighbouring quality (74, 76)
    differs in dozens of entries, libjpeg builds in a single one."""
    if tables.keys() != QUALITY_75.keys():
        return False
    off = [abs(a - b) for k in tables for a, b in zip(tables[k], QUALITY_75[k]) if a != b]
    return len(off) <= 2 and all(d == 1 for d in off)

FORMATS = {".png": "PNG", ".jpg": "JPEG", ".gif": "GIF", ".tif": "TIFF", ".bmp": "BMP"}


def check_written(folder):
    folder = Path(folder)
    problems = []
    lines = (folder / "manifest.txt").read_text().split("\n")
    for line in filter(None, lines):
        file, source, check = line.split()
        path = folder / file
        with Image.open(path) as image:
            if image.format != FORMATS[path.suffix]:
                problems.append(f"{file}: Pillow reads it as {image.format}")
                continue
            if getattr(image, "n_frames", 1) != 1:
                problems.append(f"{file}: {image.n_frames} frames")
            decoded = image.convert("RGBA").tobytes()
        _, _, pixels = load_raw(folder / f"{source}.rgba")
        problems += compare(file, pixels, decoded, check)
        if path.suffix == ".jpg" and not quality_75(quantization(path)):
            problems.append(f"{file}: quantisation tables are not those of quality 75")
        print(f"checked {file} ({check})")
    return problems


def pattern(width, height, mode):
    image = Image.new("RGBA", (width, height))
    image.putdata([((x * 7 + y * 3) % 256, (255 - x * 5 + y * 11) % 256, (x * y + 40) % 256,
                    (x * 13 + y * 17) % 256) for y in range(height) for x in range(width)])
    return image if mode == "RGBA" else image.convert(mode)


def smooth(width, height):
    image = Image.new("RGB", (width, height))
    image.putdata([(x * 255 // width, y * 255 // height, 128 + (x + y) % 64)
                   for y in range(height) for x in range(width)])
    return image


def make(folder):
    """Files in the program's five formats and in modes its own writer never produces."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    samples = []

    def add(name, image, check, **options):
        image.save(folder / name, **options)
        with Image.open(folder / name) as written:
            store_raw(folder / (name + ".expected"), written)
        samples.append(f"{name} {check}")

    add("rgba.png", pattern(61, 37, "RGBA"), "exact-rgba")
    add("grey.png", pattern(33, 21, "L"), "opaque-exact-rgb")
    transparent = pattern(40, 30, "RGBA").convert("RGB").quantize(64)
    transparent.info["transparency"] = 0
    add("palette-transparent.png", transparent, "exact-rgba", transparency=0)
    add("photo.jpg", smooth(160, 120), "decoded-jpeg", quality=90)
    add("grey.jpg", smooth(160, 120).convert("L"), "decoded-jpeg", quality=85)
    add("frames.gif", pattern(30, 20, "RGB").quantize(200), "opaque-exact-rgb",
        save_all=True, append_images=[smooth(30, 20).quantize(100)])
    add("rgba.tif", pattern(61, 37, "RGBA"), "exact-rgba")
    add("lzw.tif", pattern(50, 40, "RGB"), "opaque-exact-rgb", compression="tiff_lzw")
    add("rgb.bmp", pattern(61, 37, "RGB"), "opaque-exact-rgb")
    add("palette.bmp", pattern(20, 10, "RGB").quantize(16), "opaque-exact-rgb")
    (folder / "manifest.txt").write_text("\n".join(samples) + "\n")


def check_read(folder):
    folder = Path(folder)
    problems = []
    for line in filter(None, (folder / "manifest.txt").read_text().split("\n")):
        name, check = line.split()
        ew, eh, expected = load_raw(folder / (name + ".expected"))
        aw, ah, actual = load_raw(folder / (name + ".decoded"))
        if (ew, eh) != (aw, ah):
            problems.append(f"{name}: decoded as {aw}x{ah}, not {ew}x{eh}")
            continue
        problems += compare(name, expected, actual, check)
        print(f"checked {name} ({check})")
    return problems


def main():
    mode, folder = sys.argv[1], sys.argv[2]
    if mode == "make":
        make(folder)
        return 0
    problems = check_written(folder) if mode == "written" else check_read(folder)
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
