#!/usr/bin/env python3
"""Draws the application icon and writes korvida-capture.ico (16, 24, 32, 48 and 256 px).

The icon is a rounded blue tile with white viewfinder corners around a coral dot: a capture
frame. Each size is drawn at 8x and reduced with a box filter, so small frames stay crisp
without hand tuning. Needs Pillow (python3-pil); run it from any folder.
"""
from pathlib import Path
from PIL import Image, ImageDraw

SIZES = (16, 24, 32, 48, 256)
SUPER = 8


def tile(size: int) -> Image.Image:
    big = size * SUPER
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pad = big * 0.04
    radius = big * 0.22
    # Vertical gradient from a lighter to a deeper blue, clipped to the rounded tile.
    grad = Image.new("RGBA", (big, big))
    gd = ImageDraw.Draw(grad)
    for y in range(big):
        t = y / (big - 1)
        gd.line([(0, y), (big, y)], fill=(int(52 + (23 - 52) * t), int(120 + (78 - 120) * t), int(246 + (196 - 246) * t), 255))
    mask = Image.new("L", (big, big), 0)
    ImageDraw.Draw(mask).rounded_rectangle([pad, pad, big - pad, big - pad], radius=radius, fill=255)
    img.paste(grad, (0, 0), mask)

    # Viewfinder corners: thicker at small sizes so they survive the reduction.
    stroke = big * (0.085 if size <= 24 else 0.065)
    inset = big * 0.22
    arm = big * 0.2
    white = (255, 255, 255, 255)
    for cx, cy, sx, sy in ((inset, inset, 1, 1), (big - inset, inset, -1, 1),
                           (inset, big - inset, 1, -1), (big - inset, big - inset, -1, -1)):
        x0, x1 = sorted((cx, cx + sx * arm))
        y0, y1 = sorted((cy, cy + sy * stroke))
        d.rectangle([x0, y0, x1, y1], fill=white)
        x0, x1 = sorted((cx, cx + sx * stroke))
        y0, y1 = sorted((cy, cy + sy * arm))
        d.rectangle([x0, y0, x1, y1], fill=white)

    r = big * (0.13 if size <= 24 else 0.11)
    c = big / 2
    d.ellipse([c - r, c - r, c + r, c + r], fill=(255, 112, 88, 255))
    return img.resize((size, size), Image.Resampling.BOX)


def main() -> None:
    here = Path(__file__).resolve().parent
    frames = [tile(s) for s in SIZES]
    frames[-1].save(here / "korvida-capture.ico", format="ICO", sizes=[(s, s) for s in SIZES],
                    append_images=frames[:-1])


if __name__ == "__main__":
    main()
