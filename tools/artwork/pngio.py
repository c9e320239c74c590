"""PNG output with the standard library only (zlib + struct).

Pictures arrive as rows of 8-bit tuples: (r, g, b) for 24-bit files,
(r, g, b, a) for files with alpha. The output is byte-for-byte reproducible:
no time stamp, no text chunks, fixed filter choice and compression level, so a
regenerated picture only shows up in git when its pixels changed.
"""

import struct
import zlib

_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filtered_row(row, prev, bpp):
    """Tries the five filters and keeps the one with the smallest sum of
    absolute values (the usual heuristic); ties go to the lower filter type."""
    n = len(row)
    candidates = []
    candidates.append(bytes(row))
    candidates.append(bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(n)))
    candidates.append(bytes((row[i] - prev[i]) & 0xFF for i in range(n)))
    candidates.append(bytes((row[i] - (((row[i - bpp] if i >= bpp else 0) + prev[i]) >> 1)) & 0xFF
                            for i in range(n)))
    candidates.append(bytes((row[i] - _paeth(row[i - bpp] if i >= bpp else 0, prev[i],
                                             prev[i - bpp] if i >= bpp else 0)) & 0xFF
                            for i in range(n)))

    def cost(data):
        return sum(v if v < 128 else 256 - v for v in data)

    best = min(range(5), key=lambda k: (cost(candidates[k]), k))
    return bytes([best]) + candidates[best]


def encode(width, height, rows, alpha):
    """Returns the bytes of a PNG file; rows hold width pixel tuples each."""
    channels = 4 if alpha else 3
    colour_type = 6 if alpha else 2
    raw = bytearray()
    prev = bytes(width * channels)
    for y in range(height):
        row = bytearray()
        for px in rows[y]:
            if len(px) != channels:
                raise ValueError("pixel %r does not have %d channels" % (px, channels))
            row.extend(px)
        if len(row) != width * channels:
            raise ValueError("row %d has the wrong width" % y)
        raw += _filtered_row(row, prev, channels)
        prev = bytes(row)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (_SIGNATURE + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))
