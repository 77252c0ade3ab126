#!/usr/bin/env python3
"""Draws the picker's pictures: the copy and colour-dialog glyphs of its
buttons and the English splash and header pictures of the program object.

Shapes only (no lettering), sampled and written by picture_png: the glyphs as
PNG; the splash and header as PNG to look at and as raw RGB32 pixels, which
the program shows without decoding anything at start. Run once; the files are
committed under resources/app/.
"""
import colorsys
import math
import sys
from pathlib import Path

from picture_png import png, rgb32


def in_rect(x, y, left, top, right, bottom):
    return left <= x < right and top <= y < bottom


def copy_glyph(x, y):
    # Two sheets, the front one offset down and right.
    for (l, t) in ((8, 7), (3, 2)):
        if in_rect(x, y, l, t, l + 10, t + 12):
            edge = not in_rect(x, y, l + 1.2, t + 1.2, l + 8.8, t + 10.8)
            if (l, t) == (8, 7) or not in_rect(x, y, 8, 7, 18, 19):
                return (60, 70, 90, 1.0) if edge else (255, 255, 255, 1.0)
    return (0, 0, 0, 0.0)


def colordialog_glyph(x, y):
    # A two-by-two block of colour squares.
    colours = [(220, 50, 50), (50, 170, 60), (40, 90, 210), (240, 190, 30)]
    for i, (l, t) in enumerate(((2, 2), (11, 2), (2, 11), (11, 11))):
        if in_rect(x, y, l, t, l + 7, t + 7):
            return colours[i] + (1.0,)
    return (0, 0, 0, 0.0)


def banner(width, height):
    cx, cy, radius = height * 0.5, height * 0.5, height * 0.36

    def pixel(x, y):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        if d <= radius:
            hue = (math.atan2(dy, dx) / (2 * math.pi)) % 1.0
            r, g, b = colorsys.hsv_to_rgb(hue, min(1.0, d / radius), 1.0)
            return (r * 255, g * 255, b * 255, 1.0)
        # A calm gradient behind the colour wheel.
        t = x / width
        return (40 + 30 * t, 60 + 40 * t, 110 + 60 * t, 1.0)

    return pixel


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/app")
    (out / "copy.png").write_bytes(png(20, 20, copy_glyph))
    (out / "colordialog.png").write_bytes(png(20, 20, colordialog_glyph))
    for name, width, height in (("splash_en", 300, 120), ("header_en", 400, 60)):
        (out / f"{name}.png").write_bytes(png(width, height, banner(width, height)))
        (out / f"{name}.rgb32").write_bytes(rgb32(width, height, banner(width, height)))


if __name__ == "__main__":
    main()
