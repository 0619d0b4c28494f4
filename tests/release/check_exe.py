#!/usr/bin/env python3
"""Checks the exe a user downloads, read straight from its PE file.

    check_exe.py stamp EXE              stripped, and no build time anywhere
    check_exe.py manifest EXE VERSION   the manifest: DPI-unaware, GDI scaling
    check_exe.py version EXE VERSION    the version resource carries VERSION

VERSION is the project's version as CMake gives it ("1.0").
"""
import re
import struct
import sys
import xml.etree.ElementTree as ET

RT_VERSION, RT_MANIFEST = 16, 24


class PeFile:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError(f"{path} is not an exe")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path} has no PE header")
        coff = pe + 4
        (self.machine, sections, self.time_stamp, self.symbol_table, self.symbols, optional_size,
         _) = struct.unpack_from("<HHIIIHH", d, coff)
        optional = coff + 20
        magic = struct.unpack_from("<H", d, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        count = struct.unpack_from("<I", d, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", d, directories + 8 * i) for i in range(count)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            name, vsize, rva, raw_size, raw = struct.unpack_from("<8sIIII", d, table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode("ascii", "replace"), rva, max(vsize, raw_size), raw))

    def offset(self, rva):
        for _, start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"address {rva:#x} lies in no section")

    def directory(self, index):
        rva, size = self.directories[index] if index < len(self.directories) else (0, 0)
        return (self.offset(rva), size) if rva else (None, 0)

    def resources(self):
        """(type, name, language, bytes) of every resource, and the time stamps of its directories."""
        base, _ = self.directory(2)
        found, stamps = [], []
        if base is None:
            return found, stamps

        def walk(at, path):
            stamps.append(struct.unpack_from("<I", self.data, base + at + 4)[0])
            named, ids = struct.unpack_from("<HH", self.data, base + at + 12)
            for i in range(named + ids):
                key, target = struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
                key = ("name", key & 0x7FFFFFFF) if key & 0x80000000 else key
                if target & 0x80000000:
                    walk(target & 0x7FFFFFFF, path + [key])
                else:
                    rva, size = struct.unpack_from("<II", self.data, base + target)
                    start = self.offset(rva)
                    found.append((*path, key, self.data[start:start + size]))

        walk(0, [])
        return found, stamps

    def resource(self, kind, name):
        for entry in self.resources()[0]:
            if entry[0] == kind and entry[1] == name:
                return entry[3]
        return None


def check_stamp(exe):
    pe = PeFile(exe)
    faults = []
    if pe.time_stamp:
        faults.append(f"the file header carries the time stamp {pe.time_stamp:#x}")
    if pe.symbol_table or pe.symbols:
        faults.append("the exe carries a symbol table: it is not stripped")
    faults += [f"the exe carries the section {name}" for name, *_ in pe.sections if name.startswith((".debug", "/"))]
    stamps = pe.resources()[1]
    if any(stamps):
        faults.append(f"a resource directory carries a time stamp: {[hex(s) for s in stamps if s]}")
    at, size = pe.directory(6)
    for i in range(size // 28 if at is not None else 0):
        stamp = struct.unpack_from("<I", pe.data, at + 28 * i + 4)[0]
        if stamp:
            faults.append(f"debug directory entry {i} carries the time stamp {stamp:#x}")
    at, _ = pe.directory(0)
    if at is not None and struct.unpack_from("<I", pe.data, at + 4)[0]:
        faults.append("the export directory carries a time stamp")
    return faults


def four_parts(version):
    parts = [int(p) for p in version.split(".")]
    return parts + [0] * (4 - len(parts))


def check_manifest(exe, version):
    text = PeFile(exe).resource(RT_MANIFEST, 1)
    if text is None:
        return ["no manifest (RT_MANIFEST 1)"]
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return [f"the manifest is not well-formed XML: {e}"]
    v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
    faults = []
    if root.tag != v1 + "assembly":
        faults.append(f"the manifest's root is {root.tag}")
    identity = root.find(v1 + "assemblyIdentity")
    wanted = ".".join(map(str, four_parts(version)))
    if identity is None or identity.get("version") != wanted:
        faults.append(f"the manifest's assembly version is not {wanted}")
    controls = [i.get("name") for i in root.iter(v1 + "assemblyIdentity")]
    if "Microsoft.Windows.Common-Controls" not in controls:
        faults.append("the manifest no longer asks for version 6 of the common controls")
    settings = root.findall(f"{v3}application/{v3}windowsSettings")
    if len(settings) != 1:
        return faults + [f"{len(settings)} windowsSettings elements in the manifest, not one"]
    for namespace, name, value in [
        ("http://schemas.microsoft.com/SMI/2005/WindowsSettings", "dpiAware", "false"),
        ("http://schemas.microsoft.com/SMI/2016/WindowsSettings", "dpiAwareness", "unaware"),
        ("http://schemas.microsoft.com/SMI/2017/WindowsSettings", "gdiScaling", "true"),
    ]:
        found = [e.text.strip() if e.text else "" for e in settings[0].iter("{%s}%s" % (namespace, name))]
        if found != [value]:
            faults.append(f"{name} in {namespace}: {found or 'missing'}, not [{value!r}]")
    return faults


def check_version(exe, version):
    block = PeFile(exe).resource(RT_VERSION, 1)
    if block is None:
        return ["no version resource (RT_VERSION 1)"]
    faults = []
    fixed = block.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        return ["the version resource has no fixed part"]
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", block, fixed + 8)
    wanted = four_parts(version)
    for what, ms, ls in [("file", file_ms, file_ls), ("product", product_ms, product_ls)]:
        got = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
        if got != wanted:
            faults.append(f"the {what} version is {got}, not {wanted}")
    text = block.decode("utf-16-le", "replace")
    for key in ("FileVersion", "ProductVersion"):
        m = re.search(key + r"\x00+([^\x00]*)", text)
        if not m or m.group(1) != version:
            faults.append(f"the string {key} is {m.group(1) if m else 'missing'!r}, not {version!r}")
    return faults


def main():
    mode, exe, *rest = sys.argv[1:]
    checks = {"stamp": check_stamp, "manifest": check_manifest, "version": check_version}
    faults = checks[mode](exe, *rest)
    for fault in faults:
        print(f"{exe}: {fault}")
    if not faults:
        print(f"{exe}: {mode} as it should be")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
