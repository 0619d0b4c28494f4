#!/usr/bin/env bash
# As a person would: drop a drawing, press Ctrl+S while its report is shown,
# name a file in the standard Save dialog. The file holds the report as the
# panel shows it, as UTF-8 text; nothing else is written.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 drop_files=$3
make_dxf="python3 $(dirname "$0")/make_dxf.py"
work=$(mktemp -d)
cleanup() { morvane_kill; rm -rf "$work"; }
trap cleanup EXIT
state() { timeout 15 "$wine_run" "$read_window" Morvane | tr -d "\r" || true; }
fail() { echo "FAIL: $*"; echo "--- what the window shows:"; state | head -n 40; exit 1; }
winpath() { local p=$1; echo "Z:${p//\//\\}"; }
panel() { state | sed -n '/^Edit\tvisible\t3,112\t/,/^[A-Za-z.0-9]*\t[a-z]*\t[0-9]*,[0-9]*\t/p' | sed '$d' |
  sed 's/^Edit\tvisible\t3,112\t//'; }
has_report() { panel | grep -qxF "plan.dxf"; }

mkdir -p "$work/图纸" "$work/out"
$make_dxf "$work/图纸/plan.dxf" 'style:Standard|0|morvane_save_font.shx||' 'mtext:Standard|{\Fmorvane_其它;字}'

morvane_launch "$exe"
win=$(morvane_find_window Morvane) || fail "no main window"
"$wine_run" "$drop_files" Morvane "$(winpath "$work/图纸/plan.dxf")" || fail "the drop could not be made"
morvane_until 30 has_report || fail "no report"
shown=$(panel)

morvane_take_keyboard "$read_window" Morvane "$win" || fail "the main window did not take the keyboard"
xdotool key ctrl+s
dialog=$(morvane_find_window "保存报告" 30) || fail "Ctrl+S opened no Save dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
# The name box has the focus, the proposed name selected: typed over.
xdotool type --delay 20 "$(winpath "$work/out/report.txt")"
xdotool key Return
saved() { [ -s "$work/out/report.txt" ]; }
morvane_until 30 saved || fail "no file was written"
python3 - "$work/out/report.txt" "$shown" <<'PY' || fail "the file is not the report"
import sys
data = open(sys.argv[1], "rb").read()
assert data.startswith(b"\xef\xbb\xbf"), "no UTF-8 mark"
text = data[3:].decode("utf-8")
assert "\r\n" in text, "lines not ended by CR LF"
lines = text.replace("\r\n", "\n").rstrip("\n").split("\n")
shown = sys.argv[2].rstrip("\n").split("\n")
if lines != shown:
    print("file:", lines)
    print("panel:", shown)
    sys.exit(1)
PY
[ "$(ls "$work/out")" = report.txt ] || fail "more than the report was written"
[ "$(ls "$work/图纸")" = plan.dxf ] || fail "the drawing's folder changed"

morvane_take_keyboard "$read_window" Morvane "$win" || fail "the main window did not take the keyboard back"
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 566)) $((Y + 15)) click 1
morvane_wait_exit 30 || fail "the program did not end"
[ "$MORVANE_EXIT" = 0 ] || fail "exit code $MORVANE_EXIT"
echo "PASS"
