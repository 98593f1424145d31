#!/usr/bin/python3
"""Builds a corpus of screenshot-like 1920x1080 images holding QR codes, for comparing QR readers,
with camera-like kinds beside them (strong perspective, shear, curved paper, uneven light, codes
of version 7 and up at small module sizes).

Each image is written as a binary PGM (what both readers are given) and listed in manifest.tsv
with its category and the texts of the codes it holds. Codes come from the qrencode tool, JPEG
artefacts from ImageMagick's convert, everything else from Pillow. Deterministic for a seed.
"""
import html
import io
import math
import os
import random
import re
import subprocess
import sys
import warnings

from PIL import Image, ImageChops, ImageDraw, ImageFilter

W, H = 1920, 1080
# Grey-on-grey codes at these contrast ratios (light over dark relative luminance, with the usual
# 0.05 flare added to both).
LOW_CONTRAST = {"grey1.5": 1.5, "grey1.3": 1.3, "grey1.2": 1.2}
# Camera-like kinds and the warp each draws its code with; cam-uneven's light comes afterwards.
CAMERA_WARPS = {"cam-perspective": "perspective", "cam-shear": "shear", "cam-curved": "curved",
                "cam-uneven": "small", "cam-small": "small"}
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


def place(img, sym, module, rng, x, y, quiet=4, degrees=0.0, smooth=True, inverted=False, tones=(0, 255)):
    """Draws the symbol with `quiet` light modules around it at `module` pixels per module, its
    dark and light modules in the grey levels `tones`."""
    n = sym.size[0]
    framed = Image.new("L", (n + 2 * quiet, n + 2 * quiet), 255)
    framed.paste(sym, (quiet, quiet))
    if inverted:
        framed = framed.point(lambda v: 255 - v)
    if tones != (0, 255):
        framed = framed.point(lambda v: tones[0] + (tones[1] - tones[0]) * v // 255)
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


def solve(a, b):
    """Gaussian elimination with partial pivoting for a small dense system a x = b."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [m[i][n] / m[i][i] for i in range(n)]


def perspective_coefficients(source, target):
    """Pillow's PERSPECTIVE data, which maps each target point back to its source point."""
    a, b = [], []
    for (x, y), (u, v) in zip(target, source):
        a.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        a.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        b += [u, v]
    return solve(a, b)


def camera(img, sym, module, rng, x, y, kind):
    """Draws the symbol the way a camera sees printed paper: `perspective` (corners pulled in by up
    to a quarter of the side), `shear` (a parallelogram of 15 to 30 degrees), `curved` (paper bent
    round a cylinder, rows bowing by 2 to 5 % of the side) or `small` (a slight perspective at a
    small module size). Returns the size drawn."""
    quiet = 4
    n = sym.size[0]
    framed = Image.new("L", (n + 2 * quiet, n + 2 * quiet), 255)
    framed.paste(sym, (quiet, quiet))
    side = int(round(framed.size[0] * module))
    flat = framed.resize((side * 4,) * 2, Image.NEAREST).resize((side,) * 2, Image.BOX)
    pad = side // 2
    out = (side + 2 * pad,) * 2
    corners = [(0, 0), (side, 0), (side, side), (0, side)]
    if kind == "curved":
        bow = rng.uniform(0.02, 0.05) * side
        strips = 24
        mesh = []
        for i in range(strips):
            x0, x1 = side * i // strips, side * (i + 1) // strips
            d0 = bow * math.sin(math.pi * x0 / side)
            d1 = bow * math.sin(math.pi * x1 / side)
            # The strip's target box, and the source quad (corners clockwise from top left)
            # it samples: columns nearer the middle are pushed down.
            box = (x0 + pad, pad, x1 + pad, side + pad)
            quad = (x0, -d0, x0, side - d0, x1, side - d1, x1, -d1)
            mesh.append((box, quad))
        warped = flat.transform(out, Image.MESH, mesh, Image.BICUBIC, fillcolor=255)
        mask = Image.new("L", flat.size, 255).transform(out, Image.MESH, mesh, Image.BICUBIC, fillcolor=0)
    else:
        if kind == "shear":
            k = math.tan(math.radians(rng.uniform(15, 30))) * rng.choice([-1, 1])
            shift = abs(k) * side / 2
            target = [(cx + k * (cy - side / 2) + pad, cy + pad) for cx, cy in corners]
            del shift
        else:
            pull = rng.uniform(0.12, 0.25) if kind == "perspective" else rng.uniform(0.03, 0.08)
            target = [(cx + pad, cy + pad) for cx, cy in corners]
            # Pull one side's two corners towards each other: that side is further from the lens.
            edge = rng.randrange(4)
            a, b = edge, (edge + 1) % 4
            (ax, ay), (bx, by) = target[a], target[b]
            mx, my = (ax + bx) / 2, (ay + by) / 2
            target[a] = (ax + (mx - ax) * pull * 2, ay + (my - ay) * pull * 2)
            target[b] = (bx + (mx - bx) * pull * 2, by + (my - by) * pull * 2)
        data = perspective_coefficients(corners, target)
        warped = flat.transform(out, Image.PERSPECTIVE, data, Image.BICUBIC, fillcolor=255)
        mask = Image.new("L", flat.size, 255).transform(out, Image.PERSPECTIVE, data, Image.BICUBIC, fillcolor=0)
    img.paste(warped, (int(x), int(y)), mask)
    return out


def uneven(rng, img):
    """Light falling unevenly on paper: a gradient from one side (down to 40 to 60 %) and a
    vignette, multiplied in."""
    low = rng.uniform(0.4, 0.6)
    ramp = Image.linear_gradient("L").rotate(rng.choice([0, 90, 180, 270])).resize((W, H))
    ramp = ramp.point(lambda v: int(255 * (low + (1 - low) * v / 255)))
    vignette = Image.radial_gradient("L").resize((W, H)).point(lambda v: int(255 - 0.35 * v))
    return ImageChops.multiply(ImageChops.multiply(img, ramp), vignette)


def luminance(v):
    """Relative luminance of an sRGB grey level, as contrast ratios are defined on."""
    c = v / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def darker(light, ratio):
    """The grey level that stands at `ratio`:1 contrast below `light`."""
    target = (luminance(light) + 0.05) / ratio - 0.05
    return max(v for v in range(light + 1) if luminance(v) <= target) if target >= 0 else 0


def screen_softening(rng, img):
    """What a screenshot often does to a code: a slight blur, a slight scaling, or neither."""
    kind = rng.randrange(3)
    if kind == 1:
        return img.filter(ImageFilter.GaussianBlur(rng.uniform(0.4, 0.9)))
    if kind == 2:
        f = rng.uniform(0.8, 1.25)
        scaled = img.resize((int(W * f), int(H * f)), Image.BILINEAR if f > 1 else Image.BOX)
        canvas = Image.new("L", (W, H), 255)
        canvas.paste(scaled.crop((0, 0, min(W, scaled.size[0]), min(H, scaled.size[1]))), (0, 0))
        return canvas
    return img


def washed(rng, img):
    """The whole page washed out towards white: its black lands at about 1.3 to 1.6:1 below its
    white, which fades a little across the page as uneven lighting does."""
    white = rng.randrange(225, 256)
    ink = darker(white, rng.uniform(1.3, 1.6))
    fade = rng.uniform(0, 20)
    faded = img.point(lambda v: int(ink + (white - ink) * v / 255))
    across = Image.linear_gradient("L").rotate(90).resize((W, H)).point(lambda v: int(fade * v / 255))
    return ImageChops.subtract(faded, across)


def negative(rng, category, low):
    """Images without a code: text, grids, checkers, finder-like shapes; `low` draws them in grey
    on grey, where a reader that lowers its contrast floor might start seeing codes."""
    light = rng.randrange(150, 256) if low else 255
    ink = darker(light, rng.uniform(1.15, 1.6)) if low else rng.randrange(0, 80)
    if category == "neg-text":
        img = page(rng)
        return img.point(lambda v: ink + (light - ink) * v // 255)
    img = Image.new("L", (W, H), light)
    d = ImageDraw.Draw(img)
    if category == "neg-grid":
        step, width = rng.randrange(4, 40), rng.randrange(1, 4)
        for x in range(rng.randrange(step), W, step):
            d.rectangle([x, 0, x + width - 1, H], fill=ink)
        for y in range(rng.randrange(step), H, step):
            d.rectangle([0, y, W, y + width - 1], fill=ink)
    elif category == "neg-checker":
        cell = rng.choice([1, 2, 3, 4, 6, 8, 12, 20])
        for y in range(0, H, cell):
            for x in range((y // cell % 2) * cell, W, 2 * cell):
                d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=ink)
    else:
        # Nested squares in finder proportions, and triples of them arranged as a symbol's
        # corners around random modules, which only error correction can tell from a code.
        for _ in range(rng.randrange(3, 8)):
            m = rng.choice([2, 3, 4, 5])
            n = rng.choice([21, 25, 29, 33])
            x0, y0 = rng.randrange(0, W - n * m), rng.randrange(0, H - n * m)
            for v in range(n):
                for u in range(n):
                    if rng.random() < 0.5:
                        d.rectangle([x0 + u * m, y0 + v * m, x0 + u * m + m - 1, y0 + v * m + m - 1], fill=ink)
            for cx, cy in ((0, 0), (n - 7, 0), (0, n - 7)):
                for v in range(-1, 8):
                    for u in range(-1, 8):
                        ring = min(u, v, 6 - u, 6 - v)
                        fill = ink if ring in (0, 2) or ring > 2 else light
                        if 0 <= cx + u < n and 0 <= cy + v < n:
                            d.rectangle([x0 + (cx + u) * m, y0 + (cy + v) * m, x0 + (cx + u) * m + m - 1,
                                         y0 + (cy + v) * m + m - 1], fill=fill)
        for _ in range(rng.randrange(50, 200)):
            m = rng.randrange(1, 9)
            x0, y0 = rng.randrange(W), rng.randrange(H)
            for ring, fill in ((0, ink), (1, light), (2, ink)):
                d.rectangle([x0 + ring * m, y0 + ring * m, x0 + (7 - ring) * m - 1, y0 + (7 - ring) * m - 1], fill=fill)
    return screen_softening(rng, img)


def make(rng, category):
    """One image of a category: (image, texts)."""
    texts = []
    if category.startswith("neg-"):
        return negative(rng, category, rng.random() < 0.5), texts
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
        elif category == "cam-small":
            version = rng.randrange(7, 21)
            module = rng.choice([2.2, 2.5, 2.8])
        elif category.startswith("cam-"):
            version = rng.randrange(2, 11)
            module = rng.choice([3, 4, 5, 6])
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
        tones = (0, 255)
        if category in LOW_CONTRAST:
            light = rng.randrange(120, 256)
            tones = (darker(light, LOW_CONTRAST[category] * rng.uniform(0.97, 1.03)), light)
        degrees = 0.0
        if category == "tilted":
            degrees = rng.choice([90, 180, 270, rng.uniform(-15, 15), rng.uniform(-6, 6)])
        if category in CAMERA_WARPS:
            camera(img, sym, module, rng, x, y, CAMERA_WARPS[category])
        else:
            place(img, sym, module, rng, x, y,
                  quiet=rng.choice([1, 2]) if category == "busy" else 4,
                  degrees=degrees, smooth=category != "clean" or rng.random() < 0.5,
                  inverted=category == "inverted", tones=tones)
        texts.append(text)
    if category == "blurred":
        img = img.filter(ImageFilter.GaussianBlur(rng.uniform(0.6, 1.4)))
    if category == "scaled":
        f = rng.uniform(0.65, 1.5)
        img = img.resize((int(W * f), int(H * f)), Image.BILINEAR if f > 1 else Image.BOX)
        canvas = Image.new("L", (W, H), 255)
        canvas.paste(img.crop((0, 0, min(W, img.size[0]), min(H, img.size[1]))), (0, 0))
        img = canvas
    if category in LOW_CONTRAST:
        img = screen_softening(rng, img)
    if category == "washed":
        img = washed(rng, screen_softening(rng, img))
    if category.startswith("cam-"):
        # A camera's softness, and for the uneven kind its light.
        img = img.filter(ImageFilter.GaussianBlur(rng.uniform(0.5, 1.0)))
        if category == "cam-uneven":
            img = uneven(rng, img)
    return img, texts


def generate(out, seed):
    os.makedirs(out, exist_ok=True)
    rng = random.Random(seed)
    plan = [("clean", 40), ("small", 20), ("scaled", 20), ("blurred", 20), ("jpeg", 25),
            ("tilted", 25), ("busy", 20), ("multi", 15), ("inverted", 10), ("large", 10),
            ("grey1.5", 15), ("grey1.3", 15), ("grey1.2", 15), ("washed", 15),
            ("cam-perspective", 15), ("cam-shear", 15), ("cam-curved", 15), ("cam-uneven", 15),
            ("cam-small", 15),
            ("neg-text", 10), ("neg-grid", 10), ("neg-checker", 10), ("neg-finders", 10)]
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


def compare(out, results_path):
    """Prints, per category and overall, each reader's decode rate, wrong texts and median time
    per image, and ours against each peer: the total of the per-image median times."""
    expected, categories = {}, {}
    with open(os.path.join(out, "manifest.tsv"), encoding="utf-8") as manifest:
        for line in manifest:
            parts = line.rstrip("\n").split("\t")
            expected[parts[0]] = parts[2:]
            categories[parts[0]] = parts[1]
    found, times = {}, {}
    with open(results_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            name, reader, ms, *texts = line.rstrip("\n").split("\t")
            found.setdefault(reader, {})[name] = texts
            times.setdefault(reader, {})[name] = float(ms)
    readers = list(found)

    def row(label, names):
        cells = []
        for r in readers:
            codes = sum(len(expected[n]) for n in names)
            hits = sum(sum(1 for t in expected[n] if t in found[r][n]) for n in names)
            wrong = sum(sum(1 for g in found[r][n] if g not in expected[n]) for n in names)
            rate = f"{hits:>4}/{codes:<4}{100 * hits / codes:5.1f}%" if codes else f"{'-':>15}"
            ms = sorted(times[r][n] for n in names)
            cells.append(f"{rate} {wrong:>2}  {ms[len(ms) // 2]:6.1f}")
        ratios = [sum(times["ours"][n] for n in names) / sum(times[r][n] for n in names) for r in readers[1:]]
        print(f"{label:<12}" + " | ".join(cells) + " | " + "  ".join(f"{x:5.2f}" for x in ratios))

    print(f"{'':<12}" + " | ".join(f"{r + ': found, wrong, median ms':<32}" for r in readers) + " | ours/"
          + "  ours/".join(readers[1:]))
    by = {}
    for name, cat in categories.items():
        by.setdefault(cat, []).append(name)
    for cat, names in by.items():
        row(cat, names)
    codes = [n for n in categories if not categories[n].startswith("neg-")]
    row("with codes", codes)
    row("negatives", [n for n in categories if categories[n].startswith("neg-")])
    row("all", list(categories))
    print("result: " + summary(expected, categories, found, times, readers))


def summary(expected, categories, found, times, readers):
    """One line for docs/measurements.md: codes read by each reader, wrong texts and negatives
    read, and ours against each peer in total time."""
    codes = sum(len(t) for t in expected.values())
    parts = []
    for r in readers:
        hits = sum(sum(1 for t in expected[n] if t in found[r][n]) for n in categories)
        wrong = sum(sum(1 for g in found[r][n] if g not in expected[n]) for n in categories)
        parts.append(f"{r} {hits} of {codes} ({wrong} wrong)")
    ours = sum(times["ours"].values())
    ratios = [f"{ours / sum(times[r].values()):.2f} x {r}'s time" for r in readers[1:]]
    return "; ".join(parts) + (", ours at " + ", ".join(ratios) if ratios else "")


def check(out, results_path, minimums_path):
    """Fails unless our reader reads at least each kind's minimum number of codes, gives no wrong
    text and reads nothing from the negatives. The minimums only ever go up: raise one when a
    change reads more."""
    expected, categories = {}, {}
    with open(os.path.join(out, "manifest.tsv"), encoding="utf-8") as manifest:
        for line in manifest:
            parts = line.rstrip("\n").split("\t")
            expected[parts[0]] = parts[2:]
            categories[parts[0]] = parts[1]
    found = {}
    with open(results_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            name, reader, _ms, *texts = line.rstrip("\n").split("\t")
            if reader == "ours":
                found[name] = texts
    minimums = {}
    with open(minimums_path, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                category, minimum = line.split()
                minimums[category] = int(minimum)
    failed = False
    for category in sorted(set(categories.values())):
        names = [n for n in categories if categories[n] == category]
        hits = sum(sum(1 for t in expected[n] if t in found[n]) for n in names)
        wrong = sum(sum(1 for g in found[n] if g not in expected[n]) for n in names)
        codes = sum(len(expected[n]) for n in names)
        minimum = minimums.get(category, 0)
        verdict = "ok" if hits >= minimum and wrong == 0 else "FEWER THAN BEFORE" if hits < minimum else "WRONG TEXT"
        failed |= verdict != "ok"
        print(f"{category:<16} {hits:>3} of {codes:<3} read (at least {minimum}), {wrong} wrong  {verdict}")
    missing = set(minimums) - set(categories.values())
    if missing:
        print("kinds in the minimums but not in the corpus:", " ".join(sorted(missing)))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1] == "generate":
        generate(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4]))
    else:
        compare(sys.argv[2], sys.argv[3])
