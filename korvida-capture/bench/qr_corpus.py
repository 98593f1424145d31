#!/usr/bin/python3
"""Builds a corpus of screenshot-like 1920x1080 images holding QR codes, for comparing QR readers.

Each image is written as a binary PGM (what both readers are given) and listed in manifest.tsv
with its category and the texts of the codes it holds. Codes come from the qrencode tool, JPEG
artefacts from ImageMagick's convert, everything else from Pillow. Deterministic for a seed.
"""
import html
import io
import os
import random
import re
import subprocess
import sys
import warnings

from PIL import Image, ImageDraw, ImageFilter

W, H = 1920, 1080
WORDS = ["alpha", "bravo", "Charlie", "delta", "ECHO", "foxtrot", "golf", "hotel", "India", "juliet",
         "kilo", "lima", "mike", "November", "oscar", "papa", "quebec", "romeo", "sierra", "tango"]


def payload(rng, length):
    kind = rng.randrange(4)
    if kind == 0:
        text = "https://example.com/" + "/".join(rng.choice(WORDS) for _ in range(3)) + "?id=" + str(rng.randrange(10**6))
    elif kind == 1:
        text = " ".join(rng.choice(WORDS) for _ in range(8))
    elif kind == 2:
        text = "".join(rng.choice("0123456789") for _ in range(30))
    else:
        text = "WIFI:S:" + rng.choice(WORDS).upper() + ";T:WPA;P:" + "".join(rng.choice("abcdefgh123") for _ in range(12)) + ";;"
    while len(text) < length:
        text += " " + rng.choice(WORDS)
    return text[:max(length, 8)]


def symbol(text, version, level):
    """The code as a 1-pixel-per-module greyscale image without quiet zone."""
    warnings.filterwarnings("ignore")  # qrencode writes palette PNGs with a transparency chunk
    png = subprocess.run(["qrencode", "-o", "-", "-t", "PNG", "-s", "1", "-m", "0", "-l", level,
                          "-v", str(version), text], check=True, capture_output=True).stdout
    return Image.open(io.BytesIO(png)).convert("L")


def page(rng, dark=False):
    """A document or UI page: coloured bars, lines of text-like glyphs, a few boxes."""
    bg, ink = (30, 200) if dark else (255, 40)
    img = Image.new("L", (W, H), bg)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, W, 60], fill=60 if not dark else 50)
    for _ in range(6):
        x, y = rng.randrange(W), rng.randrange(H)
        d.rectangle([x, y, x + rng.randrange(80, 500), y + rng.randrange(40, 300)], fill=rng.randrange(150, 240) if not dark else rng.randrange(40, 90))
    y = 80
    while y < H - 20:
        x = rng.randrange(20, 120)
        while x < W - 40:
            if rng.random() < 0.15:
                x += rng.randrange(8, 20)
                continue
            w = rng.randrange(3, 11)
            top = y + (0 if rng.random() < 0.3 else 4)
            d.rectangle([x, top, x + w - 1, y + 13], fill=ink)
            if w > 5 and rng.random() < 0.5:
                d.rectangle([x + 1, top + 3, x + w - 2, y + 10], fill=bg)
            x += w + rng.randrange(1, 4)
        y += rng.randrange(18, 30)
    return img


def busy(rng):
    """A photo-like background: blurred noise, gradients and shapes."""
    small = Image.effect_noise((W // 8, H // 8), 90).resize((W, H), Image.BILINEAR)
    d = ImageDraw.Draw(small)
    for _ in range(40):
        x, y = rng.randrange(W), rng.randrange(H)
        r = rng.randrange(10, 160)
        d.ellipse([x - r, y - r, x + r, y + r], fill=rng.randrange(256))
    for _ in range(30):
        d.line([rng.randrange(W), rng.randrange(H), rng.randrange(W), rng.randrange(H)], fill=rng.randrange(256), width=rng.randrange(1, 6))
    return small.filter(ImageFilter.GaussianBlur(1.2))


def place(img, sym, module, rng, x, y, quiet=4, degrees=0.0, smooth=True, inverted=False):
    """Draws the symbol with `quiet` light modules around it at `module` pixels per module."""
    n = sym.size[0]
    framed = Image.new("L", (n + 2 * quiet, n + 2 * quiet), 255)
    framed.paste(sym, (quiet, quiet))
    if inverted:
        framed = framed.point(lambda v: 255 - v)
    # Render at 4 times the target and shrink with a box filter: anti-aliased edges at any
    # fractional module size, as a browser or viewer scaling the page shows them.
    side = framed.size[0] * module
    if smooth:
        big = framed.resize((int(round(side * 4)),) * 2, Image.NEAREST)
        scaled = big.resize((int(round(side)),) * 2, Image.BOX)
    else:
        scaled = framed.resize((int(round(side)),) * 2, Image.NEAREST)
    if degrees:
        mask = Image.new("L", scaled.size, 255).rotate(degrees, resample=Image.BICUBIC, expand=True)
        scaled = scaled.rotate(degrees, resample=Image.BICUBIC, expand=True, fillcolor=0)
        img.paste(scaled, (int(x), int(y)), mask)
    else:
        img.paste(scaled, (int(x), int(y)))
    return scaled.size


def make(rng, category):
    """One image of a category: (image, texts)."""
    texts = []
    dark = category == "inverted" or (category == "clean" and rng.random() < 0.2)
    img = busy(rng) if category == "busy" else page(rng, dark=dark)
    count = rng.randrange(2, 5) if category == "multi" else 1
    slots = [(rng.randrange(40, W // count - 200 if count > 1 else W - 500) + i * (W // count), rng.randrange(80, 400)) for i in range(count)]
    for x, y in slots:
        if category == "large":
            version = rng.randrange(25, 41)
            module = rng.choice([2.5, 3, 3.5])
        elif category == "small":
            version = rng.randrange(5, 26)
            module = rng.choice([2, 2, 2.2, 2.4])
        else:
            version = rng.randrange(1, 16)
            module = rng.choice([2, 2.5, 3, 3.3, 4, 5, 6]) if category != "multi" else rng.choice([2, 3, 4])
        level = rng.choice("LMQH")
        capacity = {"L": 0.7, "M": 0.55, "Q": 0.4, "H": 0.3}[level]
        text = payload(rng, max(8, int((version * 4 + 17) ** 2 / 8 * capacity * 0.5)))
        try:
            sym = symbol(text, version, level)
        except subprocess.CalledProcessError:
            continue
        n = sym.size[0]
        # Keep the code on the canvas whatever its size.
        limit = (n + 8) * module * 1.5
        if limit > W or limit > H:
            module = max(2.0, min(W, H) / ((n + 8) * 1.5))
        x = min(x, W - (n + 8) * module * 1.45 - 10)
        y = min(y, H - (n + 8) * module * 1.45 - 10)
        if count > 1:
            module = min(module, (W / count - 60) / ((n + 8) * 1.45))
            if module < 1.6:
                continue
        degrees = 0.0
        if category == "tilted":
            degrees = rng.choice([90, 180, 270, rng.uniform(-15, 15), rng.uniform(-6, 6)])
        place(img, sym, module, rng, x, y,
              quiet=rng.choice([1, 2]) if category == "busy" else 4,
              degrees=degrees, smooth=category != "clean" or rng.random() < 0.5,
              inverted=category == "inverted")
        texts.append(text)
    if category == "blurred":
        img = img.filter(ImageFilter.GaussianBlur(rng.uniform(0.6, 1.4)))
    if category == "scaled":
        f = rng.uniform(0.65, 1.5)
        img = img.resize((int(W * f), int(H * f)), Image.BILINEAR if f > 1 else Image.BOX)
        canvas = Image.new("L", (W, H), 255)
        canvas.paste(img.crop((0, 0, min(W, img.size[0]), min(H, img.size[1]))), (0, 0))
        img = canvas
    return img, texts


def generate(out, seed):
    os.makedirs(out, exist_ok=True)
    rng = random.Random(seed)
    plan = [("clean", 40), ("small", 20), ("scaled", 20), ("blurred", 20), ("jpeg", 25),
            ("tilted", 25), ("busy", 20), ("multi", 15), ("inverted", 10), ("large", 10)]
    with open(os.path.join(out, "manifest.tsv"), "w", encoding="utf-8") as manifest:
        for category, count in plan:
            for i in range(count):
                img, texts = make(rng, category)
                name = f"{category}-{i:02d}.pgm"
                path = os.path.join(out, name)
                if category == "jpeg":
                    jpg = path[:-4] + ".jpg"
                    img.save(path)
                    quality = rng.randrange(25, 86)
                    subprocess.run(["convert", path, "-quality", str(quality), jpg], check=True)
                    subprocess.run(["convert", jpg, "-colorspace", "Gray", "-depth", "8", path], check=True)
                    os.remove(jpg)
                else:
                    img.save(path)
                manifest.write("\t".join([name, category] + [t.replace("\t", " ") for t in texts]) + "\n")


def compare(out, ours_path, zbar_path, ours_ns, zbar_ns):
    """Prints decode rates per category and overall, and time per image, for both readers."""
    expected = {}
    categories = {}
    with open(os.path.join(out, "manifest.tsv"), encoding="utf-8") as manifest:
        for line in manifest:
            parts = line.rstrip("\n").split("\t")
            expected[parts[0]] = parts[2:]
            categories[parts[0]] = parts[1]
    ours, our_ms = {}, []
    with open(ours_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            ours[parts[0]] = parts[2:]
            our_ms.append(float(parts[1]))
    zbar = {name: [] for name in expected}
    xml = open(zbar_path, encoding="utf-8", errors="replace").read()
    for source, body in re.findall(r"<source href='([^']*)'>(.*?)</source>", xml, re.S):
        zbar[os.path.basename(source)] = [html.unescape(d) for d in re.findall(r"<data><!\[CDATA\[(.*?)\]\]></data>", body, re.S)]

    def score(found):
        codes = hits = images = wrong = 0
        per = {}
        for name, texts in expected.items():
            got = found.get(name, [])
            ok = sum(1 for t in texts if t in got)
            wrong += sum(1 for g in got if g not in texts)
            c = per.setdefault(categories[name], [0, 0])
            c[0] += ok
            c[1] += len(texts)
            codes += len(texts)
            hits += ok
            images += 1 if texts and ok > 0 else 0
        return hits, codes, images, wrong, per

    n = len(expected)
    o, z = score(ours), score(zbar)
    print(f"{'category':<10} {'ours':>12} {'zbar':>12}")
    for cat in dict.fromkeys(categories.values()):
        oc, zc = o[4][cat], z[4][cat]
        print(f"{cat:<10} {oc[0]:>5}/{oc[1]:<3} {100 * oc[0] / max(1, oc[1]):5.1f}%  {zc[0]:>4}/{zc[1]:<3} {100 * zc[0] / max(1, zc[1]):5.1f}%")
    print(f"{'codes':<10} {o[0]:>5}/{o[1]:<3} {100 * o[0] / o[1]:5.1f}%  {z[0]:>4}/{z[1]:<3} {100 * z[0] / z[1]:5.1f}%")
    print(f"{'images':<10} {o[2]:>5}/{n:<3} {100 * o[2] / n:5.1f}%  {z[2]:>4}/{n:<3} {100 * z[2] / n:5.1f}%")
    print(f"wrong texts: ours {o[3]}, zbar {z[3]}")
    our_ms.sort()
    print(f"time per 1920x1080 image, whole run incl. loading: ours {ours_ns / 1e6 / n:.1f} ms, zbarimg {zbar_ns / 1e6 / n:.1f} ms")
    print(f"ours, decoding only: median {our_ms[len(our_ms) // 2]:.1f} ms, mean {sum(our_ms) / n:.1f} ms, max {our_ms[-1]:.1f} ms")


if __name__ == "__main__":
    if sys.argv[1] == "generate":
        generate(sys.argv[2], int(sys.argv[3]))
    else:
        compare(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), int(sys.argv[6]))
