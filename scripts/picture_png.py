"""Writes the pictures the drawing scripts compute as RGBA PNG, or as raw
32-bit pixels that a program shows without decoding.

A picture is a function from a point (x, y) to (r, g, b, alpha), alpha from 0
to 1. Every pixel is sampled on a SUB x SUB grid, so edges come out
anti-aliased; the colour is averaged by coverage. Standard library only.
"""
import struct
import zlib

SUB = 4


def rgba_rows(width, height, pixel):
    """The picture's rows of straight R, G, B, A bytes."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    r, g, b, a = pixel(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (SUB * SUB)
            if alpha > 0:
                row += bytes(round(acc[i] / acc[3]) for i in range(3)) + bytes([round(255 * alpha)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def rgb32(width, height, pixel):
    """An opaque picture as raw pixels: width and height as little-endian
    32-bit numbers, then every pixel as the bytes B, G, R, 255 (Qt's RGB32 in
    memory on a little-endian machine), row by row."""
    out = bytearray(struct.pack("<II", width, height))
    for row in rgba_rows(width, height, pixel):
        for x in range(width):
            r, g, b, _ = row[4 * x:4 * x + 4]
            out += bytes([b, g, r, 255])
    return bytes(out)


def png(width, height, pixel):
    rows = [b"\x00" + row for row in rgba_rows(width, height, pixel)]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))
