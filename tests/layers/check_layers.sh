#!/usr/bin/env bash
# The layer rule: a folder of the program includes only its own headers and
# those of the folders in the layers beneath it. Prints every include that
# breaks the rule, with its file and line, and fails when there is one.
# Usage: check_layers.sh <source tree>
set -euo pipefail
root=${1:?usage: check_layers.sh <source tree>}

# From the bottom up; folders on one line are side by side and include
# neither each other.
layers=(
  "resources"
  "jet/format"
  "jet/writer jet/query drawing"
  "platform"
  "catalogue"
  "ui/controls"
  "ui/about"
  "ui/main"
  "app"
)

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done

# The ranked folder that holds `path`, or nothing.
folder_of() {
  local path=$1 folder
  for folder in "${!rank[@]}"; do
    case $path in "$folder"/*) echo "$folder"; return ;; esac
  done
}

cd "$root"
broken=0
checked=0
while IFS= read -r file; do
  from=$(folder_of "$file")
  [ -n "$from" ] || continue
  checked=$((checked + 1))
  while IFS=: read -r line target; do
    to=$(folder_of "$target")
    [ -n "$to" ] || continue  # not a header of the program's folders
    if [ "$to" != "$from" ] && [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
      echo "$file:$line: $from includes $target of $to, which is not beneath it"
      broken=$((broken + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(find resources jet drawing platform catalogue ui app -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' -o -name '*.in' \) | sort)

[ "$checked" -gt 0 ] || { echo "no source files under $root"; exit 1; }
[ "$broken" -eq 0 ] || { echo "$broken include(s) break the layer rule"; exit 1; }
echo "layer rule holds in $checked files"
