#!/usr/bin/env python3
"""Checks that an i686 build can unwind every exception it throws.

  check_unwind_tables.py --objdump OBJDUMP --nm NM --flag FLAG
      [--exe EXE | --listing FILE]... [--compile-commands JSON] [--library LIB]...

--exe: the program's .eh_frame must hold no two frame
  descriptions (FDEs) whose ranges overlap, and no empty FDE that starts
  inside or at the start of another. libgcc sorts the FDEs by start and
  looks a return address up by bisection; an empty FDE where a real one
  starts can be the one it lands on, it then finds no frame, and the throw
  ends the process.
  A stripped exe has lost the string table that held the section's long
  name (it is then ".eh_fram") and objdump no longer reads its frames, so
  the section is read here, from the file's own bytes.
--listing: the same check on a saved `objdump --dwarf=frames` listing.
--compile-commands: every C and C++ compile of the tree passes FLAG.
--library: a static library linked into the program but built outside the
  tree has no function split into hot and cold parts (no ".cold" symbol).

Prints each fault found; exits 1 when there is any, 0 otherwise.
"""
import argparse
import json
import re
import shlex
import struct
import subprocess
import sys

FDE = re.compile(r"^([0-9a-f]+) [0-9a-f]+ [0-9a-f]+ FDE cie=[0-9a-f]+ pc=([0-9a-f]+)\.\.([0-9a-f]+)$")


def frame_descriptions(listing):
    """(offset, start, end) of every FDE in an objdump --dwarf=frames listing."""
    out = []
    for line in listing.splitlines():
        m = FDE.match(line.strip())
        if m:
            out.append((int(m.group(1), 16), int(m.group(2), 16), int(m.group(3), 16)))
    return out


SECTION = re.compile(r"^\s*\d+\s+(\.eh_fram\w*)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)")

# DWARF pointer encodings (the low nibble is the format, bit 0x10 pc-relative).
DW_EH_PE_ABSPTR, DW_EH_PE_UDATA4, DW_EH_PE_SDATA4, DW_EH_PE_PCREL, DW_EH_PE_OMIT = 0x00, 0x03, 0x0B, 0x10, 0xFF


def uleb(data, pos):
    value = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, pos


def encoded_pointer(data, pos, encoding, address):
    if encoding & 0x0F not in (DW_EH_PE_ABSPTR, DW_EH_PE_UDATA4, DW_EH_PE_SDATA4):
        raise ValueError(f"pointer encoding {encoding:#x} is not one an i686 build writes")
    value = struct.unpack_from("<i" if encoding & 0x0F == DW_EH_PE_SDATA4 else "<I", data, pos)[0]
    if encoding & 0x70 == DW_EH_PE_PCREL:
        value += address + pos
    return value & 0xFFFFFFFF, pos + 4


def exe_frame_descriptions(objdump, exe):
    """(offset, start, end) of every FDE in an exe's .eh_frame section."""
    headers = subprocess.run([objdump, "-h", exe], check=True, capture_output=True, text=True).stdout
    found = [SECTION.match(line) for line in headers.splitlines()]
    found = [m for m in found if m]
    if not found:
        return []
    size, vma, file_offset = (int(found[0].group(i), 16) for i in (2, 3, 4))
    with open(exe, "rb") as f:
        f.seek(file_offset)
        data = f.read(size)
    fde_encoding = {}  # CIE offset -> how its FDEs store their start
    out = []
    pos = 0
    while pos + 4 <= len(data):
        length = struct.unpack_from("<I", data, pos)[0]
        if length == 0:  # a terminator; objects linked after it may add more
            pos += 4
            continue
        body, end = pos + 4, pos + 4 + length
        cie_id = struct.unpack_from("<I", data, body)[0]
        if cie_id == 0:
            version = data[body + 4]
            aug_end = data.index(0, body + 5)
            augmentation = data[body + 5:aug_end].decode("ascii")
            q = aug_end + 1
            _, q = uleb(data, q)  # code alignment
            _, q = uleb(data, q)  # data alignment (its sign does not matter here)
            q = q + 1 if version == 1 else uleb(data, q)[1]  # return address register
            encoding = DW_EH_PE_ABSPTR
            if augmentation.startswith("z"):
                _, q = uleb(data, q)
                for letter in augmentation[1:]:
                    if letter == "R":
                        encoding = data[q]
                        q += 1
                    elif letter == "P":
                        personality = data[q]
                        _, q = encoded_pointer(data, q + 1, personality, vma)
                    elif letter == "L":
                        q += 1
            fde_encoding[pos] = encoding
        else:
            encoding = fde_encoding[body - cie_id]
            start, q = encoded_pointer(data, body + 4, encoding, vma)
            length_of_range, _ = encoded_pointer(data, q, encoding & 0x0F, vma)
            out.append((pos, start, (start + length_of_range) & 0xFFFFFFFF))
        pos = end
    return out


def overlap_faults(fdes):
    faults = []
    # By start, the longer first among equal starts, so that an empty FDE
    # always comes after a real one that begins where it does.
    ordered = sorted(fdes, key=lambda f: (f[1], -(f[2] - f[1])))
    cover = None  # the FDE reaching furthest so far
    for fde in ordered:
        offset, start, end = fde
        if cover and start < cover[2]:
            kind = "an empty FDE" if start == end else "an FDE"
            faults.append(
                f"{kind} at .eh_frame+{offset:#x} for {start:#x}..{end:#x} lies within "
                f"the FDE at .eh_frame+{cover[0]:#x} for {cover[1]:#x}..{cover[2]:#x}")
        if not cover or end > cover[2]:
            cover = fde
    return faults


def check_listing(name, listing):
    return check_frame_descriptions(name, frame_descriptions(listing))


def check_frame_descriptions(name, fdes):
    if not fdes:
        return [f"{name}: no frame descriptions found"]
    return [f"{name}: {f}" for f in overlap_faults(fdes)]


def check_compile_commands(path, flag):
    with open(path, encoding="utf-8") as f:
        entries = json.load(f)
    faults = []
    compiled = 0
    for e in entries:
        source = e.get("file", "")
        if not re.search(r"\.(c|cc|cpp|cxx)$", source):
            continue
        compiled += 1
        words = e["arguments"] if "arguments" in e else shlex.split(e.get("command", ""))
        if flag not in words:
            faults.append(f"{source} is compiled without {flag}")
    if compiled == 0:
        faults.append(f"{path} lists no C or C++ compile")
    return faults


def check_library(nm, path):
    symbols = subprocess.run([nm, path], check=True, capture_output=True, text=True).stdout
    split = sorted({line.split()[-1] for line in symbols.splitlines() if ".cold" in line})
    return [f"{path}: {name} is the cold part of a split function" for name in split]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--objdump", required=True)
    p.add_argument("--nm", required=True)
    p.add_argument("--flag", required=True)
    p.add_argument("--exe", action="append", default=[])
    p.add_argument("--listing", action="append", default=[])
    p.add_argument("--compile-commands")
    p.add_argument("--library", action="append", default=[])
    args = p.parse_args()

    faults = []
    for exe in args.exe:
        faults += check_frame_descriptions(exe, exe_frame_descriptions(args.objdump, exe))
    for path in args.listing:
        with open(path, encoding="utf-8") as f:
            faults += check_listing(path, f.read())
    if args.compile_commands:
        faults += check_compile_commands(args.compile_commands, args.flag)
    for lib in args.library:
        faults += check_library(args.nm, lib)

    for f in faults:
        print(f)
    if not faults:
        print("sound: " + ", ".join(args.exe + args.listing + [args.compile_commands or ""] + args.library).strip(", "))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
