#!/usr/bin/env bash
# As a new user would, who has not been told to drag a drawing: the help
# text tells the way, the header link "打开图纸" and Ctrl+O open the standard
# Open dialog, which picks one drawing or several (starting in the folder of
# the last pick) and gives their report; Esc in it changes nothing. The
# header link "打开文件夹" and Ctrl+Shift+O open the standard folder picker,
# driven by the mouse and by the keys, whose folder gets the report of a
# dropped folder; a cancelled picker changes nothing. The
# report is read, not edited: a key typed into it changes nothing; a report
# longer than the panel has a scroll bar, which scrolls it, and none of its
# lines lies under "显示字体列表"; the help text keeps its editable, bar-less
# panel. A build without a chat account opens no chat page and says so in
# the about window.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2
make_dxf="python3 $(dirname "$0")/make_dxf.py"
log=$(mktemp); export MORVANE_BROWSER_LOG=$log
work=$(mktemp -d)
cleanup() { morvane_kill; rm -rf "$work" "$log"; }
trap cleanup EXIT
state() { morvane_read "$read_window" Morvane; }
styles() { timeout 15 "$wine_run" "$read_window" Morvane styles | tr -d '\r' || true; }
fail() { echo "FAIL: $*"; echo "--- what the window shows:"; state; styles; exit 1; }
wait_until() { morvane_until 30 "$@"; }
# A line of the help panel (its first line follows the control's place).
has_line() { state | sed 's/^Edit\t[a-z]*\t3,112\t//' | grep -qxF -- "$1"; }
# The panel's text: its control's line and the lines after it up to the next control's.
panel_text() {
  state | awk '/^Edit\t(visible|hidden)\t3,112\t/ { on = 1; print; next }
               on && /^[A-Za-z.0-9]+\t(visible|hidden)\t[0-9]+,[0-9]+\t/ { exit }
               on && /^focus\t/ { exit }
               on { print }'
}
# The panel's style, lines and scroll place (read_window styles).
panel_style() { styles | grep -P '^Edit\t3,112\t'; }
field() { panel_style | grep -oP "\t$1=\K[^\t]*"; }
style_has() { (( 0x$(field style) & $1 )); } # bit
vscroll() { style_has 0x00200000; }
read_only() { style_has 0x0800; }
no_vscroll() { ! vscroll; }

# Drawings in a folder of ASCII name, typed into the dialog as a person would.
$make_dxf "$work/first.dxf" 'style:Standard|0|morvane_first_font.shx||'
$make_dxf "$work/second.dxf" 'style:Standard|0|morvane_second_font.shx||'
$make_dxf "$work/third.dxf" 'style:Standard|0|morvane_third_font.shx||'
long=()
for i in $(seq 1 45); do long+=("style:S$i|0|morvane_long_$i.shx||"); done
$make_dxf "$work/long.dxf" "${long[@]}"
winfolder="Z:${work//\//\\}"

morvane_launch "$exe"
win=$(morvane_find_window Morvane) || fail "no main window"
wait_until morvane_answers "$read_window" Morvane || fail "the window does not answer"
eval "$(xdotool getwindowgeometry --shell "$win")"
at() { xdotool mousemove $((X + $1)) $((Y + $2)) "${@:3}"; }

# --- The help text names the way in; it stays editable and bar-less.
has_line "三.检查图纸的字体：" || fail "the help text has no section on drawings"
panel_text | grep -qF "“打开图纸”（Ctrl+O）" || fail "the help text does not name 打开图纸 and Ctrl+O"
no_vscroll || fail "the help text has a scroll bar"
read_only && fail "the help text is read-only"

# --- 打开图纸: the Open dialog; a file typed into it gives its report.
dialog() { morvane_find_window "打开图纸" 30; }
at 328 13 click 1
box=$(dialog) || fail "打开图纸 opened no dialog"
morvane_until 30 morvane_is_active "$read_window" "打开图纸" || fail "the dialog did not take the keyboard"
morvane_read "$read_window" "打开图纸" | grep -qF "图纸 (*.dwg;*.dxf)" || fail "the dialog does not offer drawings"
xdotool type --delay 40 "$winfolder\\first.dxf"
xdotool key Return
wait_until has_line "first.dxf" || fail "no report of the file picked"
panel_text | grep -qF "morvane_first_font.shx" || fail "the report does not name the drawing's font"
morvane_until 10 eval '! morvane_window_titled "打开图纸" >/dev/null' || fail "the dialog stayed"

# --- The report is read only: a key typed into it changes nothing.
read_only || fail "the report is not read-only"
before=$(panel_text)
at 200 300 click 1
xdotool type --delay 40 "xyz"
xdotool key Return BackSpace Delete
[ "$(panel_text)" = "$before" ] || fail "a key changed the report"
no_vscroll || fail "a short report has a scroll bar"

# --- Ctrl+O: the dialog again, in the folder of the last pick: two names
# typed alone pick both there.
morvane_take_keyboard "$read_window" Morvane "$win" || fail "the window did not take the keyboard"
xdotool key ctrl+o
box=$(dialog) || fail "Ctrl+O opened no dialog"
morvane_until 30 morvane_is_active "$read_window" "打开图纸" || fail "the dialog did not take the keyboard"
xdotool type --delay 40 '"second.dxf" "third.dxf"'
xdotool key Return
wait_until has_line "second.dxf" || fail "no report of the first of two files picked (did the dialog start in $winfolder?)"
has_line "third.dxf" || fail "no report of the second of two files picked"

# --- Esc in the dialog: nothing changes.
before=$(panel_text)
morvane_take_keyboard "$read_window" Morvane "$win" || fail "the window did not take the keyboard"
xdotool key ctrl+o
box=$(dialog) || fail "Ctrl+O opened no dialog the second time"
morvane_until 30 morvane_is_active "$read_window" "打开图纸" || fail "the dialog did not take the keyboard"
xdotool key Escape
morvane_until 10 eval '! morvane_window_titled "打开图纸" >/dev/null' || fail "Esc left the dialog open"
wait_until morvane_answers "$read_window" Morvane || fail "the main window stays disabled"
[ "$(panel_text)" = "$before" ] || fail "a cancelled dialog changed the report"

# --- A report longer than the panel: the scroll bar, and the bar scrolls it;
# its lines end above 按钮1 (at 472, the panel at 112).
at 328 13 click 1
box=$(dialog) || fail "打开图纸 opened no dialog"
morvane_until 30 morvane_is_active "$read_window" "打开图纸" || fail "the dialog did not take the keyboard"
xdotool type --delay 40 "long.dxf"
xdotool key Return
wait_until has_line "long.dxf" || fail "no report of the long drawing"
wait_until vscroll || fail "a report longer than the panel has no scroll bar"
bottom=$(field lines | cut -d, -f4)
[ "$bottom" -le $((472 - 112)) ] || fail "the report's lines reach down to $bottom, under 显示字体列表"
[ "$(field first)" = 0 ] || fail "the report does not start at its top"
at 574 440 click 1   # the bar below its thumb: a page down
wait_until eval '[ "$(field first)" -gt 0 ]' || fail "the scroll bar did not scroll the report"
read_only || fail "the long report is not read-only"

# --- The clear button brings the help text back as it was: editable, no bar.
at 573 103 click 1
wait_until has_line "一.软件说明：" || fail "the help text is not back after clearing"
wait_until no_vscroll || fail "the help text has a scroll bar after a report"
read_only && fail "the help text stays read-only after a report"

# --- 打开文件夹 and Ctrl+Shift+O: the standard folder picker (Wine's own
# under Wine), opened by the mouse or the keyboard and driven the same way;
# the folder picked is checked as a dropped folder is, and the next picker
# starts in it. One row a pick: how the picker is opened, how the folder is
# picked, the folder the report must name.
picker() { morvane_find_window "打开文件夹" 30; }
picker_gone() { ! morvane_window_titled "打开文件夹" >/dev/null; }
# Where a control of the picker lies in it ("x y"), by its class and text.
place_in_picker() { # class text
  morvane_read "$read_window" "打开文件夹" |
    awk -F'\t' -v c="$1" -v t="$2" '$1 == c && $2 == "visible" {
      rest = $0
      for (i = 0; i < 3; i++) rest = substr(rest, index(rest, "\t") + 1)
      if (rest == t) { sub(",", " ", $3); print $3; exit }
    }'
}
click_in_picker() { # class text dx dy
  local p px py geometry
  p=$(place_in_picker "$1" "$2")
  [ -n "$p" ] || fail "the folder picker has no $1 '$2'"
  read -r px py <<<"$p"
  geometry=$(xdotool getwindowgeometry --shell "$box")
  xdotool mousemove $(($(sed -n 's/^X=//p' <<<"$geometry") + px + $3)) \
    $(($(sed -n 's/^Y=//p' <<<"$geometry") + py + $4)) click 1
}
open_picker() { # mouse|keys
  if [ "$1" = mouse ]; then
    at 250 13 click 1
  else
    morvane_take_keyboard "$read_window" Morvane "$win" || fail "the window did not take the keyboard"
    xdotool key ctrl+shift+o
  fi
  box=$(picker) || fail "打开文件夹 ($1) opened no folder picker"
  morvane_until 30 morvane_is_active "$read_window" "打开文件夹" || fail "the folder picker did not take the keyboard"
}
pick_folder() { # open how, pick how, folder reported
  open_picker "$1"
  case $2 in
    typed) # the folder's path typed into the name box
      xdotool type --delay 40 "$winfolder\\project"
      xdotool key Return ;;
    clicked) # its subfolder clicked in the list (the picker starts in the last pick), then 打开
      morvane_until 30 eval '[ -n "$(place_in_picker SysListView32 "rows=1	selected=-1")" ]' ||
        fail "the folder picker does not show the last folder picked"
      click_in_picker SysListView32 "rows=1	selected=-1" 24 8
      morvane_until 10 eval '[ -n "$(place_in_picker SysListView32 "rows=1	selected=0")" ]' ||
        fail "a click did not select the subfolder"
      click_in_picker Button "打开(&O)" 30 10 ;;
  esac
  morvane_until 10 picker_gone || fail "the folder picker stayed after the pick ($1, $2)"
  wait_until has_line "文件夹：$3" || fail "no report of the folder picked ($1, $2)"
}
mkdir -p "$work/project/sub"
$make_dxf "$work/project/plan.dxf" 'style:Standard|0|morvane_plan_font.shx||'
$make_dxf "$work/project/sub/detail.DXF" 'style:Standard|0|morvane_detail_font.shx||'
echo "not a drawing" > "$work/project/notes.txt"
has_line "  整个项目文件夹也可以拖进来，或点“打开文件夹”（Ctrl+Shift+O）；" ||
  fail "the help text does not name 打开文件夹 and Ctrl+Shift+O"
while read -r how pick folder; do
  pick_folder "$how" "$pick" "$winfolder\\$folder"
done <<'CASES'
keys  typed   project
mouse clicked project\sub
CASES
panel_text | grep -qF "morvane_detail_font.shx" || fail "the subfolder's report does not name its drawing's font"
panel_text | grep -qF "morvane_plan_font.shx" && fail "the subfolder's report names a font of the folder above it"
# The folder first picked names both drawings' fonts and skips the text file.
pick_folder keys typed "$winfolder\\project"
for font in morvane_plan_font.shx morvane_detail_font.shx; do
  panel_text | grep -qF "$font" || fail "the folder's report does not name $font"
done
panel_text | grep -qF "notes.txt" && fail "the folder's report names a file that is no drawing"
# Cancelled, by Esc or by 取消: nothing changes.
before=$(panel_text)
for how in mouse keys; do
  open_picker "$how"
  if [ "$how" = keys ]; then xdotool key Escape; else click_in_picker Button "取消" 30 10; fi
  morvane_until 10 picker_gone || fail "the folder picker stayed after a cancel ($how)"
  wait_until morvane_answers "$read_window" Morvane || fail "the main window stays disabled"
  [ "$(panel_text)" = "$before" ] || fail "a cancelled folder picker changed the report ($how)"
done

# --- No chat account: 留言 opens nothing (官网 after it does), and the about
# window says none is set.
at 426 13 click 1
at 384 13 click 1
wait_until grep -q . "$log" || fail "官网 opened nothing"
[ "$(cat "$log")" = "http://fonts.example/" ] || fail "the browser got: $(cat "$log")"
at 468 13 click 1
about=$(morvane_find_window "关于" 20) || fail "no about window"
morvane_read "$read_window" "关于" | grep -qF "联系QQ：未设置" || fail "the about window does not say that no account is set"
morvane_take_keyboard "$read_window" "关于" "$about" || fail "the about window did not take the keyboard"
xdotool key Escape
wait_until morvane_answers "$read_window" Morvane || fail "the main window stays disabled"
eval "$(xdotool getwindowgeometry --shell "$win")"

at 566 15 click 1
morvane_wait_exit 30 || fail "the program did not end"
[ "$MORVANE_EXIT" = 0 ] || fail "exit code $MORVANE_EXIT"
echo "PASS"
