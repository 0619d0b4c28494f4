#!/usr/bin/env python3
"""Checks that an i686 build can unwind every exception it throws.

  check_unwind_tables.py --objdump OBJDUMP --nm NM --flag FLAG
      [--exe EXE | --listing FILE]... [--compile-commands JSON] [--library LIB]...

--exe: the program's .eh_frame, read with objdump, must hold no two frame
  descriptions (FDEs) whose ranges overlap, and no empty FDE that starts
  inside or at the start of another. libgcc sorts the FDEs by start and
  looks a return address up by bisection; an empty FDE where a real one
  starts can be the one it lands on, it then finds no frame, and the throw
  ends the process.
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
    fdes = frame_descriptions(listing)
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
        listing = subprocess.run([args.objdump, "--dwarf=frames", exe], check=True, capture_output=True,
                                 text=True).stdout
        faults += check_listing(exe, listing)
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
