#!/usr/bin/env bash
# As a person would: start the program from a folder of drawings with a
# drawing named by a relative path (and an option it does not know), then
# drop every kind of file that is no readable drawing. The drawing named is
# the one in the folder the program was started in; the option is passed
# over; each unreadable file says why in Chinese, by its kind, with no word
# of the reader's English; a drop of nothing readable lists nothing.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 drop_files=$3
make_dxf="python3 $(dirname "$0")/make_dxf.py"
work=$(mktemp -d)
cleanup() { morvane_kill; rm -rf "$work"; }
trap cleanup EXIT
state() { morvane_read "$read_window" Morvane; }
fail() { echo "FAIL: $*"; echo "--- what the window shows:"; state; exit 1; }
count() { state | grep -o '共 [-0-9]* 条记录' | head -n 1; }
rows() { state | grep -o 'rows=[0-9]*' | head -n 1 | cut -d= -f2; }
panel() { state | sed -n '/^Edit\t[a-z]*\t3,112\t/,/^[A-Za-z]*\t[a-z]*\t[0-9]*,[0-9]*\t/p'; }
# The report's line about a file, once it is shown.
line_of() { panel | grep -F -- "$1" | head -n 1; }
has_line_of() { [ -n "$(line_of "$1")" ]; }

# The drawings' folder: a drawing, and every kind of file that is none.
$make_dxf "$work/plan.dxf" 'style:Standard|0|morvane_plan_font.shx||'
python3 - "$work" <<'PY'
import sys, zipfile, os
w = sys.argv[1]
open(f"{w}/notes.txt", "w").write("Dear colleague,\r\nthe drawing follows.\r\n")
open(f"{w}/picture.dwg", "wb").write(b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + bytes(32))  # a picture renamed
with zipfile.ZipFile(f"{w}/archive.dxf", "w") as z:  # an archive renamed
    z.writestr("plan.dxf", "  0\r\nEOF\r\n")
open(f"{w}/empty.dxf", "wb").close()
open(f"{w}/cut.dxf", "wb").write(b"  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n")  # no EOF
locked = bytearray(b"AC1018" + bytes(0x100 - 6))
locked[0x18] = 1  # the security flags: data encrypted
open(f"{w}/locked.dwg", "wb").write(bytes(locked))
open(f"{w}/old.dwg", "wb").write(b"AC1009" + bytes(64))
PY

# --- Started in the drawings' folder: "plan.dxf" is the one there, "--help"
# is no file and names none.
MORVANE_EXE=$(readlink -f "$exe")
(cd "$work" && exec "$wine_run" "$MORVANE_EXE" --help plan.dxf) &
MORVANE_PID=$!
MORVANE_PIDS+=("$MORVANE_PID")
morvane_find_window Morvane >/dev/null || fail "no main window"
morvane_until 30 has_line_of "morvane_plan_font.shx" || fail "the drawing named relative to the starting folder was not read"
panel | grep -qF -- "--help" && fail "the option was taken for a drawing"
panel | grep -qF "图纸无法读取" && fail "the command line gave an unreadable file"
[ "$(line_of plan.dxf)" != "" ] || fail "no report of plan.dxf"

# --- Every kind of file that is no readable drawing, dropped at once: each
# says why, in its kind's words.
paths=()
for f in notes.txt picture.dwg archive.dxf empty.dxf cut.dxf locked.dwg old.dwg; do paths+=("$(morvane_winpath "$work/$f")"); done
"$wine_run" "$drop_files" Morvane "${paths[@]}" || fail "the drop could not be made"
morvane_until 30 has_line_of "old.dwg" || fail "no report of the drop"
check_reason() { # file reason
  local line
  line=$(line_of "$1")
  [[ "$line" == *"$2"* ]] || fail "$1: expected the reason '$2', got '$line'"
  [[ "$line" == *图纸无法读取* ]] || fail "$1: not told as unreadable: '$line'"
}
check_reason notes.txt "不是 DWG 或 DXF 图纸"
check_reason picture.dwg "不是 DWG 或 DXF 图纸"
check_reason archive.dxf "不是 DWG 或 DXF 图纸"
check_reason empty.dxf "文件是空的"
check_reason cut.dxf "图纸不完整或已损坏（DXF line 7）"
check_reason locked.dwg "图纸有密码保护"
check_reason old.dwg "不支持此版本的 DWG（AC1009 / R12）"
# The reader's own sentences stay out of the report.
english=$(panel | grep -E 'group code|not a|password|version|ends|is not' || true)
[ -z "$english" ] || fail "the report carries the reader's English: $english"

# --- Nothing readable: the list shows this drop's missing files, none.
[ "$(count)" = "共 0 条记录" ] || fail "count after a drop of nothing readable: $(count)"
[ "$(rows)" = 0 ] || fail "rows after a drop of nothing readable: $(rows)"

win=$(morvane_window_titled Morvane)
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 566)) $((Y + 15)) click 1
morvane_wait_exit 30 || fail "the program did not end"
[ "$MORVANE_EXIT" = 0 ] || fail "exit code $MORVANE_EXIT"
echo "PASS"
