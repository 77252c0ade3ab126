#!/usr/bin/env python3
"""Draws the picker's pictures: the copy and colour-dialog glyphs of its
buttons and the English splash and header pictures of the program object.

Shapes only (no lettering), anti-aliased by sampling every pixel on a 4 x 4
grid, written as RGBA PNG with the standard library only. Run once; the PNGs
are committed under resources/app/.
"""
import colorsys
import math
import struct
import sys
import zlib
from pathlib import Path

SUB = 4


def png(width, height, pixel):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    r, g, b, a = pixel(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SUB * SUB
            alpha = acc[3] / n
            if alpha > 0:
                row += bytes(round(acc[i] / acc[3]) for i in range(3))
            else:
                row += b"\0\0\0"
            row.append(round(alpha * 255))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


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
    (out / "splash_en.png").write_bytes(png(300, 120, banner(300, 120)))
    (out / "header_en.png").write_bytes(png(400, 60, banner(400, 60)))


if __name__ == "__main__":
    main()
