#!/usr/bin/env python3
"""Writes an SHX font file for the end-to-end tests, laid out as AutoCAD's
compiler lays them out (a writer of its own, apart from the program's reader
and the native tests' writer).

  make_shx.py <out.shx> <kind> [code...] [--ranges b1-e1,b2-e2] [--cut n]
    kind: text (shapes with shape 0), shapes (no shape 0), unifont, bigfont
    code: a shape number, decimal or 0x hexadecimal, or a range of them
      ("32-126"); or "gbk:字", a character's GBK code, for a big font
    --ranges: a big font's lead byte ranges (default 81-FE, hexadecimal)
    --cut n: the file without its last n bytes
"""
import struct
import sys


def shape(code):
    return b"S%d\x00\x14\x00" % code


def info(name, unifont):
    return name + b"\x00" + bytes([21, 7, 0]) + (b"\x00\x00" if unifont else b"") + b"\x00"


def main():
    args = sys.argv[1:]
    cut, ranges = 0, [(0x81, 0xFE)]
    if "--cut" in args:
        i = args.index("--cut")
        cut = int(args[i + 1])
        del args[i:i + 2]
    if "--ranges" in args:
        i = args.index("--ranges")
        ranges = [tuple(int(x, 16) for x in r.split("-")) for r in args[i + 1].split(",")]
        del args[i:i + 2]
    out, kind, codes = args[0], args[1], []
    for c in args[2:]:
        if c.startswith("gbk:"):
            b = c[4:].encode("gbk")
            codes.append(b[0] << 8 | b[1])
        elif "-" in c[1:]:
            first, last = c.split("-", 1)
            codes.extend(range(int(first, 0), int(last, 0) + 1))
        else:
            codes.append(int(c, 0))
    shapes = ([] if kind == "shapes" else [(0, info(b"Morvane e2e", kind == "unifont"))])
    shapes += [(c, shape(c)) for c in codes]
    if kind in ("text", "shapes"):
        numbers = [n for n, _ in shapes]
        data = b"AutoCAD-86 shapes 1.0\r\n\x1a" + struct.pack("<3H", min(numbers), max(numbers), len(shapes))
        data += b"".join(struct.pack("<2H", n, len(s)) for n, s in shapes) + b"".join(s for _, s in shapes)
    elif kind == "unifont":
        data = b"AutoCAD-86 unifont 1.0\r\n\x1a" + struct.pack("<IH", len(shapes), len(shapes[0][1])) + shapes[0][1]
        data += b"".join(struct.pack("<2H", n, len(s)) + s for n, s in shapes[1:])
    elif kind == "bigfont":
        head = b"AutoCAD-86 bigfont 1.0\r\n\x1a" + struct.pack("<3H", 8, len(shapes), len(ranges))
        head += b"".join(struct.pack("<2H", b, e) for b, e in ranges)
        offset = len(head) + 8 * len(shapes)
        slots = b""
        for n, s in shapes:
            slots += struct.pack("<2HI", n, len(s), offset)
            offset += len(s)
        data = head + slots + b"".join(s for _, s in shapes)
    else:
        sys.exit("make_shx.py: unknown kind " + kind)
    data += b"EOF"
    with open(out, "wb") as f:
        f.write(data[:len(data) - cut] if cut else data)


main()
