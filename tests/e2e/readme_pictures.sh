#!/usr/bin/env bash
# The pictures README shows are what the program shows: each is made again
# from the built program, as scripts/pictures.sh makes it, and must match
# the committed one pixel for pixel. A change of what the window shows fails
# here until the pictures are remade (bash scripts/pictures.sh).
#   readme_pictures.sh <repository>
set -euo pipefail
repo=$1
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
mapfile -t pictures < <(grep -oP '\]\(\Kdocs/[^)]+\.png(?=\))' "$repo/README.md" | sort -u)
[ ${#pictures[@]} -gt 0 ] || { echo "FAIL: README shows no picture"; exit 1; }
bash "$repo/scripts/pictures.sh" --built "$made"
failed=0
for p in "${pictures[@]}"; do
  new=$made/$(basename "$p")
  if [ ! -f "$new" ]; then
    echo "FAIL: scripts/pictures.sh does not make $p, which README shows"; failed=1; continue
  fi
  if [ "$(identify -format '%wx%h' "$repo/$p")" != "$(identify -format '%wx%h' "$new")" ]; then
    echo "FAIL: $p is $(identify -format '%wx%h' "$repo/$p"), the program shows $(identify -format '%wx%h' "$new")"
    failed=1; continue
  fi
  differ=$(compare -metric AE "$repo/$p" "$new" null: 2>&1 || true)
  if [ "$differ" != 0 ]; then
    echo "FAIL: $p differs from what the program shows in $differ pixels; remake it: bash scripts/pictures.sh"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "PASS: ${pictures[*]}"
exit "$failed"
