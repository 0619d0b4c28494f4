#!/usr/bin/env bash
# The layer rule: a folder of the program includes only its own headers and
# those of the folders in the layers beneath it. Prints every include that
# breaks the rule, with its file and line, and fails when there is one.
# An include is taken where the compiler finds it: a quoted one beside the
# including file first (so "../ui/x.h" from platform/ is ui/x.h), then, like
# an angled one, from the tree's top, the program's one include folder.
# Usage: check_layers.sh <source tree>
set -euo pipefail
root=${1:?usage: check_layers.sh <source tree>}

# From the bottom up; folders on one line are side by side and include
# neither each other.
layers=(
  "base resources"
  "jet/format"
  "jet/writer jet/query drawing"
  "platform font_search"
  "catalogue project_check"
  "ui/controls"
  "ui/about"
  "ui/main"
  "app"
)

# The program's folders at the top of the tree, the layers' and those that
# hold layers.
tops=(base resources jet drawing font_search project_check platform catalogue ui app)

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

# The program's top folder that holds `path`, or nothing.
top_of() {
  local top
  for top in "${tops[@]}"; do
    case $1 in "$top"/*) echo "$top"; return ;; esac
  done
}

# Sets `path` to the path given, its "." and ".." steps taken; fails when
# it climbs out of the tree. (A variable, not an echo: no subshell for each
# include.)
normalize() {
  local step out=()
  local IFS=/
  for step in $1; do
    case $step in
      "" | .) ;;
      ..) [ "${#out[@]}" -gt 0 ] || return 1; unset 'out[-1]' ;;
      *) out+=("$step") ;;
    esac
  done
  path="${out[*]}"
}

# Sets `path` to the tree path that `target`, included by `file` with the
# quote or angle bracket `open`, names.
resolve() {
  local file=$1 open=$2 target=$3 dir=${1%/*}
  if [ "$open" = '"' ]; then
    case $target in
      ./* | ../*) normalize "$dir/$target"; return ;;
    esac
    if [ -e "$dir/$target" ]; then normalize "$dir/$target"; return; fi
  fi
  normalize "$target"
}

cd "$root"
broken=0
checked=0
while IFS= read -r file; do
  from=$(folder_of "$file")
  [ -n "$from" ] || continue
  checked=$((checked + 1))
  while IFS=: read -r line open target; do
    resolve "$file" "$open" "$target" || continue  # outside the tree
    to=$(folder_of "$path")
    if [ -z "$to" ]; then
      # A header between the layers (ui/x.h) belongs to none of them.
      if [ -n "$(top_of "$path")" ]; then
        echo "$file:$line: $from includes $target ($path), which lies in no layer"
        broken=$((broken + 1))
      fi
      continue  # not a header of the program's folders
    fi
    if [ "$to" != "$from" ] && [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
      echo "$file:$line: $from includes $target ($path) of $to, which is not beneath it"
      broken=$((broken + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" |
           sed -n -e 's/^\([0-9]*\):[^"<]*"\([^"]*\)".*/\1:":\2/p' \
                  -e 's/^\([0-9]*\):[^"<]*<\([^>]*\)>.*/\1:<:\2/p')
done < <(find "${tops[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' -o -name '*.in' \) | sort)

[ "$checked" -gt 0 ] || { echo "no source files under $root"; exit 1; }
[ "$broken" -eq 0 ] || { echo "$broken include(s) break the layer rule"; exit 1; }
echo "layer rule holds in $checked files"
