#!/usr/bin/env python3
"""Fails when the exe imports a function that is not on the committed list.

The list holds every DLL!function pair the program imports, each one checked
to exist on Windows XP SP3: a new import means the loader of an older Windows
may refuse the program, so it must be checked and added by hand. Names known
to be newer than XP are refused even when someone has added them to the list.

    check_imports.py OBJDUMP EXE ALLOWED_LIST
"""
import fnmatch
import re
import subprocess
import sys

# Functions of kernel32, user32, shell32, comctl32 and others that Windows XP
# SP3 lacks, the ones a toolchain or a careless change is likely to bring in.
NEWER_THAN_XP = [
    "kernel32.dll!GetTickCount64",
    "kernel32.dll!*SRWLock*",
    "kernel32.dll!*ConditionVariable*",
    "kernel32.dll!InitOnce*",
    "kernel32.dll!CreateSymbolicLink*",
    "kernel32.dll!Fls*",
    "kernel32.dll!InitializeCriticalSectionEx",
    "kernel32.dll!CreateEventEx*",
    "kernel32.dll!CreateMutexEx*",
    "kernel32.dll!CreateSemaphoreEx*",
    "kernel32.dll!CreateWaitableTimerEx*",
    "kernel32.dll!CreateFile2",
    "kernel32.dll!GetSystemTimePreciseAsFileTime",
    "kernel32.dll!GetFileInformationByHandleEx",
    "kernel32.dll!SetFileInformationByHandle",
    "kernel32.dll!GetFinalPathNameByHandle*",
    "kernel32.dll!CompareStringEx",
    "kernel32.dll!LCMapStringEx",
    "kernel32.dll!*LocaleName*",
    "kernel32.dll!GetLocaleInfoEx",
    "kernel32.dll!GetCurrentProcessorNumber*",
    "kernel32.dll!GetErrorMode",
    "kernel32.dll!QueryFullProcessImageName*",
    "kernel32.dll!SetThreadStackGuarantee",
    "kernel32.dll!GetThreadId",
    "kernel32.dll!*Threadpool*",
    "kernel32.dll!GetProductInfo",
    "kernel32.dll!WerRegister*",
    "user32.dll!SetProcessDPIAware",
    "user32.dll!SetProcessDpiAwareness*",
    "user32.dll!*DpiFor*",
    "user32.dll!IsProcessDPIAware",
    "user32.dll!ChangeWindowMessageFilter*",
    "user32.dll!AddClipboardFormatListener",
    "user32.dll!RemoveClipboardFormatListener",
    "user32.dll!*Touch*",
    "user32.dll!*Pointer*",
    "user32.dll!ShutdownBlockReason*",
    "comctl32.dll!TaskDialog*",
    "comctl32.dll!LoadIconMetric",
    "comctl32.dll!LoadIconWithScaleDown",
    "shell32.dll!SHGetKnownFolder*",
    "shell32.dll!SHCreateItem*",
    "advapi32.dll!RegGetValue*",
    "advapi32.dll!RegDeleteTree*",
    "dwmapi.dll!*",
    "shcore.dll!*",
    "uxtheme.dll!*BufferedPaint*",
    "api-ms-win-*!*",
]


def imports(objdump, exe):
    out = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
    found, dll = set(), None
    for line in out.splitlines():
        m = re.match(r"\tDLL Name: (\S+)", line)
        if m:
            dll = m.group(1).lower()
            continue
        # "\t<vma>\t <hint or ordinal>  <name>"; an import by ordinal has no name.
        m = re.match(r"\t[0-9a-f]+\t\s*(\d+)\s+(\S+)?", line)
        if dll and m:
            name = m.group(2) if m.group(2) and m.group(2) != "<none>" else "#" + m.group(1)
            found.add(f"{dll}!{name}")
        elif not line.strip():
            dll = None
    return found


def newer_than_xp(entry):
    return any(fnmatch.fnmatchcase(entry.lower(), p.lower()) for p in NEWER_THAN_XP)


def entry_key(entry):
    # DLL names are not case-sensitive, function names are.
    dll, _, name = entry.strip().partition("!")
    return f"{dll.lower()}!{name}"


def main():
    objdump, exe, listed_path = sys.argv[1:4]
    with open(listed_path, encoding="utf-8") as f:
        listed = {entry_key(l) for l in f if l.strip() and not l.startswith("#")}
    used = imports(objdump, exe)
    if not used:
        print(f"no imports read from {exe}")
        return 1
    failed = False
    for entry in sorted(e for e in listed | used if newer_than_xp(e)):
        print(f"newer than Windows XP SP3: {entry}" + ("" if entry in used else " (on the list)"))
        failed = True
    new = sorted(used - listed)
    if new:
        print(f"imports not on {listed_path}; check that Windows XP SP3 has each, then add it:")
        for entry in new:
            print(f"  {entry}")
        failed = True
    if failed:
        return 1
    print("every import is on the list of functions Windows XP SP3 has")
    return 0


if __name__ == "__main__":
    sys.exit(main())
