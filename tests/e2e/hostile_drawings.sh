#!/usr/bin/env bash
# As a person would: drop drawings from a stranger, each built to hold the
# program, take its memory or pass for a clean drawing, one drop at a time.
# Each gives its one line, why it cannot be read, within a time limit; the
# window answers after each; the program ends with exit code 0 at the close;
# no file is changed. The drawings are the tests' own, written by
# make_hostile_drawings.exe; a catalogue whose page lost its rows is a row of
# query_failure.sh's table of planted catalogues.
#   hostile_drawings.sh <morvane.exe> <read_window.exe> <drop_files.exe> <make_hostile_drawings.exe>
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 drop_files=$3 make_hostile=$4
work=$(mktemp -d)
cleanup() { morvane_kill; rm -rf "$work"; }
trap cleanup EXIT
state() { timeout 15 "$wine_run" "$read_window" Morvane | tr -d "\r" || true; }
fail() { echo "FAIL: $*"; echo "--- what the window shows:"; state; exit 1; }
winpath() { local p=$1; echo "Z:${p//\//\\}"; }
panel() { state | sed -n '/^Edit\t[a-z]*\t3,112\t/,/^[A-Za-z]*\t[a-z]*\t[0-9]*,[0-9]*\t/p'; }
line_of() { panel | sed 's/^Edit\t[a-z]*\t3,112\t//' | grep -F -- "$1" | head -n 1; }
has_line_of() { [ -n "$(line_of "$1")" ]; }

"$wine_run" "$make_hostile" "$(winpath "$work")" || fail "the hostile drawings could not be written"
before=$(cd "$work" && sha256sum -- * | sort)

MORVANE_EXE=$(readlink -f "$exe")
(cd "$(dirname "$MORVANE_EXE")" && exec "$wine_run" "$MORVANE_EXE") &
MORVANE_PID=$!
MORVANE_PIDS+=("$MORVANE_PID")
win=$(morvane_find_window Morvane) || fail "no main window"

#     the drawing             why it cannot be read
rows=(
  "section_map_pages.dwg  图纸不完整或已损坏（DWG section AcDb:Handles）"
  "repeated_map.dwg       图纸不完整或已损坏（DWG object map）"
  "empty_map.dwg          图纸不完整或已损坏（DWG object map）"
  "one_byte_handles.dwg   图纸不完整或已损坏（DWG object map）"
  "no_tables_start.dxf    图纸不完整或已损坏（DXF line"
)
for row in "${rows[@]}"; do
  read -r name reason <<<"$row"
  "$wine_run" "$drop_files" Morvane "$(winpath "$work/$name")" || fail "$name: the drop could not be made"
  # Far more than a drawing of its size takes; a file that holds the
  # program runs past it.
  morvane_until 10 has_line_of "$name" || fail "$name: no line within the time limit"
  line=$(line_of "$name")
  [[ "$line" == 图纸无法读取*"$reason"* ]] || fail "$name: expected '图纸无法读取 … $reason', got '$line'"
  morvane_answers "$read_window" Morvane || fail "$name: the window does not answer after the report"
  echo "ok [$name]: $line"
done

eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 566)) $((Y + 15)) click 1
morvane_wait_exit 30 || fail "the program did not end"
[ "$MORVANE_EXIT" = 0 ] || fail "exit code $MORVANE_EXIT"
[ "$(cd "$work" && sha256sum -- * | sort)" = "$before" ] || fail "a drawing was changed"
echo "PASS"
