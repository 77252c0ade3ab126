#!/usr/bin/env python3
"""Draws the pictures of the info dialog's software and donation pages.

One 48 x 48 picture per program of the maker ("prog_<id>"): a rounded tile in
the program's own colour with a simple white mark, and one 200 x 48 donation
banner per language ("donde", "dones", "donfr", "donen"): a heart and three
coins on a band in the colours of the language. Sampled and written as PNG by
picture_png. Run once; the PNGs are committed under resources/framework/.
"""
import math
import sys
from pathlib import Path

from picture_png import png


def rounded_box(px, py, x0, y0, x1, y1, radius):
    cx = min(max(px, x0 + radius), x1 - radius)
    cy = min(max(py, y0 + radius), y1 - radius)
    return math.hypot(px - cx, py - cy) <= radius


def heart(px, py, cx, cy, size):
    x = (px - cx) / size
    y = (cy - py) / size + 0.25
    return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0


PROGRAMS = [
    ("xj", (214, 76, 56)), ("tb", (46, 125, 190)), ("fn", (60, 150, 90)), ("dq", (140, 80, 170)),
    ("ps", (230, 140, 40)), ("cv", (30, 150, 150)), ("lm", (90, 110, 130)), ("hs", (180, 60, 110)),
    ("fk", (120, 150, 40)), ("ts", (200, 100, 60)), ("sl", (70, 90, 200)), ("qw", (40, 120, 100)),
    ("zr", (160, 120, 60)), ("cl", (200, 60, 60)), ("fp", (100, 70, 150)), ("dw", (50, 100, 160)),
    ("ms", (150, 100, 40)), ("ic", (210, 80, 150)), ("rb", (60, 140, 200)),
]

# Marks: 0 ring, 1 bars, 2 diamond, 3 dot grid, 4 triangle; the index picks one.
def mark(kind, px, py):
    x, y = px - 24, py - 24
    if kind == 0:
        return 7 <= math.hypot(x, y) <= 12
    if kind == 1:
        return abs(y) <= 11 and (abs(x + 8) <= 2.5 or abs(x) <= 2.5 or abs(x - 8) <= 2.5) and y >= -11 + (x + 8) / 2
    if kind == 2:
        return abs(x) + abs(y) <= 12
    if kind == 3:
        return any(math.hypot(x - gx, y - gy) <= 3.2 for gx in (-8, 0, 8) for gy in (-8, 0, 8))
    return y <= 10 and y >= -12 + 2 * abs(x) * 0.9


def program_picture(index, colour):
    def pixel(px, py):
        if not rounded_box(px, py, 2, 2, 46, 46, 9):
            return (0, 0, 0, 0)
        if mark(index % 5, px, py):
            return (255, 255, 255, 1)
        shade = 1.0 - 0.25 * (py / 48)
        return tuple(min(255, round(c * (0.85 + 0.3 * shade))) for c in colour) + (1,)
    return png(48, 48, pixel)


DONATIONS = {
    "donde": [(0, 0, 0), (221, 0, 0), (255, 206, 0)],
    "dones": [(170, 21, 27), (241, 191, 0), (170, 21, 27)],
    "donfr": [(0, 85, 164), (255, 255, 255), (239, 65, 53)],
    "donen": [(1, 33, 105), (255, 255, 255), (200, 16, 46)],
}


def donation_picture(band):
    def pixel(px, py):
        if not rounded_box(px, py, 1, 1, 199, 47, 8):
            return (0, 0, 0, 0)
        if heart(px, py, 28, 24, 13):
            return (220, 40, 70, 1)
        for i, cx in enumerate((70, 96, 122)):
            d = math.hypot(px - cx, py - 24)
            if d <= 11:
                return (200, 160, 40, 1) if d > 8.5 else (240, 200, 70, 1)
        if px >= 146 and 8 <= py <= 40:
            return band[min(2, int((py - 8) / 32 * 3))] + (1,)
        return (250, 246, 236, 1)
    return png(200, 48, pixel)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources/framework"
    out.mkdir(parents=True, exist_ok=True)
    for index, (ident, colour) in enumerate(PROGRAMS):
        (out / f"prog_{ident}.png").write_bytes(program_picture(index, colour))
    for name, band in DONATIONS.items():
        (out / f"{name}.png").write_bytes(donation_picture(band))


if __name__ == "__main__":
    main()
