#!/usr/bin/env python3
"""Writes a project folder of DXF and DWG drawings with external references
and the report lines a folder check of it must show, worked out here on its
own.

  make_project.py ROOT LIB WINROOT WINLIB DWGLIST
    ROOT, LIB: the project folder and a folder beside it (Linux paths);
    WINROOT, WINLIB: the same as the program sees them (Z:\\...).
    Writes the DXF drawings, and lists the DWG drawings in DWGLIST for
    make_project_dwg.exe to write (one a line: container, Windows path,
    fonts and saved references, see make_project_dwg.cpp).
    Prints the expected report lines, one a line (UTF-8).
  make_project.py ROOT - - - --heavy N
    Instead, N DXF drawings of 2,000 styles each, whose fonts all lie
    beside them (each drawing's check opens 2,000 files), slow to check, and
    prints nothing.

The project: 1,000 drawings on disk. bad\\ holds seven that cannot be read
(random bytes, an empty file, a DWG of its version alone, a DWG cut in
half) beside files of other kinds, which are skipped. xref\\ holds five,
DXF and DWG in turn, referring to each other in a loop by bare name.
d0\\ to d9\\ hold the rest; drawing j is a DWG when j % 3 is 1 (in the
containers of 2000, 2004, 2007 and 2018 in turn), else a DXF; it names
morvane_p{j%7}.shx and morvane_own.shx (which only d0\\ holds), and refers
by j % 10: 1 to ..\\xref\\x{j%5} (relative), 2 to LIB\\lib.dxf (absolute,
outside the project, which refers back to d0\\p000.dxf), 3 to
..\\gone\\g{j}.dxf (nowhere), 4 to C:\\nowhere\\<the drawing before it>
(found by its bare name in the referring drawing's folder when it is
there), 5 to LIB\\lib.dwg (absolute, a DWG that refers to lib.dxf beside
it by bare name).
"""
import os
import random
import sys

FOLDERS = 10
DRAWINGS = 1000
BAD = ['broken0.dwg', 'broken1.dwg', 'broken2.dwg', 'broken3.dwg', 'empty.dxf', 'cut.dwg', 'half.dwg']
# The DWG containers drawing j's are written in, by (j // 3) % 4.
CONTAINERS = ['2000', '2004', '2007', '2018']
XREFS = 5


def dxf(styles, references):
    g = []

    def put(code, value):
        g.append(f'{code:>3}\r\n{value}\r\n')

    put(0, 'SECTION'); put(2, 'HEADER'); put(9, '$ACADVER'); put(1, 'AC1015')
    put(9, '$DWGCODEPAGE'); put(3, 'ANSI_936'); put(0, 'ENDSEC')
    put(0, 'SECTION'); put(2, 'TABLES'); put(0, 'TABLE'); put(2, 'STYLE'); put(70, len(styles))
    for i, font in enumerate(styles):
        put(0, 'STYLE'); put(2, f'S{i}'); put(70, 0); put(40, '0.0'); put(3, font); put(4, '')
    put(0, 'ENDTAB'); put(0, 'ENDSEC')
    put(0, 'SECTION'); put(2, 'BLOCKS')
    for i, path in enumerate(references):
        put(0, 'BLOCK'); put(8, '0'); put(2, f'X{i}'); put(70, 4)
        put(10, '0.0'); put(20, '0.0'); put(30, '0.0'); put(3, f'X{i}'); put(1, path)
        put(0, 'ENDBLK'); put(8, '0')
    put(0, 'ENDSEC'); put(0, 'SECTION'); put(2, 'ENTITIES'); put(0, 'ENDSEC'); put(0, 'EOF')
    return ''.join(g)


def shx_font():
    """A small SHX text font: the font's information (shape 0) and an "A"."""
    import struct
    info = b'morvane\0' + bytes([8, 2, 0, 0])
    letter = b'A\0' + bytes([0x14, 0x1C, 0])
    table = struct.pack('<3H', 0, 0x41, 2) + struct.pack('<2H', 0, len(info)) + struct.pack('<2H', 0x41, len(letter))
    return b'AutoCAD-86 shapes 1.0\r\n\x1a' + table + info + letter + b'EOF'


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='gbk', newline='') as f:
        f.write(text)


def heavy(root, count):
    # Every font the drawings name lies beside them, so that each drawing's
    # check opens and reads 2,000 files.
    fonts = [f'morvane_h{k}.shx' for k in range(2000)]
    for j in range(count):
        folder = os.path.join(root, f'h{j // 100}')
        if j % 100 == 0:
            os.makedirs(folder, exist_ok=True)
            for font in fonts:
                with open(os.path.join(folder, font), 'wb') as f:
                    f.write(shx_font())
        write(os.path.join(folder, f'h{j:04}.dxf'), dxf(fonts, []))


def main():
    args = sys.argv[1:]
    root, lib, winroot, winlib = args[:4]
    if args[4] == '--heavy':
        heavy(root, int(args[5]))
        return
    dwg_list = []
    rng = random.Random(30)
    drawings = {}  # windows path (as the program names it) -> (fonts, saved references)
    on_disk = set()

    def add(rel, fonts, references, folder=root, winfolder=winroot, container='2018'):
        path = winfolder + '\\' + rel
        drawings[path] = (fonts, references)
        on_disk.add(path.upper())
        os.makedirs(os.path.dirname(os.path.join(folder, *rel.split('\\'))), exist_ok=True)
        if rel.endswith('.dwg'):
            dwg_list.append('\t'.join([container, path, '|'.join(fonts), '|'.join(references)]))
        else:
            write(os.path.join(folder, *rel.split('\\')), dxf(fonts, references))

    os.makedirs(os.path.join(root, 'bad'), exist_ok=True)
    for name in BAD:
        on_disk.add((winroot + '\\bad\\' + name).upper())
        if name == 'half.dwg':
            dwg_list.append('\t'.join(['2004', winroot + '\\bad\\' + name, 'morvane_half.shx', '', 'cut']))
            continue
        data = b'' if name == 'empty.dxf' else b'AC1015' if name == 'cut.dwg' else rng.randbytes(2048)
        with open(os.path.join(root, 'bad', name), 'wb') as f:
            f.write(data)
    for name in ['notes.txt', 'plan.dwg.bak', 'image.png']:
        with open(os.path.join(root, 'bad', name), 'wb') as f:
            f.write(b'not a drawing')
    xref = lambda k: f'x{k % XREFS}.' + ('dwg' if k % XREFS % 2 else 'dxf')
    for k in range(XREFS):
        add('xref\\' + xref(k), [f'morvane_x{k}.shx'], [xref(k + 1)], container=CONTAINERS[k % 4])
    add('lib.dxf', ['morvane_lib.shx'], [winroot + '\\d0\\p000.dxf'], lib, winlib)
    add('lib.dwg', ['morvane_libdwg.shx'], ['lib.dxf'], lib, winlib, '2007')
    plain = DRAWINGS - len(BAD) - XREFS
    per_folder = (plain + FOLDERS - 1) // FOLDERS
    names = [f'd{j // per_folder}\\p{j:03}.' + ('dwg' if j % 3 == 1 else 'dxf') for j in range(plain)]
    for j, rel in enumerate(names):
        refs = []
        kind = j % 10
        if kind == 1:
            refs = ['..\\xref\\' + xref(j)]
        elif kind == 2:
            refs = [winlib + '\\lib.dxf']
        elif kind == 3:
            refs = [f'..\\gone\\g{j}.dxf']
        elif kind == 4:
            refs = ['C:\\nowhere\\' + names[j - 1].split('\\')[1]]
        elif kind == 5:
            refs = [winlib + '\\lib.dwg']
        add(rel, [f'morvane_p{j % 7}.shx', 'morvane_own.shx'], refs, container=CONTAINERS[j // 3 % 4])
    with open(args[4], 'w', encoding='utf-8', newline='') as f:
        f.write(''.join(line + '\n' for line in dwg_list))

    own_folder = winroot + '\\d0'
    with open(os.path.join(root, 'd0', 'morvane_own.shx'), 'wb') as f:
        f.write(shx_font())

    def found(path, font):
        return font == 'morvane_own.shx' and path.upper().startswith(own_folder.upper() + '\\')

    def resolve(saved, referrer):
        folder = referrer.rsplit('\\', 1)[0]
        bare = saved.rsplit('\\', 1)[-1]
        first = saved if saved[1:2] == ':' else folder + '\\' + saved
        parts = []
        for step in first.split('\\'):
            if step == '..':
                parts.pop()
            elif step not in ('', '.'):
                parts.append(step)
        for candidate in ['\\'.join(parts), folder + '\\' + bare]:
            if candidate.upper() in on_disk:
                return candidate
        return None

    def reachable(start):
        out, met, stack = [], set(), [(start, True)]
        while stack:
            path, is_root = stack.pop()
            if path.upper() in met:
                continue
            met.add(path.upper())
            out.append((path, is_root))
            if path in drawings:
                for saved in reversed(drawings[path][1]):
                    hit = resolve(saved, path)
                    if hit:
                        stack.append((hit, False))
        return out

    roots = sorted([p for p in drawings if p.startswith(winroot + '\\')] +
                   [winroot + '\\bad\\' + n for n in BAD],
                   key=lambda p: p.upper().replace('\\', '\x01'))
    assert len(roots) == DRAWINGS
    rel = lambda p: p[len(winroot) + 1:]
    missing, order, installed = {}, [], []
    lost = []
    listed = set()
    for r in roots:
        for path, is_root in reachable(r):
            if path.upper() in listed:
                continue
            listed.add(path.upper())
            if path in drawings:
                name = rel(path) if path.startswith(winroot + '\\') else '外部参照 ' + path.rsplit('\\', 1)[1]
                for saved in drawings[path][1]:
                    if not resolve(saved, path):
                        lost.append(f'  {name}  外部参照 {saved}')
    for r in roots:
        counted = set()
        for path, is_root in reachable(r):
            if path not in drawings:
                continue
            name = rel(r) if is_root else rel(r) + '（外部参照 ' + path.rsplit('\\', 1)[1] + '）'
            for font in drawings[path][0]:
                if found(path, font):
                    if font not in installed:
                        installed.append(font)
                    continue
                if font not in missing:
                    missing[font] = [0, []]
                    order.append(font)
                if font in counted:
                    continue
                counted.add(font)
                missing[font][0] += 1
                if len(missing[font][1]) < 3:
                    missing[font][1].append(name)

    checked = DRAWINGS + 2
    out = [f'文件夹：{winroot}',
           f'检查了 {checked:,} 张图纸（其中外部参照 2 张），{len(BAD)} 张无法读取，{len(lost)} 个外部参照找不到。',
           f'缺少 {len(order)} 个字体，其中 0 个可在列表中下载。', '', '缺少的字体：']
    for font in order:
        n, first = missing[font]
        out.append(f'  {font}  字体  缺少，本软件未收录  {n:,} 张图纸：' + '、'.join(first) + (' 等' if n > 3 else ''))
    out += ['', '已安装的字体：'] + [f'  {font}  字体  已安装：{own_folder}' for font in installed]
    out += ['', '找不到的外部参照：'] + lost
    out += ['', '无法读取的图纸：'] + [f'  图纸无法读取：bad\\{n}（' for n in sorted(BAD)]
    sys.stdout.write('\n'.join(out) + '\n')


main()
