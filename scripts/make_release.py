#!/usr/bin/env python3
"""Writes the zip a user downloads, the same bytes for the same sources.

    make_release.py SOURCE VERSION EXE_32 EXE_64 ZIP

The zip holds one folder, morvane-VERSION/, with both exes, README.txt (in
Chinese, for the user), LICENSE.txt (the project's licence and the
third-party notices), BUILD.txt (the commit and the toolchain) and
SHA256SUMS over the other five. Texts are UTF-8 with a byte order mark and
CRLF line ends, as Notepad on every Windows reads them. Every entry carries
the commit's time, so that nothing of the moment of packing reaches the zip.
"""
import hashlib
import os
import subprocess
import sys
import time
import zipfile

EXE_32, EXE_64 = "morvane.exe", "morvane-x64.exe"
README, LICENCE, BUILD, SUMS = "README.txt", "LICENSE.txt", "BUILD.txt", "SHA256SUMS"
# The earliest time a zip entry can carry, for a tree that is not a git checkout.
ZIP_EPOCH = (1980, 1, 1, 0, 0, 0)


def run(*command, cwd=None):
    try:
        return subprocess.run(command, cwd=cwd, check=True, capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return ""


def windows_text(text):
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def first_line(*command):
    return run(*command).splitlines()[0] if run(*command) else "unknown"


def package_version(package):
    return run("dpkg-query", "-W", "-f", "${Version}", package) or "version unknown"


def build_record(source, version):
    commit = run("git", "rev-parse", "HEAD", cwd=source) or "unknown (not a git checkout)"
    if commit[:1] != "u" and run("git", "status", "--porcelain", "--untracked-files=no", cwd=source):
        commit += " with uncommitted changes"
    system = "unknown"
    if os.path.exists("/etc/os-release"):
        fields = dict(l.rstrip("\n").split("=", 1) for l in open("/etc/os-release", encoding="utf-8") if "=" in l)
        system = fields.get("PRETTY_NAME", system).strip('"')
    lines = [
        f"Morvane {version}",
        f"commit: {commit}",
        f"built on: {system}",
    ]
    for exe, triple, arch in [(EXE_32, "i686-w64-mingw32", "i686"), (EXE_64, "x86_64-w64-mingw32", "x86-64")]:
        # Debian's package versions say more than the compilers' own banners.
        lines.append(f"{exe}: {first_line(triple + '-g++-win32', '--version')} "
                     f"({package_version('g++-mingw-w64-' + arch + '-win32')}), "
                     f"{first_line(triple + '-ld', '--version')} ({package_version('binutils-mingw-w64-' + arch)}), "
                     f"mingw-w64 {package_version('mingw-w64-common')}")
    lines.append("Builds of the same commit with Debian 12's mingw-w64 (gcc 12, binutils 2.40) give the same bytes.")
    return "\n".join(lines) + "\n"


def entry_time(source):
    stamp = run("git", "log", "-1", "--format=%ct", cwd=source)
    if not stamp:
        return ZIP_EPOCH
    t = time.gmtime(int(stamp))
    return (max(t.tm_year, 1980), t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec - t.tm_sec % 2)


def main():
    source, version, exe_32, exe_64, out = sys.argv[1:6]
    with open(os.path.join(source, "resources/release/README.txt.in"), encoding="utf-8") as f:
        readme = f.read().replace("@VERSION@", version)
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    with open(os.path.join(source, "resources/release/third_party.txt"), encoding="utf-8") as f:
        licence += "\n\n" + f.read()
    files = {}
    for name, path in [(EXE_32, exe_32), (EXE_64, exe_64)]:
        with open(path, "rb") as f:
            files[name] = f.read()
    files[README] = windows_text(readme)
    files[LICENCE] = windows_text(licence)
    files[BUILD] = windows_text(build_record(source, version))
    files[SUMS] = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n"
                          for name, data in sorted(files.items())).encode("ascii")
    folder = f"morvane-{version}/"
    when = entry_time(source)
    with zipfile.ZipFile(out, "w") as z:
        for name in [EXE_32, EXE_64, README, LICENCE, BUILD, SUMS]:
            info = zipfile.ZipInfo(folder + name, date_time=when)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            info.create_system = 0  # made on "MS-DOS": Windows takes the names and attributes as they are
            z.writestr(info, files[name], compresslevel=9)
    print(f"{out}: {', '.join(folder + n for n in files)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
