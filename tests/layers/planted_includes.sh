#!/usr/bin/env bash
# The layer check on a copy of the program's sources and README with includes
# planted: every pair of folders that README's table forbids, and each way of
# writing an include (beside the file, climbing with "..", in angle
# brackets), must fail it and be named with its file and line; every pair the
# table permits must still pass; a table the check cannot read exactly must
# fail it. The real tree is never touched.
# Usage: planted_includes.sh <source tree> <check_layers.sh> <work folder>
set -euo pipefail
source_root=${1:?usage: planted_includes.sh <source tree> <check_layers.sh> <work folder>}
check=${2:?}
work=${3:?}

tree="$work/tree"
rm -rf "$tree"
mkdir -p "$tree"
trap 'rm -rf "$tree"' EXIT
# Only what the check reads: README, the program's folders, their sources.
(cd "$source_root" &&
  { printf 'README.md\0'
    find base resources jet drawing font_search platform catalogue ui app tools -type f \
      \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' -o -name '*.in' \) -print0; } |
  tar -cf - --null -T -) | tar -xf - -C "$tree"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

bash "$check" "$tree" >/dev/null || fail "the unchanged copy breaks the rule: $(bash "$check" "$tree")"

# What the table lets each folder use, as the check reads it.
declare -A may_use
while IFS=: read -r folder used; do may_use[$folder]=$used; done < <(bash "$check" --rules "$tree")
[ "${#may_use[@]}" -gt 0 ] || fail "the check reads no folder from the table"
# Uses the table forbids, whatever else it comes to permit: the upward and
# sideways steps a reader of the layers would expect to be refused.
for pair in drawing/:jet/format/ platform/:drawing/ platform/:jet/query/ platform/:font_search/ \
  font_search/:platform/ font_search/:catalogue/ drawing/:font_search/ jet/query/:jet/writer/ \
  jet/writer/:jet/query/ jet/format/:jet/query/ base/:resources/ resources/:base/ catalogue/:ui/controls/ \
  ui/controls/:ui/about/ ui/about/:ui/main/ ui/main/:app/ ui/main/:jet/writer/ ui/main/:jet/query/ tools/:platform/; do
  from=${pair%%:*} to=${pair#*:}
  [ -n "${may_use[$from]+set}" ] || { fail "the table has no row for $from"; continue; }
  for used in ${may_use[$from]}; do
    case $to in "$used"*) fail "the table lets $from use $to" ;; esac
  done
done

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
  'drawing/dwg/planted.cpp|#include "../../jet/format/x.h"|breaks|a subfolder is held by its folder'"'"'s row'
  'drawing/shx/planted.cpp|#include "../dxf/x.h"|holds|subfolders of one row use each other'
  'ui/main/planted.cpp|#include "../x.h"|breaks|a header in a top folder that no row holds'
)
# Every pair of the table's folders, one include from each to the other:
# refused unless the first's row names the second.
for from in "${!may_use[@]}"; do
  for to in "${!may_use[@]}"; do
    [ "$from" != "$to" ] || continue
    outcome=breaks
    for used in ${may_use[$from]}; do
      case $to in "$used"*) outcome=holds ;; esac
    done
    cases+=("${from}pair.cpp|#include <${to}x.h>|$outcome|$from using $to")
  done
done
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
    mkdir -p "$(dirname "$tree/$file")"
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

# A table the check cannot read exactly is refused, not guessed at.
tables=(
  's/^\(| `ui\/main\/` |.*| \)`ui\/about\/`,[^|]*|$/\1`ui\/about\/` and above |/|a vague cell'
  's/^\(| `ui\/about\/` |.*| \)`ui\/controls\/`,/\1`ui\/contrls\/`,/|a folder that no row names'
  's/^\(| `platform\/` |.*| \)`base\/`/\1`base`/|a folder without its slash'
  's/^| Folder | What | May use |$/| Folder | What | Uses |/|no table'
)
cp "$tree/README.md" "$work/README.md.kept"
for t in "${tables[@]}"; do
  edit=${t%|*} what=${t##*|}
  sed "$edit" "$work/README.md.kept" >"$tree/README.md"
  if cmp -s "$work/README.md.kept" "$tree/README.md"; then
    fail "the README edit for $what changed nothing"
  elif output=$(bash "$check" "$tree" 2>&1); then
    fail "a table with $what passes: $output"
  fi
done
cp "$work/README.md.kept" "$tree/README.md"
rm "$work/README.md.kept"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all ${#cases[@]} planted includes judged as README's table says, and ${#tables[@]} unreadable tables refused"
