#!/usr/bin/env python3
"""Reads the release zip back as a user gets it.

    check_zip.py ZIP VERSION EXE_32 EXE_64

One folder morvane-VERSION/ holding exactly both exes (the bytes of the
built ones, each for its processor), README.txt in Chinese saying what a
user needs, LICENSE.txt with the licence and the notice libjpeg asks for,
BUILD.txt naming the commit and the toolchain, and SHA256SUMS that matches
every other file. Texts must open in Notepad as they are: UTF-8 with a byte
order mark, CRLF line ends.
"""
import hashlib
import os
import re
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_exe import PeFile, report  # noqa: E402

MACHINE_I386, MACHINE_AMD64 = 0x14C, 0x8664
BOM = b"\xef\xbb\xbf"
IJG_NOTICE = "This software is based in part on the work of the Independent JPEG Group"
# What the readme must tell a user, each in the words a user reads.
README_MUST_SAY = [
    ("what the program does", "SHX 字体"),
    ("that it needs no installation", "无需安装"),
    ("the 32-bit exe", "morvane.exe"),
    ("the 64-bit exe", "morvane-x64.exe"),
    ("how to show the list", "显示字体列表"),
    ("how to search", "搜索框"),
    ("that a click opens the page", "下载页面"),
    ("where fonts go", "Fonts 文件夹"),
    ("that the download host is a placeholder", "fonts.example"),
    ("how to check a drawing's fonts", "检查图纸的字体"),
    ("the header link that opens drawings", "打开图纸"),
    ("its shortcut", "Ctrl+O"),
    ("that drawings may be dropped on the window", "拖到窗口上"),
    ("how to check a project folder", "检查整个项目文件夹"),
    ("the header link that opens a folder", "打开文件夹"),
    ("its shortcut", "Ctrl+Shift+O"),
    ("how to save a report", "保存报告"),
    ("that no chat account is set", "联系QQ：未设置"),
    ("the licence", "MIT"),
    ("the notice libjpeg asks for", IJG_NOTICE),
]


def text_of(name, data, faults):
    if not data.startswith(BOM):
        faults.append(f"{name} has no UTF-8 byte order mark")
    try:
        text = data[len(BOM):].decode("utf-8") if data.startswith(BOM) else data.decode("utf-8")
    except UnicodeDecodeError as e:
        faults.append(f"{name} is not UTF-8: {e}")
        return ""
    if re.search(r"(?<!\r)\n", text):
        faults.append(f"{name} has line ends without CR")
    return text.replace("\r\n", "\n")


def check(zip_path, version, exe_32, exe_64):
    folder = f"morvane-{version}/"
    wanted = ["morvane.exe", "morvane-x64.exe", "README.txt", "LICENSE.txt", "BUILD.txt", "SHA256SUMS"]
    faults = []
    with zipfile.ZipFile(zip_path) as z:
        bad = z.testzip()
        if bad:
            return [f"{bad} is damaged in the zip"]
        names = z.namelist()
        if sorted(names) != sorted(folder + n for n in wanted):
            return [f"the zip holds {names}, not {[folder + n for n in wanted]}"]
        files = {n[len(folder):]: z.read(n) for n in names}

    for name, built, machine in [("morvane.exe", exe_32, MACHINE_I386), ("morvane-x64.exe", exe_64, MACHINE_AMD64)]:
        with open(built, "rb") as f:
            if files[name] != f.read():
                faults.append(f"{name} is not the built {built}")
        path = zip_path + "." + name
        with open(path, "wb") as f:
            f.write(files[name])
        try:
            if PeFile(path).machine != machine:
                faults.append(f"{name} is built for machine {PeFile(path).machine:#x}, not {machine:#x}")
        finally:
            os.remove(path)

    readme = text_of("README.txt", files["README.txt"], faults)
    for what, words in README_MUST_SAY:
        if words not in readme:
            faults.append(f"README.txt does not say {what} ({words!r})")
    if f"Morvane {version}" not in readme or f"版本：{version}" not in readme:
        faults.append(f"README.txt does not give the version {version}")

    licence = text_of("LICENSE.txt", files["LICENSE.txt"], faults)
    for words in ["MIT License", "Permission is hereby granted", IJG_NOTICE]:
        if words not in licence:
            faults.append(f"LICENSE.txt lacks {words!r}")

    build = text_of("BUILD.txt", files["BUILD.txt"], faults)
    if not re.search(r"^commit: [0-9a-f]{40}\b", build, re.M):
        faults.append("BUILD.txt names no commit")
    for exe in ["morvane.exe", "morvane-x64.exe"]:
        line = next((l for l in build.splitlines() if l.startswith(exe + ":")), "")
        if "GCC" not in line or "Binutils" not in line:
            faults.append(f"BUILD.txt does not name the compiler and linker of {exe}")

    listed = {}
    for line in files["SHA256SUMS"].decode("ascii", "replace").splitlines():
        m = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
        if not m:
            faults.append(f"SHA256SUMS has a line that is no sum: {line!r}")
            continue
        listed[m.group(2)] = m.group(1)
    others = [n for n in wanted if n != "SHA256SUMS"]
    if sorted(listed) != sorted(others):
        faults.append(f"SHA256SUMS lists {sorted(listed)}, not {sorted(others)}")
    for name in others:
        if name in listed and listed[name] != hashlib.sha256(files[name]).hexdigest():
            faults.append(f"SHA256SUMS gives the wrong sum for {name}")
    return faults


def main():
    zip_path, version, exe_32, exe_64 = sys.argv[1:5]
    return report(zip_path, check(zip_path, version, exe_32, exe_64), "as a user should get it")


if __name__ == "__main__":
    sys.exit(main())
