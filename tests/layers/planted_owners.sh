#!/usr/bin/env bash
# The ownership check on a tree of planted calls: every release function the
# program calls, called by hand outside the owners' kit, must fail it and be
# named with its file and line; the same names in a comment, as members of
# an owner (`.close()`) or in the kit's own files must pass.
# Usage: planted_owners.sh <check_owners.sh> <work folder>
set -euo pipefail
check=${1:?usage: planted_owners.sh <check_owners.sh> <work folder>}
work=${2:?}
tree="$work/owners_tree"
rm -rf "$tree"
mkdir -p "$tree/platform" "$tree/base" "$tree/ui/main"
trap 'rm -rf "$tree"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

released=(ReleaseDC DeleteDC DeleteObject SelectObject EndPaint CloseHandle GlobalFree GlobalUnlock LocalFree
  RegCloseKey DragFinish FindClose UnhookWindowsHookEx CloseClipboard Release CoTaskMemFree CoUninitialize OleUninitialize
  fclose free)
i=0
for f in "${released[@]}"; do
  i=$((i + 1))
  printf '// %s(x) named in a comment\nvoid f%d() {\n    %s(handle);\n}\n' "$f" "$i" "$f" >"$tree/ui/main/planted_$i.cpp"
done
printf 'void g() { std::free(p); }\n' >"$tree/platform/planted_std.cpp"
# The kit itself, and what merely looks like a release.
printf 'inline void k() { CloseHandle(h); RegCloseKey(k); }\n' >"$tree/platform/owners.h"
printf 'inline void k() { std::fclose(f); std::free(p); }\n' >"$tree/base/owner.h"
printf 'void m() { file.close(); owner.release(); freeList(); MyDeleteObject(x); }\n' >"$tree/platform/lookalike.cpp"

# The planted tree may lie in a git checkout's build folder: git is kept
# from finding that checkout, so the check reads the tree as a copy.
output=$(GIT_CEILING_DIRECTORIES=$work bash "$check" "$tree" 2>&1) && fail "the check passes a tree of hand-written releases: $output"
i=0
for f in "${released[@]}"; do
  i=$((i + 1))
  grep -q "^ui/main/planted_$i.cpp:3:" <<<"$output" || fail "$f called by hand is not named: $output"
done
grep -q '^platform/planted_std.cpp:1:' <<<"$output" || fail "std::free called by hand is not named"
reported=$(grep -c ': given back by hand' <<<"$output" || true)
[ "$reported" -eq $((${#released[@]} + 1)) ] || fail "$reported calls named for $((${#released[@]} + 1)) planted: $output"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all ${#released[@]} release functions refused outside the kit"
