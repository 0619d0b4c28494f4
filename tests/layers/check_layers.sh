#!/usr/bin/env bash
# The layer rule: a folder of the program includes only its own headers and
# those of the folders that its row of README's layout table names under
# "May use". The table is the rule: it is read from README.md, and a cell
# this script cannot read exactly fails the check rather than being guessed
# at. Prints every include that breaks the rule, with its file and line, and
# fails when there is one.
# An include is taken where the compiler finds it: a quoted one beside the
# including file first (so "../ui/x.h" from platform/ is ui/x.h), then, like
# an angled one, from the tree's top, the program's one include folder.
# Usage: check_layers.sh <source tree>            checks the tree
#        check_layers.sh --rules <source tree>    prints each checked folder
#                                                 and what it may use
set -euo pipefail
rules_only=0
if [ "${1:-}" = --rules ]; then
  rules_only=1
  shift
fi
root=${1:?usage: check_layers.sh [--rules] <source tree>}
cd "$root"

# README's layout table: the rows between its header and the first line
# that is not a row.
[ -f README.md ] || { echo "no README.md in $root: the layer table is read from it"; exit 1; }
mapfile -t rows < <(awk '
  /^\| *Folder *\| *What *\| *May use *\|/ { inside = 1; next }
  inside && /^\|/ { if ($0 !~ /^\|[-| ]*$/) print; next }
  inside { exit }
' README.md)
[ "${#rows[@]}" -gt 0 ] || { echo "README.md has no table headed | Folder | What | May use |"; exit 1; }

# The backticked folders of a cell, one a line, each ending in "/"; fails
# when the cell holds anything else (beyond commas and blanks).
folders_of_cell() {
  local cell=$1 rest
  rest=$(sed -e 's/`[^`]*`//g' -e 's/[ ,]//g' <<<"$cell")
  [ -z "$rest" ] || return 1
  grep -o '`[^`]*`' <<<"$cell" | tr -d '`' | while IFS= read -r f; do
    case $f in */) echo "$f" ;; *) return 1 ;; esac
  done
}

declare -A may_use   # checked folder ("jet/query/") -> the folders it may use
declare -A unchecked # folders the table lets use anything
bad_table=0
for row in "${rows[@]}"; do
  IFS='|' read -r _ folder_cell _ use_cell _ <<<"$row"
  use=$(sed -e 's/^ *//' -e 's/ *$//' <<<"$use_cell")
  if ! folders=$(folders_of_cell "$folder_cell") || [ -z "$folders" ]; then
    echo "README.md's layer table: cannot read the folders of: $row"
    bad_table=1
    continue
  fi
  case $use in
    nothing) allowed="" ;;
    anything) allowed="*" ;;
    *)
      if ! allowed=$(folders_of_cell "$use") || [ -z "$allowed" ]; then
        echo "README.md's layer table: cannot read what may be used in: $row"
        bad_table=1
        continue
      fi
      ;;
  esac
  for folder in $folders; do
    if [ "$allowed" = "*" ]; then
      unchecked[$folder]=1
    else
      may_use[$folder]=$(echo $allowed)
    fi
  done
done
[ "$bad_table" -eq 0 ] || exit 1
# Every folder named under "May use" must be one the table checks or lets
# use anything, so that a misspelt folder cannot permit nothing silently.
for folder in "${!may_use[@]}"; do
  for used in ${may_use[$folder]}; do
    held=0
    for known in "${!may_use[@]}" "${!unchecked[@]}"; do
      case $known in "$used"*) held=1 ;; esac
      case $used in "$known"*) held=1 ;; esac
    done
    [ "$held" -eq 1 ] || { echo "README.md's layer table: $folder may use $used, which no row names"; exit 1; }
  done
done

if [ "$rules_only" -eq 1 ]; then
  for folder in $(printf '%s\n' "${!may_use[@]}" | sort); do echo "$folder: ${may_use[$folder]}"; done
  exit 0
fi

# The checked folders, the longest first, so that a file belongs to the
# deepest row that holds it.
mapfile -t checked_folders < <(printf '%s\n' "${!may_use[@]}" | awk '{ print length, $0 }' | sort -rn | cut -d' ' -f2-)
# The top folders the rows lie in; a header in one that no row holds lies
# in no layer.
mapfile -t tops < <(printf '%s\n' "${checked_folders[@]}" | cut -d/ -f1 | sort -u)

# Sets `folder` to the checked folder that holds `path`, or to nothing.
folder_of() {
  local f
  folder=
  for f in "${checked_folders[@]}"; do
    case $1 in "$f"*) folder=$f; return ;; esac
  done
}

# Whether `path`, outside every row, lies in one of the rows' top folders.
in_a_top() {
  local top
  for top in "${tops[@]}"; do
    case $1 in "$top"/*) return 0 ;; esac
  done
  return 1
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

# Whether the folder `from` may use the header at `to`.
may_include() {
  local used
  for used in ${may_use[$1]}; do
    case $2 in "$used"*) return 0 ;; esac
  done
  return 1
}

broken=0
checked=0
while IFS= read -r file; do
  folder_of "$file"
  from=$folder
  [ -n "$from" ] || continue
  checked=$((checked + 1))
  while IFS=: read -r line open target; do
    resolve "$file" "$open" "$target" || continue  # outside the tree
    folder_of "$path"
    to=$folder
    if [ -z "$to" ]; then
      # A header between the layers (ui/x.h) belongs to none of them.
      if in_a_top "$path"; then
        echo "$file:$line: $from includes $target ($path), which lies in no layer"
        broken=$((broken + 1))
      fi
      continue  # not a header of the program's folders
    fi
    if [ "$to" != "$from" ] && ! may_include "$from" "$path"; then
      echo "$file:$line: $from includes $target ($path) of $to, which README's table does not let it use"
      broken=$((broken + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" |
           sed -n -e 's/^\([0-9]*\):[^"<]*"\([^"]*\)".*/\1:":\2/p' \
                  -e 's/^\([0-9]*\):[^"<]*<\([^>]*\)>.*/\1:<:\2/p')
done < <(find "${tops[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' -o -name '*.in' \) 2>/dev/null | sort)

[ "$checked" -gt 0 ] || { echo "no source files under $root"; exit 1; }
[ "$broken" -eq 0 ] || { echo "$broken include(s) break the layer rule"; exit 1; }
echo "layer rule holds in $checked files"
