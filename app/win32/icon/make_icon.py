#!/usr/bin/env python3
"""Writes a Windows .ico file from the text pixel maps in a source file.

Source format (lines starting with '#' are comments):

    image <width> <height> <bits per pixel: 1 or 4>
    colour <char> <index>            one line per pixel character
    transparent <char>               optional: pixels shown as transparent
    <height rows of <width> pixel characters each>
    end

    palette <bits> <index> <RRGGBB>  the colour table of the images of that depth

Each image becomes one ICONDIRENTRY with a BITMAPINFOHEADER, the colour
table, the colour bitmap (bottom-up) and the 1-bit transparency mask.
"""
import struct
import sys


class SourceError(Exception):
    pass


def parse(text):
    palettes = {}
    images = []
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not line or line.startswith("#"):
            continue
        words = line.split()
        if words[0] == "palette":
            bits, index, rgb = int(words[1]), int(words[2]), words[3]
            table = palettes.setdefault(bits, {})
            if index >= (1 << bits) or index in table:
                raise SourceError(f"line {i}: bad palette index {index}")
            table[index] = int(rgb, 16)
        elif words[0] == "image":
            width, height, bits = int(words[1]), int(words[2]), int(words[3])
            if bits not in (1, 4):
                raise SourceError(f"line {i}: only 1 and 4 bits per pixel are supported")
            colours, transparent, rows = {}, set(), []
            while True:
                if i >= len(lines):
                    raise SourceError("image without end")
                raw = lines[i].rstrip("\n")
                i += 1
                body = raw.strip()
                if body == "end":
                    break
                if body.startswith("colour "):
                    _, ch, index = body.split()
                    colours[ch] = int(index)
                elif body.startswith("transparent "):
                    transparent.add(body.split()[1])
                elif body.startswith("#") or not body:
                    continue
                else:
                    if len(body) != width:
                        raise SourceError(f"line {i}: row of {len(body)} pixels, expected {width}")
                    rows.append(body)
            if len(rows) != height:
                raise SourceError(f"image {width}x{height}: {len(rows)} rows")
            for row in rows:
                for ch in row:
                    if ch not in colours and ch not in transparent:
                        raise SourceError(f"pixel character {ch!r} has no colour")
            images.append((width, height, bits, colours, transparent, rows))
        else:
            raise SourceError(f"line {i}: unknown keyword {words[0]!r}")
    for (_, _, bits, _, _, _) in images:
        table = palettes.get(bits, {})
        if sorted(table) != list(range(1 << bits)):
            raise SourceError(f"the {bits}-bit palette must give all {1 << bits} colours")
    return palettes, images


def padded(row_bytes):
    return row_bytes + b"\0" * ((-len(row_bytes)) % 4)


def pack_row(values, bits):
    out = bytearray()
    per_byte = 8 // bits
    for start in range(0, len(values), per_byte):
        byte = 0
        for k in range(per_byte):
            v = values[start + k] if start + k < len(values) else 0
            byte |= v << (8 - bits * (k + 1))
        out.append(byte)
    return bytes(out)


def image_data(palette, image):
    width, height, bits, colours, transparent, rows = image
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bits, 0, 0, 0, 0, 0, 0)
    table = b"".join(struct.pack("<BBBB", rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 0)
                     for _, rgb in sorted(palette.items()))
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bitmaps are stored bottom-up
        xor += padded(pack_row([0 if ch in transparent else colours[ch] for ch in row], bits))
        mask += padded(pack_row([1 if ch in transparent else 0 for ch in row], 1))
    return header + table + bytes(xor) + bytes(mask)


def build(palettes, images):
    blobs = [image_data(palettes[img[2]], img) for img in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for img, blob in zip(images, blobs):
        width, height, bits = img[0], img[1], img[2]
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 1 << bits, 0, 1, bits, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


def main(argv):
    if len(argv) != 3:
        print("usage: make_icon.py <source.txt> <output.ico>", file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        try:
            palettes, images = parse(f.read())
        except SourceError as e:
            print(f"{argv[1]}: {e}", file=sys.stderr)
            return 1
    data = build(palettes, images)
    with open(argv[2], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
