#!/usr/bin/env python3
"""Builds the font sheet Media/fontimage.png from tools/font_6x10.txt.

Usage, from the repository root:
  python3 tools/make_font.py                      # font_6x10.txt -> Media/fontimage.png
  python3 tools/make_font.py --from-pcf FILE.pcf.gz  # rewrite font_6x10.txt from a PCF font
  python3 tools/make_font.py --preview TEXT OUT.png   # TEXT drawn with the sheet, 4x, to look at
  python3 tools/make_font.py --sheet OUT.png          # every glyph, 16 a row, 3x (docs/font_sheet.png)

The sheet is one row of 95 cells of 6x10 pixels for the codes 32 to 126, black
glyphs on pure cyan (0, 255, 255), which the game keys out; the space cell is
all cyan. The glyphs in font_6x10.txt ('#' ink, '.' background, ten rows of six
per code) were taken once from the X11 misc-fixed 6x10 font, which is in the
public domain ("Public domain font. Share and enjoy."), as installed by
Debian's xfonts-base at /usr/share/fonts/X11/misc/6x10.pcf.gz. The text file is
the source: edit a glyph there and rerun. Only the standard library is used.
"""
import gzip
import struct
import sys
import zlib

FIRST, LAST = 32, 126
CELL_W, CELL_H = 6, 10
SOURCE = "tools/font_6x10.txt"
SHEET = "Media/fontimage.png"
INK = (0, 0, 0)
KEY = (0, 255, 255)

# PCF table types and format bits.
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8
PCF_COMPRESSED_METRICS = 0x100


class Table:
    def __init__(self, data, offset):
        self.data = data
        self.pos = offset
        (self.format,) = struct.unpack_from("<i", data, offset)
        self.pos += 4
        self.big = bool(self.format & 4)

    def read(self, code):
        value = struct.unpack_from((">" if self.big else "<") + code, self.data, self.pos)
        self.pos += struct.calcsize(code)
        return value[0]


def read_pcf(path):
    """Returns {code: rows of '#'/'.' strings} for the codes FIRST..LAST."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:4] != b"\x01fcp":
        sys.exit(path + ": not a PCF font")
    (count,) = struct.unpack_from("<i", data, 4)
    tables = {}
    for i in range(count):
        kind, _, _, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
        tables[kind] = offset

    accel = Table(data, tables.get(PCF_BDF_ACCELERATORS, tables[PCF_ACCELERATORS]))
    accel.pos += 8  # seven flag bytes and a pad byte
    font_ascent = accel.read("i")

    t = Table(data, tables[PCF_METRICS])
    metrics = []
    if t.format & PCF_COMPRESSED_METRICS:
        for _ in range(t.read("h")):
            lsb, rsb, width, ascent, descent = (t.read("B") - 0x80 for _ in range(5))
            metrics.append((lsb, rsb, ascent, descent))
    else:
        for _ in range(t.read("i")):
            lsb, rsb, width, ascent, descent, _ = (t.read("h") for _ in range(6))
            metrics.append((lsb, rsb, ascent, descent))

    t = Table(data, tables[PCF_BITMAPS])
    glyph_total = t.read("i")
    offsets = [t.read("i") for _ in range(glyph_total)]
    t.pos += 16  # the four padded sizes
    bits_start = t.pos
    pad = 1 << (t.format & 3)
    msb_first = bool(t.format & 8)

    t = Table(data, tables[PCF_BDF_ENCODINGS])
    min2, max2, min1, max1, _default = (t.read("h") for _ in range(5))
    if min1 != 0:
        sys.exit(path + ": the font has no codes below 256")
    # Codes below 256 are the first row of the (possibly two-byte) encoding.
    index = {code: t.read("H") for code in range(min2, max2 + 1)}

    glyphs = {}
    for code in range(FIRST, LAST + 1):
        rows = [["."] * CELL_W for _ in range(CELL_H)]
        g = index.get(code, 0xFFFF)
        if g != 0xFFFF:
            lsb, rsb, ascent, descent = metrics[g]
            width = rsb - lsb
            stride = (width + 7) // 8
            stride = (stride + pad - 1) // pad * pad
            for r in range(ascent + descent):
                line = data[bits_start + offsets[g] + r * stride:][:stride]
                for c in range(width):
                    byte = line[c // 8]
                    bit = (byte >> (7 - c % 8)) & 1 if msb_first else (byte >> (c % 8)) & 1
                    x, y = lsb + c, font_ascent - ascent + r
                    if bit and 0 <= x < CELL_W and 0 <= y < CELL_H:
                        rows[y][x] = "#"
        glyphs[code] = ["".join(r) for r in rows]
    return glyphs


def write_source(glyphs, path):
    with open(path, "w") as f:
        f.write("# 6x10 glyphs for codes 32..126, from the public-domain X11 misc-fixed 6x10\n")
        f.write("# font. '#' is ink, '.' is background. Rebuild the sheet: tools/make_font.py\n")
        for code in range(FIRST, LAST + 1):
            f.write("char %d %r\n" % (code, chr(code)))
            for row in glyphs[code]:
                f.write(row + "\n")


def read_source(path):
    glyphs, code = {}, None
    for line in open(path):
        line = line.rstrip("\n")
        if not line or line.startswith("#") and not set(line) <= set("#."):
            continue
        if line.startswith("char "):
            code = int(line.split()[1])
            glyphs[code] = []
            continue
        if len(line) != CELL_W or not set(line) <= set("#."):
            sys.exit("%s: bad glyph row %r for code %r" % (path, line, code))
        glyphs[code].append(line)
    for code in range(FIRST, LAST + 1):
        if len(glyphs.get(code, [])) != CELL_H:
            sys.exit("%s: code %d needs %d rows" % (path, code, CELL_H))
    if any("#" in row for row in glyphs[32]):
        sys.exit(path + ": the space cell must stay blank")
    return glyphs


def write_png(path, width, height, pixel):
    raw = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def sheet_pixel(glyphs):
    def pixel(x, y):
        code = FIRST + x // CELL_W
        return INK if glyphs[code][y][x % CELL_W] == "#" else KEY
    return pixel


def preview(glyphs, text, path, scale=4):
    width, height = (len(text) * CELL_W + 4) * scale, (CELL_H + 4) * scale

    def pixel(x, y):
        x, y = x // scale - 2, y // scale - 2
        if 0 <= y < CELL_H and 0 <= x < len(text) * CELL_W:
            code = ord(text[x // CELL_W])
            if FIRST <= code <= LAST and glyphs[code][y][x % CELL_W] == "#":
                return INK
        return (255, 255, 255)

    write_png(path, width, height, pixel)


def sheet_picture(glyphs, path, scale=3, per_row=16, gap=2):
    """Every glyph of the sheet at scale, per_row cells a row in code order,
    each 6x10 cell on a pale ground so its edges show, gap pixels apart."""
    codes = list(range(FIRST, LAST + 1))
    rows = (len(codes) + per_row - 1) // per_row
    pitch_x, pitch_y = CELL_W + gap, CELL_H + gap
    width, height = (per_row * pitch_x + gap) * scale, (rows * pitch_y + gap) * scale

    def pixel(x, y):
        x, y = x // scale - gap, y // scale - gap
        if x < 0 or y < 0 or x % pitch_x >= CELL_W or y % pitch_y >= CELL_H:
            return (255, 255, 255)
        i = y // pitch_y * per_row + x // pitch_x
        if i >= len(codes):
            return (255, 255, 255)
        return INK if glyphs[codes[i]][y % pitch_y][x % pitch_x] == "#" else (224, 240, 240)

    write_png(path, width, height, pixel)


def main(args):
    if args[:1] == ["--from-pcf"] and len(args) == 2:
        write_source(read_pcf(args[1]), SOURCE)
    elif args[:1] == ["--preview"] and len(args) == 3:
        preview(read_source(SOURCE), args[1], args[2])
    elif args[:1] == ["--sheet"] and len(args) == 2:
        sheet_picture(read_source(SOURCE), args[1])
    elif not args:
        write_png(SHEET, (LAST - FIRST + 1) * CELL_W, CELL_H, sheet_pixel(read_source(SOURCE)))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
