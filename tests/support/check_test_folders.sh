#!/usr/bin/env bash
# Fails when a folder of tests/ with a CMakeLists.txt has no test in the run:
# a folder left out of the build, or one that leaves itself out of every tree
# the run covers, is named.
# Usage: check_test_folders.sh <source tree> <covered>...
#   each <covered> is a tree's tests folder (build/win32/tests), all of whose
#   folders the run takes, or one folder of it (build/win64/tests/release).
set -euo pipefail
root=${1:?usage: check_test_folders.sh <source tree> <covered>...}
shift
[ $# -gt 0 ] || { echo "check_test_folders.sh: no tree given" >&2; exit 2; }

registers_tests() { [ -f "$1/CTestTestfile.cmake" ] && grep -q '^add_test(' "$1/CTestTestfile.cmake"; }

missing=0 folders=0
for list in "$root"/tests/*/CMakeLists.txt; do
  folder=$(basename "$(dirname "$list")")
  folders=$((folders + 1))
  found=
  for covered in "$@"; do
    if [ "$(basename "$covered")" = tests ]; then
      registers_tests "$covered/$folder" && found=$covered/$folder
    elif [ "$(basename "$covered")" = "$folder" ]; then
      registers_tests "$covered" && found=$covered
    fi
    [ -z "$found" ] || break
  done
  if [ -n "$found" ]; then
    echo "tests/$folder: $(grep -c '^add_test(' "$found/CTestTestfile.cmake") tests in $found"
  else
    echo "FAIL: tests/$folder has a CMakeLists.txt but no test in any tree this run covers ($*)"
    missing=$((missing + 1))
  fi
done
[ "$folders" -gt 0 ] || { echo "FAIL: no folder with a CMakeLists.txt under $root/tests"; exit 1; }
[ "$missing" = 0 ]
