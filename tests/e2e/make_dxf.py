#!/usr/bin/env python3
"""Writes a small ASCII DXF (R2000) whose text styles and multi-line texts
name fonts, as a drawing made elsewhere would.

  make_dxf.py out.dxf [--size BYTES] [--r12] ITEM...
    style:NAME|FLAGS|FONT|BIGFONT|TRUETYPE   a STYLE record (TRUETYPE: the
                                             family in the ACAD xdata, or empty)
    mtext:STYLE|TEXT                         an MTEXT entity in that style
    xref:PATH                                an external reference: a block
                                             flagged as one, with its saved path
  --size pads the drawing with LINE entities to about that many bytes.
  --r12 writes an R12 file (AC1009) that names no code page, as R12 wrote
  it on a Chinese computer: its texts in GBK all the same.
"""
import sys


def main():
    args = sys.argv[1:]
    out = args.pop(0)
    size = 0
    if args and args[0] == '--size':
        args.pop(0)
        size = int(args.pop(0))
    r12 = bool(args) and args[0] == '--r12'
    if r12:
        args.pop(0)
    styles = [a[len('style:'):].split('|') for a in args if a.startswith('style:')]
    texts = [a[len('mtext:'):].split('|', 1) for a in args if a.startswith('mtext:')]
    xrefs = [a[len('xref:'):] for a in args if a.startswith('xref:')]
    g = []

    def put(code, value):
        g.append(f'{code:>3}\r\n{value}\r\n')

    put(0, 'SECTION'); put(2, 'HEADER'); put(9, '$ACADVER'); put(1, 'AC1009' if r12 else 'AC1015')
    if not r12:
        put(9, '$DWGCODEPAGE'); put(3, 'ANSI_936')
    put(0, 'ENDSEC')
    put(0, 'SECTION'); put(2, 'TABLES'); put(0, 'TABLE'); put(2, 'STYLE'); put(70, len(styles))
    for name, flags, font, bigfont, truetype in styles:
        put(0, 'STYLE'); put(2, name); put(70, flags); put(40, '0.0'); put(3, font); put(4, bigfont)
        if truetype:
            put(1001, 'ACAD'); put(1000, truetype); put(1071, 0)
    put(0, 'ENDTAB'); put(0, 'ENDSEC')
    if xrefs:
        put(0, 'SECTION'); put(2, 'BLOCKS')
        for i, path in enumerate(xrefs):
            # Flag 4: the block is an external reference, its drawing at group 1.
            put(0, 'BLOCK'); put(8, '0'); put(2, f'XREF{i}'); put(70, 4)
            put(10, '0.0'); put(20, '0.0'); put(30, '0.0'); put(3, f'XREF{i}'); put(1, path)
            put(0, 'ENDBLK'); put(8, '0')
        put(0, 'ENDSEC')
    put(0, 'SECTION'); put(2, 'ENTITIES')
    for style, text in texts:
        put(0, 'MTEXT'); put(8, '0'); put(10, '0.0'); put(20, '0.0'); put(40, '2.5'); put(7, style); put(1, text)
    written = sum(len(x) for x in g)
    line = 0
    while written < size:
        chunk = ''.join(f'{c:>3}\r\n{v}\r\n' for c, v in
                        ((0, 'LINE'), (8, '0'), (10, f'{line}.0'), (20, '0.0'), (11, f'{line}.5'), (21, '1.0')))
        g.append(chunk)
        written += len(chunk)
        line += 1
    put(0, 'ENDSEC'); put(0, 'EOF')
    with open(out, 'w', encoding='gbk', newline='') as f:
        f.write(''.join(g))


main()
