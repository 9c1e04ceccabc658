#!/usr/bin/env python3
"""Draws the program icon (a blue disc with a white V) and writes it as a Windows .ico file.

    tools/app_icon/make_icon.py host/resources/vesk_vpn.ico

Sizes 16 to 48 are stored as 32-bit bitmaps, 256 as PNG, as Windows expects. Standard library
only.
"""
import math
import struct
import sys
import zlib

BLUE = (0x1E, 0x6F, 0xE0)
WHITE = (0xFF, 0xFF, 0xFF)
SIZES = (16, 24, 32, 48, 256)
SUPERSAMPLING = 4


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def colour_at(x, y):
    """Colour and coverage of a point of the unit square, y downwards."""
    if math.hypot(x - 0.5, y - 0.5) > 0.47:
        return None
    stroke = 0.075
    left = segment_distance(x, y, 0.30, 0.30, 0.50, 0.72)
    right = segment_distance(x, y, 0.70, 0.30, 0.50, 0.72)
    return WHITE if min(left, right) <= stroke else BLUE


def render(size):
    """Rows of (r, g, b, a), top row first."""
    rows = []
    n = SUPERSAMPLING
    for row in range(size):
        pixels = []
        for column in range(size):
            r = g = b = covered = 0
            for sy in range(n):
                for sx in range(n):
                    colour = colour_at((column + (sx + 0.5) / n) / size, (row + (sy + 0.5) / n) / size)
                    if colour:
                        covered += 1
                        r, g, b = r + colour[0], g + colour[1], b + colour[2]
            if covered:
                pixels.append((r // covered, g // covered, b // covered, 255 * covered // (n * n)))
            else:
                pixels.append((0, 0, 0, 0))
        rows.append(pixels)
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def bitmap(size, rows):
    # BITMAPINFOHEADER with doubled height (colour plus mask), bottom-up BGRA, then the AND mask.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)
    return header + colour + mask


def main(path):
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, png(size, rows) if size >= 256 else bitmap(size, rows)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(path, "wb") as file:
        file.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
