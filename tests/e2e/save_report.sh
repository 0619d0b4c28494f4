#!/usr/bin/env bash
# As a person would: drop a drawing, press Ctrl+S or click 保存报告 while its
# report is shown, name a file in the standard Save dialog. Each file holds
# the report as the panel shows it, as UTF-8 text, the same for both ways;
# nothing else is written. The link shows with a report only: never over
# the list or with the help text.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 drop_files=$3
make_dxf="python3 $(dirname "$0")/make_dxf.py"
work=$(mktemp -d)
cleanup() { morvane_kill; rm -rf "$work"; }
trap cleanup EXIT
state() { morvane_read "$read_window" Morvane; }
fail() { echo "FAIL: $*"; echo "--- what the window shows:"; state | head -n 40; exit 1; }
panel() { state | sed -n '/^Edit\tvisible\t3,112\t/,/^[A-Za-z.0-9]*\t[a-z]*\t[0-9]*,[0-9]*\t/p' | sed '$d' |
  sed 's/^Edit\tvisible\t3,112\t//'; }
has_report() { panel | grep -qxF "plan.dxf"; }
# 保存报告's place, and whether a person sees it: its blue letters drawn
# over the panel's white.
link_x=350 link_y=483
link_shown() { state | grep -qP "^Morvane\.TransparentLabel\tvisible\t$link_x,$link_y\t保存报告$"; }
link_hidden() { state | grep -qP "^Morvane\.TransparentLabel\thidden\t$link_x,$link_y\t保存报告$"; }
link_blue() {
  import -window "$win" -crop 58x18+$link_x+$link_y +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | awk '$3 > 150 && $1 < 100' | wc -l
}
# Drawn as when it first showed: neither painted over nor drawn twice over
# itself (which thickens its letters).
link_drawn() { [ "$(link_blue)" = "$link_pixels" ]; }

mkdir -p "$work/图纸" "$work/out"
$make_dxf "$work/图纸/plan.dxf" 'style:Standard|0|morvane_save_font.shx||' 'mtext:Standard|{\Fmorvane_其它;字}'

morvane_launch "$exe"
win=$(morvane_find_window Morvane) || fail "no main window"
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$work/图纸/plan.dxf")" || fail "the drop could not be made"
morvane_until 30 has_report || fail "no report"
shown=$(panel)

eval "$(xdotool getwindowgeometry --shell "$win")"
at() { xdotool mousemove $((X + $1)) $((Y + $2)) "${@:3}"; }
link_shown || fail "the report shows no 保存报告 link"
link_pixels=$(link_blue)
[ "$link_pixels" -gt 20 ] || fail "保存报告 is not drawn ($link_pixels blue pixels)"
# A drag across the report selects its text, which the panel paints again
# line by line; the wheel has it paint itself whole: the link stays as it
# was, neither drawn twice where the lines are painted nor painted over.
at 20 125 mousedown 1 mousemove $((X + 300)) $((Y + 460)) mouseup 1
morvane_until 10 link_drawn || fail "保存报告 is not drawn as before after a drag across the report"
xdotool mousemove $((X + 300)) $((Y + 300)) click 4 click 5
morvane_until 10 link_drawn || fail "保存报告 is not drawn as before after the wheel"

# --- Ctrl+S and the link, each naming a file in the Save dialog: both
# files hold the report as the panel shows it, and the link is drawn again
# once the dialog is gone.
for how in keys link; do
  if [ "$how" = keys ]; then
    morvane_take_keyboard "$read_window" Morvane "$win" || fail "the main window did not take the keyboard"
    xdotool key ctrl+s
  else
    at $((link_x + 29)) $((link_y + 9)) click 1
  fi
  dialog=$(morvane_find_window "保存报告" 30) || fail "$how opened no Save dialog"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  # The name box has the focus, the proposed name selected: typed over.
  xdotool type --delay 20 "$(morvane_winpath "$work/out/report-$how.txt")"
  xdotool key Return
  saved() { [ -s "$work/out/report-$how.txt" ]; }
  morvane_until 30 saved || fail "no file was written ($how)"
  python3 - "$work/out/report-$how.txt" "$shown" <<'PY' || fail "the file is not the report ($how)"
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
  morvane_until 10 eval '! morvane_window_titled "保存报告" >/dev/null' || fail "the Save dialog stayed ($how)"
  morvane_until 10 link_drawn || fail "保存报告 is not drawn again after the Save dialog ($how)"
done
cmp -s "$work/out/report-keys.txt" "$work/out/report-link.txt" || fail "the link saves another file than Ctrl+S"
[ "$(ls "$work/out")" = "$(printf 'report-keys.txt\nreport-link.txt')" ] || fail "more than the reports was written"
[ "$(ls "$work/图纸")" = plan.dxf ] || fail "the drawing's folder changed"

# --- The link goes with the report: hidden with the list, back with the
# report under 说明, hidden with the help text once the list is cleared.
at 496 492 click 1   # 显示字体列表
morvane_until 10 link_hidden || fail "保存报告 shows over the list"
at 510 13 click 1    # 说明
morvane_until 10 has_report || fail "说明 does not show the report again"
morvane_until 10 link_shown || fail "保存报告 is not back with the report"
morvane_until 10 link_drawn || fail "保存报告 is not drawn with the report"
at 496 492 click 1
morvane_until 10 link_hidden || fail "保存报告 shows over the list"
at 573 103 click 1   # the clear button: the whole list, the help text behind it
at 510 13 click 1
morvane_until 10 eval 'panel | grep -qxF "一.软件说明："' || fail "说明 does not show the help text"
link_hidden || fail "保存报告 shows with the help text"

morvane_take_keyboard "$read_window" Morvane "$win" || fail "the main window did not take the keyboard back"
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 566)) $((Y + 15)) click 1
morvane_wait_exit 30 || fail "the program did not end"
[ "$MORVANE_EXIT" = 0 ] || fail "exit code $MORVANE_EXIT"
echo "PASS"
