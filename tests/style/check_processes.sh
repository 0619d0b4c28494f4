#!/usr/bin/env bash
# No script of the tree ends a process it did not start: none finds
# processes by name (pkill, killall, pgrep) to end them, and only the test
# environment, which ends the wineserver it started of the prefix the tests
# own, ends a prefix's programs with `wineserver -k`. Prints every line that
# breaks the rule and exits 1.
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.sh' '*.py' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt')
else  # a copy of the sources without git: everything but the build trees
  mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.sh' -o -name '*.py' -o -name '*.cmake' \
    -o -name CMakeLists.txt \) -print | sed 's|^\./||')
fi
[ ${#files[@]} -gt 0 ] || { echo "no scripts found under $1"; exit 1; }
# This check names what it looks for; it is the one file that may.
self=tests/style/check_processes.sh
found=$(for f in "${files[@]}"; do
  [ "$f" != "$self" ] || continue
  grep -HnE '(^|[^[:alnum:]_-])(pkill|killall|pgrep)([^[:alnum:]_-]|$)' "$f" || true
  [ "$f" = scripts/test-env.sh ] || grep -HnE 'wineserver +(-[[:alnum:]]+ +)*-k' "$f" || true
done)
if [ -n "$found" ]; then
  echo "ends processes it may not have started (track the ids of what the script starts instead):"
  echo "$found"
  exit 1
fi
echo "${#files[@]} scripts end only what they started"
