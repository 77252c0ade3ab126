#!/usr/bin/env python3
"""Draws the two 14 x 14 button pictures of the run-time dialogs.

An OK mark (a green tick) and a cancel mark (a red cross), anti-aliased by
sampling every pixel on a 8 x 8 grid, written as RGBA PNG with the standard
library only. Run once; the PNGs are committed under resources/controls/.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 14
SUB = 8


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def render(segments, width, rgb):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])  # filter byte: none
        for x in range(SIZE):
            hits = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    px = x + (sx + 0.5) / SUB
                    py = y + (sy + 0.5) / SUB
                    if any(distance_to_segment(px, py, *s) <= width / 2 for s in segments):
                        hits += 1
            alpha = round(255 * hits / (SUB * SUB))
            row += bytes(rgb) + bytes([alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9))
            + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/controls")
    tick = [(2.0, 7.5, 5.5, 11.0), (5.5, 11.0, 12.0, 3.0)]
    cross = [(3.0, 3.0, 11.0, 11.0), (11.0, 3.0, 3.0, 11.0)]
    (out / "icon_ok_small.png").write_bytes(png(render(tick, 2.4, (0x1E, 0x8C, 0x2F))))
    (out / "icon_cancel_small.png").write_bytes(png(render(cross, 2.4, (0xC6, 0x28, 0x28))))


if __name__ == "__main__":
    main()
