#!/usr/bin/env bash
# The ownership rule: whatever Windows or the C library asks to have given
# back (a device context, a GDI object and what a context had selected, a
# painting, a kernel handle, global and local memory and a lock of it, a
# registry key, a drop, a folder search, a hook, the clipboard, a COM object
# and COM's task memory, COM and OLE,
# a critical section and its hold, a C file, malloc's memory) is given back by its owner in the kit
# (base/owner.h, base/file.h, platform/owners.h), never by hand. The list
# below is every release function the program calls; a new kind of handle
# adds its function here and its owner to the kit. Prints every call outside
# the kit with its file and line, and fails when there is one.
# Usage: check_owners.sh <source tree>
set -euo pipefail
root=${1:?usage: check_owners.sh <source tree>}
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h' '*.inc')
else  # a copy of the sources without git: everything but the build trees
  mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print | sed 's|^\./||')
fi
[ ${#files[@]} -gt 0 ] || { echo "no source files under $root"; exit 1; }
calls='ReleaseDC|DeleteDC|DeleteObject|SelectObject|EndPaint|CloseHandle|GlobalFree|GlobalUnlock|LocalFree'
calls+='|RegCloseKey|DragFinish|FindClose|UnhookWindowsHookEx|CloseClipboard|CoUninitialize|OleUninitialize'
calls+='|Release|CoTaskMemFree|DeleteCriticalSection|LeaveCriticalSection|fclose|free'
broken=0
for f in "${files[@]}"; do
  case $f in base/owner.h | base/file.h | platform/owners.h) continue ;; esac
  # Calls only: a comment may name them.
  while IFS= read -r hit; do
    echo "$f:$hit: given back by hand, not by its owner in the kit"
    broken=$((broken + 1))
  done < <(grep -nE "(^|[^[:alnum:]_])(std::)?($calls)[[:space:]]*\(" "$f" | grep -vE '^[0-9]+:[[:space:]]*//' || true)
done
[ "$broken" -eq 0 ] || { echo "$broken call(s) outside the owners' kit"; exit 1; }
echo "every handle in ${#files[@]} files is given back by its owner"
