#!/usr/bin/env bash
# As a person would: drop drawings from a stranger, each built to hold the
# program, take its memory, break its report or pass for a clean drawing,
# one drop at a time. Each gives its report or its one line, why it cannot
# be read, within a time limit; the window answers after each; the program
# ends with exit code 0 at the close; no file is changed. The drawings are the tests' own, written by
# make_hostile_drawings.exe; a catalogue whose page lost its rows is a row of
# query_failure.sh's table of planted catalogues.
#   hostile_drawings.sh <morvane.exe> <read_window.exe> <drop_files.exe> <make_hostile_drawings.exe>
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 drop_files=$3 make_hostile=$4
work=$(mktemp -d)
cleanup() { morvane_kill; rm -rf "$work"; }
trap cleanup EXIT
state() { morvane_read "$read_window" Morvane; }
fail() { echo "FAIL: $*"; echo "--- what the window shows:"; state; exit 1; }
panel() { state | sed -n '/^Edit\t[a-z]*\t3,112\t/,/^[A-Za-z]*\t[a-z]*\t[0-9]*,[0-9]*\t/p'; }
line_of() { panel | sed 's/^Edit\t[a-z]*\t3,112\t//' | grep -F -- "$1" | head -n 1; }
has_line_of() { [ -n "$(line_of "$1")" ]; }

"$wine_run" "$make_hostile" "$(morvane_winpath "$work")" || fail "the hostile drawings could not be written"
before=$(cd "$work" && sha256sum -- * | sort)

MORVANE_EXE=$(readlink -f "$exe")
(cd "$(dirname "$MORVANE_EXE")" && exec "$wine_run" "$MORVANE_EXE") &
MORVANE_PID=$!
MORVANE_PIDS+=("$MORVANE_PID")
win=$(morvane_find_window Morvane) || fail "no main window"

# Each row: a drawing, and a line its report must hold (the file named
# on it too); a drawing of several rows is dropped once.
#     the drawing             its line
rows=(
  "section_map_pages.dwg  图纸无法读取：section_map_pages.dwg（图纸不完整或已损坏（DWG section AcDb:Handles））"
  "repeated_map.dwg       图纸无法读取：repeated_map.dwg（图纸不完整或已损坏（DWG object map））"
  "empty_map.dwg          图纸无法读取：empty_map.dwg（图纸不完整或已损坏（DWG object map））"
  "one_byte_handles.dwg   图纸无法读取：one_byte_handles.dwg（图纸不完整或已损坏（DWG object map））"
  "no_tables_start.dxf    图纸无法读取：no_tables_start.dxf（图纸不完整或已损坏（DXF line"
  "name_10m.dxf           名称长 10000000 个字符，不是字体文件名"
  "name_65000.dxf         名称长 65000 个字符，不是字体文件名"
  "codes_100000.dxf       图纸中的字体名超过 1000 个，只列出了前 1000 个。"
  "nul_in_name.dxf        名称中有文件名不能有的字符，不是字体文件名"
  "nul_in_name.dxf        morvane_after_nul.shx"
  "nul_in_name.dxf        缺少 2 个字体"
)
has_text() { panel | grep -qF -- "$1"; }
dropped=""
for row in "${rows[@]}"; do
  read -r name line <<<"$row"
  if [ "$name" != "$dropped" ]; then
    "$wine_run" "$drop_files" Morvane "$(morvane_winpath "$work/$name")" || fail "$name: the drop could not be made"
    dropped=$name
    # Far more than a drawing of its size takes; a file that holds the
    # program runs past it.
    morvane_until 10 has_line_of "$name" || fail "$name: no report within the time limit"
    morvane_answers "$read_window" Morvane || fail "$name: the window does not answer after the report"
  fi
  has_text "$line" || fail "$name: the report has no line with '$line'"
  echo "ok [$name]: $line"
done

eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 566)) $((Y + 15)) click 1
morvane_wait_exit 30 || fail "the program did not end"
[ "$MORVANE_EXIT" = 0 ] || fail "exit code $MORVANE_EXIT"
[ "$(cd "$work" && sha256sum -- * | sort)" = "$before" ] || fail "a drawing was changed"
echo "PASS"
