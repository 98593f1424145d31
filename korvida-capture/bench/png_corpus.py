#!/usr/bin/python3
"""Screenshots for the PNG benchmarks, rendered with Pillow and real fonts (Nanum, from
scripts/setup), deterministic for a seed:

  text      a document page: headings, paragraphs, links, a code block, text with ClearType-like
            colour fringes (three horizontal subpixels)
  ui        an application window: title bar, toolbar, a sidebar list with icons, a table with
            alternating rows, a status bar; greyscale-smoothed text, Korean and Latin
  photo     a photograph-like picture filling the screen: sky, layered fractal terrain, soft
            shapes and sensor grain
  gradient  a wallpaper of smooth gradients with a taskbar
  desktop   the photo as wallpaper under a document window and an application window

Each is written at 1920x1080 and 3840x2160 (the larger with everything at twice the scale, as on a
200 % display) as raw RGBA bytes, named <kind>-<width>x<height>.rgba.

  png_corpus.py <folder> [seed]
"""
import random
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONTS = "/usr/share/fonts/truetype/nanum/"
WORDS = ("the of and to in is that for it with as was on be by this are from at or an have not "
         "which one all were when we there can more if out so said what up its about into than them "
         "capture screen window image file folder select region scroll editor clipboard colour "
         "arrow label blur crop rotate history settings display pixel network storage").split()
KOREAN = "캡처 화면 저장 클립보드 편집 창 영역 폴더 설정 최근 파일 이미지 복사 회전 자르기".split()


def font(name, size):
    return ImageFont.truetype(FONTS + name, size)


def sentence(rng, words):
    return " ".join(rng.choice(WORDS) for _ in range(words)).capitalize() + "."


def wrap(draw, text, face, width):
    lines, line = [], ""
    for word in text.split():
        candidate = f"{line} {word}".strip()
        if draw.textlength(candidate, font=face) > width and line:
            lines.append(line)
            line = word
        else:
            line = candidate
    return lines + [line]


def cleartype_text(base, masks):
    """Draws text coverage masks (one per ink colour) into base the way subpixel smoothing does:
    each colour channel sees the coverage a third of a pixel left of, at or right of the pixel's
    centre, which leaves coloured fringes on every glyph edge."""
    for colour, mask in masks.items():
        channels = []
        for c, (bg, ink) in enumerate(zip(base.split(), colour)):
            shift = (c - 1) / 3
            cover = mask.transform(mask.size, Image.Transform.AFFINE, (1, 0, shift, 0, 1, 0), Image.Resampling.BILINEAR)
            channels.append(Image.composite(Image.new("L", base.size, ink), bg, cover))
        base.paste(Image.merge("RGB", channels))


def document(rng, size, scale):
    w, h = size
    page = Image.new("RGB", size, (255, 255, 255))
    d = ImageDraw.Draw(page)
    d.rectangle((0, 0, w, 40 * scale), fill=(243, 243, 243))
    d.line((0, 40 * scale, w, 40 * scale), fill=(218, 218, 218), width=scale)
    margin = max(40 * scale, (w - 900 * scale) // 2)
    column = w - 2 * margin
    body, heading, code = (font("NanumGothic.ttf", 15 * scale), font("NanumGothicBold.ttf", 24 * scale),
                           font("NanumGothicCoding.ttf", 14 * scale))
    masks = {}

    def ink(colour):
        return ImageDraw.Draw(masks.setdefault(colour, Image.new("L", size, 0)))

    ink((30, 30, 30)).text((16 * scale, 11 * scale), "Korvida notes - " + rng.choice(KOREAN),
                           font=font("NanumGothic.ttf", 14 * scale), fill=255)
    y = 70 * scale
    while y < h - 40 * scale:
        kind = rng.random()
        if kind < 0.15:
            ink((20, 20, 20)).text((margin, y), sentence(rng, 4), font=heading, fill=255)
            y += 44 * scale
        elif kind < 0.25:
            lines = [("    " * rng.randrange(3)) + " ".join(rng.choice(WORDS) for _ in range(rng.randrange(2, 8))) + ";"
                     for _ in range(rng.randrange(3, 9))]
            d.rectangle((margin - 8 * scale, y - 6 * scale, margin + column, y + len(lines) * 20 * scale + 6 * scale),
                        fill=(246, 248, 250), outline=(225, 228, 232), width=scale)
            for i, line in enumerate(lines):
                ink((36, 41, 47)).text((margin, y + i * 20 * scale), line, font=code, fill=255)
            y += len(lines) * 20 * scale + 28 * scale
        else:
            text = " ".join(sentence(rng, rng.randrange(6, 18)) for _ in range(rng.randrange(2, 6)))
            for line in wrap(d, text, body, column):
                x = margin
                for word in line.split(" "):
                    colour = (0, 102, 204) if rng.random() < 0.04 else (36, 36, 36)
                    ink(colour).text((x, y), word, font=body, fill=255)
                    x += body.getlength(word + " ")
                y += 24 * scale
            y += 14 * scale
    cleartype_text(page, masks)
    return page


def app_window(rng, size, scale):
    w, h = size
    win = Image.new("RGB", size, (250, 250, 250))
    d = ImageDraw.Draw(win)
    label, small, bold = (font("NanumGothic.ttf", 13 * scale), font("NanumGothic.ttf", 12 * scale),
                          font("NanumGothicBold.ttf", 13 * scale))
    d.rectangle((0, 0, w, 32 * scale), fill=(32, 32, 32))
    d.text((12 * scale, 8 * scale), "Korvida Capture - " + rng.choice(KOREAN), font=label, fill=(240, 240, 240))
    for i, colour in enumerate(((232, 17, 35), (80, 80, 80), (80, 80, 80))):
        d.rectangle((w - (i + 1) * 46 * scale, 0, w - i * 46 * scale - 1, 32 * scale), fill=colour if i == 0 else (32, 32, 32))
    d.rectangle((0, 32 * scale, w, 72 * scale), fill=(240, 240, 240))
    for i in range(12):
        x = 10 * scale + i * 40 * scale
        d.rounded_rectangle((x, 38 * scale, x + 30 * scale, 66 * scale), radius=4 * scale, fill=(225, 225, 225))
        d.ellipse((x + 8 * scale, 45 * scale, x + 22 * scale, 59 * scale),
                  fill=rng.choice(((0, 120, 215), (16, 124, 16), (202, 80, 16), (118, 118, 118))))
    side = 260 * scale
    d.rectangle((0, 72 * scale, side, h - 24 * scale), fill=(243, 243, 243))
    for i, y in enumerate(range(84 * scale, h - 40 * scale, 30 * scale)):
        if i == 3:
            d.rectangle((0, y - 4 * scale, side, y + 22 * scale), fill=(204, 228, 247))
        d.rounded_rectangle((14 * scale, y, 30 * scale, y + 16 * scale), radius=3 * scale,
                            fill=rng.choice(((255, 185, 0), (0, 120, 215), (232, 17, 35), (16, 124, 16))))
        text = rng.choice(KOREAN) + " " + " ".join(rng.choice(WORDS) for _ in range(rng.randrange(1, 3)))
        d.text((40 * scale, y), text, font=label, fill=(30, 30, 30))
    columns = (side + 16 * scale, side + 320 * scale, side + 520 * scale, side + 700 * scale)
    d.rectangle((side, 72 * scale, w, 100 * scale), fill=(255, 255, 255))
    for x, title in zip(columns, ("Name", "Date modified", "Type", "Size")):
        d.text((x, 80 * scale), title, font=bold, fill=(60, 60, 60))
    for i, y in enumerate(range(104 * scale, h - 30 * scale, 26 * scale)):
        if i % 2:
            d.rectangle((side, y - 4 * scale, w, y + 22 * scale), fill=(245, 247, 250))
        d.text((columns[0], y), f"Korvida Shot 2025-03-{1 + i % 28:02d} {rng.randrange(24):02d}-{rng.randrange(60):02d}.png",
               font=small, fill=(30, 30, 30))
        d.text((columns[1], y), f"2025-03-{1 + i % 28:02d} {rng.randrange(24):02d}:{rng.randrange(60):02d}", font=small,
               fill=(90, 90, 90))
        d.text((columns[2], y), rng.choice(("PNG 파일", "JPEG image", "Folder")), font=small, fill=(90, 90, 90))
        d.text((columns[3], y), f"{rng.randrange(20, 9000):,} KB", font=small, fill=(90, 90, 90))
    d.rectangle((0, h - 24 * scale, w, h), fill=(0, 120, 215))
    d.text((10 * scale, h - 20 * scale), f"{rng.randrange(100, 999)} items  " + rng.choice(KOREAN), font=small, fill=(255, 255, 255))
    return win


def octave_noise(rng, size, octaves):
    w, h = size
    out = None
    for k in range(octaves):
        cells = (4 * 2 ** k + 1, 3 * 2 ** k + 1)
        layer = Image.frombytes("RGB", cells, rng.randbytes(cells[0] * cells[1] * 3)).resize(size, Image.Resampling.BICUBIC)
        out = layer if out is None else Image.blend(out, layer, 0.45 / (1 + 0.35 * k))
    return out


def photo(rng, size):
    w, h = size
    sky = Image.linear_gradient("L").resize(size, Image.Resampling.BICUBIC)
    top, horizon = Image.new("RGB", size, (70, 120, 190)), Image.new("RGB", size, (205, 220, 235))
    picture = Image.composite(horizon, top, sky)
    terrain = octave_noise(rng, size, 9)
    grade = Image.new("RGB", size, (60, 90, 40))
    land = Image.blend(terrain, grade, 0.55)
    edge = Image.new("L", size, 0)
    ImageDraw.Draw(edge).polygon([(0, h)] + [(x, int(h * (0.45 + 0.12 * ((x * 7919 + rng.randrange(50)) % 97) / 97)))
                                            for x in range(0, w + w // 24, w // 24)] + [(w, h)], fill=255)
    picture = Image.composite(land, picture, edge.filter(ImageFilter.GaussianBlur(w / 400)))
    shapes = Image.new("RGB", size)
    mask = Image.new("L", size, 0)
    ds, dm = ImageDraw.Draw(shapes), ImageDraw.Draw(mask)
    for _ in range(14):
        x, y, r = rng.randrange(w), rng.randrange(h // 3, h), rng.randrange(w // 60, w // 12)
        ds.ellipse((x - r, y - r, x + r, y + r), fill=tuple(rng.randrange(30, 200) for _ in range(3)))
        dm.ellipse((x - r, y - r, x + r, y + r), fill=rng.randrange(90, 200))
    picture = Image.composite(shapes, picture, mask.filter(ImageFilter.GaussianBlur(w / 300)))
    texture = octave_noise(rng, size, 10)
    picture = Image.blend(picture, texture, 0.12)
    grain = Image.frombytes("L", size, rng.randbytes(w * h)).filter(ImageFilter.GaussianBlur(0.6))
    return ImageChops.add(Image.blend(picture, Image.merge("RGB", (grain,) * 3), 0.08), Image.new("RGB", size, (0, 0, 0)))


def gradient(size, scale):
    w, h = size
    down = Image.linear_gradient("L").resize(size, Image.Resampling.BICUBIC)
    across = Image.linear_gradient("L").rotate(90).resize(size, Image.Resampling.BICUBIC)
    diagonal = Image.blend(down, across, 0.4)
    glow = Image.radial_gradient("L").resize(size, Image.Resampling.BICUBIC)
    screen = Image.composite(Image.new("RGB", size, (14, 46, 94)), Image.new("RGB", size, (152, 64, 132)), diagonal)
    screen = Image.composite(screen, Image.new("RGB", size, (250, 190, 120)), glow)
    taskbar(screen, scale)
    return screen


def taskbar(screen, scale):
    w, h = screen.size
    d = ImageDraw.Draw(screen)
    d.rectangle((0, h - 40 * scale, w, h), fill=(32, 32, 36))
    for i in range(9):
        x = 12 * scale + i * 48 * scale
        d.rounded_rectangle((x, h - 34 * scale, x + 30 * scale, h - 8 * scale), radius=5 * scale,
                            fill=((0, 120, 215), (255, 185, 0), (16, 124, 16), (232, 17, 35))[i % 4])
    d.text((w - 90 * scale, h - 29 * scale), "오후 3:42", font=font("NanumGothic.ttf", 13 * scale), fill=(240, 240, 240))


def desktop(rng, size, scale, wallpaper):
    w, h = size
    screen = wallpaper.copy()
    doc = document(rng, (w * 11 // 20, h * 7 // 10), scale)
    app = app_window(rng, (w * 9 // 20, h * 6 // 10), scale)
    for window, (x, y) in ((doc, (w // 12, h // 14)), (app, (w // 2, h // 4))):
        shadow = Image.new("L", size, 0)
        ImageDraw.Draw(shadow).rectangle((x + 4 * scale, y + 6 * scale, x + window.width + 4 * scale, y + window.height + 6 * scale),
                                         fill=90)
        screen = Image.composite(Image.new("RGB", size, (0, 0, 0)), screen, shadow.filter(ImageFilter.GaussianBlur(8 * scale)))
        screen.paste(window, (x, y))
    taskbar(screen, scale)
    return screen


def main():
    folder = Path(sys.argv[1])
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    folder.mkdir(parents=True, exist_ok=True)
    for (w, h), scale in (((1920, 1080), 1), ((3840, 2160), 2)):
        rng = random.Random(seed * 1000 + scale)
        picture = photo(rng, (w, h))
        screens = {
            "text": document(rng, (w, h), scale),
            "ui": app_window(rng, (w, h), scale),
            "photo": picture,
            "gradient": gradient((w, h), scale),
            "desktop": desktop(rng, (w, h), scale, picture),
        }
        for kind, screen in screens.items():
            (folder / f"{kind}-{w}x{h}.rgba").write_bytes(screen.convert("RGBA").tobytes())


if __name__ == "__main__":
    main()
