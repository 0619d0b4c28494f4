#!/usr/bin/env python3
"""Checks the exe a user downloads, read straight from its PE file.

    check_exe.py stamp EXE                  stripped, and no build time anywhere
    check_exe.py manifest EXE VERSION       the manifest: runs as its invoker,
                                            DPI-unaware, GDI scaling
    check_exe.py version EXE VERSION NAME   the version resource carries VERSION,
                                            the maker, the licence and the name
                                            NAME the exe is handed out under, in
                                            the language of its string table

VERSION is the project's version as CMake gives it ("1.0").
"""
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
    # Without it Windows takes the 32-bit exe for an old installer-like
    # program and virtualizes its file and registry writes.
    levels = [(e.get("level"), e.get("uiAccess")) for e in root.iter(v3 + "requestedExecutionLevel")]
    trust = root.findall(f"{v3}trustInfo/{v3}security/{v3}requestedPrivileges/{v3}requestedExecutionLevel")
    if levels != [("asInvoker", "false")] or len(trust) != 1:
        faults.append(f"the manifest's trustInfo asks for {levels or 'nothing'}, not one "
                      "requestedExecutionLevel asInvoker without uiAccess")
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


# The strings a file's properties show, each of which must be there.
VERSION_STRINGS = ("CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
                   "OriginalFilename", "ProductName", "ProductVersion")
LANG_ZH_CN, CODE_PAGE_UNICODE = 0x0804, 1200


def version_strings(block):
    """The StringFileInfo tables of a VS_VERSIONINFO block: {"080404b0": {key: value}}.

    Each node is wLength, wValueLength, wType, a key ending in NUL, padding to
    four bytes, the value, padding, and the children up to wLength."""

    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = at + length
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_bytes = value_length * 2 if kind == 1 else value_length
        value = block[value_at:value_at + value_bytes]
        children, child = [], (value_at + value_bytes + 3) & ~3
        while child < end:
            child_length = struct.unpack_from("<H", block, child)[0]
            if child_length == 0:
                break
            children.append(node(child))
            child = (child + child_length + 3) & ~3
        return key, kind, value, children

    children = node(0)[3]
    tables, translations = {}, []
    for name, _, value, entries in children:
        if name == "StringFileInfo":
            for table, _, _, strings in entries:
                tables[table] = {k: v.decode("utf-16-le").rstrip("\0") for k, kind, v, _ in strings}
        elif name == "VarFileInfo":
            for var, _, value, _ in entries:
                if var == "Translation":
                    translations += [struct.unpack_from("<HH", value, i) for i in range(0, len(value), 4)]
    return tables, translations


def check_version(exe, version, name):
    pe = PeFile(exe)
    entries = [e for e in pe.resources()[0] if e[0] == RT_VERSION and e[1] == 1]
    if not entries:
        return ["no version resource (RT_VERSION 1)"]
    block = entries[0][3]
    faults = []
    languages = [e[2] for e in entries]
    if languages != [LANG_ZH_CN]:
        faults.append(f"the version resource's languages are {languages}, not [{LANG_ZH_CN}] (zh-CN)")
    tables, translations = version_strings(block)
    wanted_table = f"{LANG_ZH_CN:04x}{CODE_PAGE_UNICODE:04x}"
    if list(tables) != [wanted_table]:
        faults.append(f"the version resource's string tables are {list(tables)}, not [{wanted_table!r}]")
    if translations != [(LANG_ZH_CN, CODE_PAGE_UNICODE)]:
        faults.append(f"the version resource's translations are {translations}, not [(0x0804, 1200)]")
    strings = tables.get(wanted_table, {})
    for key in VERSION_STRINGS:
        if not strings.get(key):
            faults.append(f"the version resource has no {key}")
    for key, wanted in [("FileVersion", version), ("ProductVersion", version), ("OriginalFilename", name)]:
        if key in strings and strings[key] != wanted:
            faults.append(f"the string {key} is {strings[key]!r}, not {wanted!r}")
    if "LegalCopyright" in strings and "MIT" not in strings["LegalCopyright"]:
        faults.append(f"the copyright {strings['LegalCopyright']!r} names no licence")
    fixed = block.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        return faults + ["the version resource has no fixed part"]
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", block, fixed + 8)
    wanted = four_parts(version)
    for what, ms, ls in [("file", file_ms, file_ls), ("product", product_ms, product_ls)]:
        got = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
        if got != wanted:
            faults.append(f"the {what} version is {got}, not {wanted}")
    return faults


def report(subject, faults, verdict):
    """Prints each fault, or the verdict when there is none; the exit code."""
    for fault in faults:
        print(f"{subject}: {fault}")
    if not faults:
        print(f"{subject}: {verdict}")
    return 1 if faults else 0


def main():
    mode, exe, *rest = sys.argv[1:]
    checks = {"stamp": check_stamp, "manifest": check_manifest, "version": check_version}
    return report(exe, checks[mode](exe, *rest), f"{mode} as it should be")


if __name__ == "__main__":
    sys.exit(main())
