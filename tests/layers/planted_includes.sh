#!/usr/bin/env bash
# The layer check on a copy of the program's sources with one include planted
# at a time: each way of writing an include upwards (beside the file, climbing
# with "..", in angle brackets) must fail it and be named with its file and
# line; includes that stay in their layer or go down must still pass. The
# real tree is never touched.
# Usage: planted_includes.sh <source tree> <check_layers.sh> <work folder>
set -euo pipefail
source_root=${1:?usage: planted_includes.sh <source tree> <check_layers.sh> <work folder>}
check=${2:?}
work=${3:?}

tree="$work/tree"
rm -rf "$tree"
mkdir -p "$tree"
trap 'rm -rf "$tree"' EXIT
# Only what the check reads: the program's folders, their sources.
(cd "$source_root" &&
  find resources jet platform catalogue ui app -type f \
    \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' -o -name '*.in' \) -print0 |
  tar -cf - --null -T -) | tar -xf - -C "$tree"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

bash "$check" "$tree" >/dev/null || fail "the unchanged copy breaks the rule: $(bash "$check" "$tree")"

# file | planted line | "breaks" or "holds" | what the case shows
cases=(
  'platform/planted.cpp|#include "../ui/x.h"|breaks|climbing out of platform/ into ui/'
  'platform/planted.cpp|#include "./../ui/controls/control.h"|breaks|a "." step before the climb'
  'platform/planted.cpp|#include "../jet/../ui/x.h"|breaks|a climb inside the path'
  'platform/planted.cpp|#include <ui/controls/control.h>|breaks|angle brackets from the top'
  'platform/planted.cpp|#  include   <catalogue/x.h>|breaks|blanks around the hash and the word'
  'jet/format/planted.h|#include "../../app/x.h"|breaks|two steps up from a folder two deep'
  'jet/format/planted.h|#include "../writer/x.h"|breaks|a side-by-side folder is not beneath'
  'jet/query/planted.cpp|#include <jet/writer/x.h>|breaks|nor in angle brackets'
  'ui/controls/planted.cpp|#include "../main/x.h"|breaks|a sibling folder above'
  'ui/main/planted.cpp|#include "../../app/x.h"|breaks|the composition root above the main window'
  'resources/planted.h|#include <platform/x.h>|breaks|the bottom layer includes nothing above it'
  'jet/query/planted.cpp|#include "../format/x.h"|holds|a climb that lands beneath'
  'ui/main/planted.cpp|#include "../controls/x.h"|holds|ui/controls/ is beneath ui/main/'
  'ui/main/planted.cpp|#include <platform/x.h>|holds|angle brackets downwards'
  'ui/controls/planted.cpp|#include "list_view.h"|holds|a header beside the file'
  'platform/planted.cpp|#include <windows.h>|holds|a system header'
  'platform/planted.cpp|#include "../../../elsewhere/ui/x.h"|holds|a path out of the tree is not the program'"'"'s'
)
# Every case in a file of its own, so that the report names each by its
# file; the cases that break the rule are planted together, then those that
# keep it.
plant() {
  local expect=$1 i=0 file line outcome what
  planted=()
  for c in "${cases[@]}"; do
    IFS='|' read -r file line outcome what <<<"$c"
    i=$((i + 1))
    [ "$outcome" = "$expect" ] || continue
    file="${file%.*}_$i.${file##*.}"
    printf '// planted: %s\n%s\n' "$what" "$line" >"$tree/$file"
    planted+=("$file|$line|$what")
  done
}
unplant() {
  local p file
  for p in "${planted[@]}"; do rm "$tree/${p%%|*}"; done
}

plant breaks
if output=$(bash "$check" "$tree" 2>&1); then
  fail "the rule holds with ${#planted[@]} includes upwards planted: $output"
fi
for p in "${planted[@]}"; do
  IFS='|' read -r file line what <<<"$p"
  grep -q "^$file:2: " <<<"$output" || fail "$file: '$line' ($what) passes the rule"
done
reported=$(grep -c '^[^ ]*:[0-9]*: ' <<<"$output" || true)
[ "$reported" -eq "${#planted[@]}" ] ||
  fail "$reported includes reported for ${#planted[@]} planted: $output"
unplant

plant holds
output=$(bash "$check" "$tree" 2>&1) || fail "an include that keeps the rule fails it: $output"
unplant

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all ${#cases[@]} planted includes judged as the compiler would find them"
