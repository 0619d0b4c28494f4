#!/usr/bin/env bash
# As a person would: hide the help panel, type into the search box and watch
# the count and the list narrow, delete the text, clear the search, click a
# name and find its page at the browser, drag the window by its header and
# close it with its close button.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 mdb=$3
log=$(mktemp); export MORVANE_BROWSER_LOG=$log
state() { morvane_read "$read_window" Morvane; }
count() { state | grep -o '共 [-0-9]* 条记录' | head -n 1; }
rows() { state | grep -o 'rows=[0-9]*' | head -n 1 | cut -d= -f2; }
clear_visible() { state | grep -P '^Button\tvisible\t564,94\t' >/dev/null; }
# Waits (a refresh of the whole list can take a few seconds under Wine) until
# the count label reads $1.
counts() { [ "$(count)" = "$1" ]; }
wait_count() { morvane_until 60 counts "$1"; }
# Waits until the command succeeds (a loaded machine can be slow to answer).
wait_until() { morvane_until 30 "$@"; }
# The search box has the keyboard.
in_search_box() { morvane_has_focus "$read_window" Morvane $'Edit\t2,93'; }
search_text() { state | grep -P '^Edit\tvisible\t2,93\t' | cut -f4-; }
panel_hidden() { state | grep -P '^Edit\thidden\t3,112\t' >/dev/null; }
clear_hidden() { ! clear_visible; }
fail() { echo "FAIL: $*"; morvane_kill; exit 1; }
expect() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; }
catalogue=$(morvane_catalogue "$mdb")
matches() { morvane_matches "$catalogue" "$1"; }

morvane_launch "$exe"
win=$(morvane_find_window Morvane)
wait_until morvane_answers "$read_window" Morvane || fail "the window does not answer"
eval "$(xdotool getwindowgeometry --shell "$win")"
at() { xdotool mousemove $((X + $1)) $((Y + $2)) "${@:3}"; }

wait_count "共 2055 条记录" || fail "count at start: $(count)"
expect "$(rows)" 2055 "rows at start"

at 496 492 click 1                         # 显示字体列表
wait_until panel_hidden || fail "the help panel did not hide"

at 200 103 click 1                         # into the search box
wait_until in_search_box || fail "a click did not put the keys in the search box"
xdotool type --delay 80 "zw"
expected=$(matches zw)
wait_count "共 $expected 条记录" || fail "count after typing: expected $expected, got '$(count)'"
expect "$(rows)" "$expected" "rows after typing"
wait_until clear_visible || fail "the clear button is not shown during a search"

xdotool key ctrl+a BackSpace               # deleting the whole text keeps the result
text_deleted() { state | grep -qP '^Edit\tvisible\t2,93\t' && [ "$(search_text)" != zw ]; }
wait_until text_deleted || fail "the search box still holds '$(search_text)'"
expect "$(count)" "共 $expected 条记录" "count after deleting the text"

at 573 103 click 1                         # 按钮_X
wait_count "共 2055 条记录" || fail "count after clearing: $(count)"
wait_until clear_hidden || fail "the clear button stays after clearing"

# A name that occurs once: its row opens its own download page.
name=$(morvane_unique_name "$catalogue") || fail "no unique name in the catalogue"
address=$(printf '%s\n' "$catalogue" | awk -F'\t' -v n="$name" '$1 == n {print $2}')
at 200 103 click 1
wait_until in_search_box || fail "a click did not put the keys in the search box"
xdotool type --delay 50 "$name"
wait_count "共 1 条记录" || fail "count for $name: $(count)"
expect "$(rows)" 1 "rows for $name"
at 40 122 click 1                          # the only row
reached() { grep -qxF "$address" "$log"; }
wait_until reached || fail "the browser did not get $address (got: $(cat "$log"))"

# Drag by the empty header.
x0=$X y0=$Y
moving() { state | grep -qx moving; }
at 250 45; xdotool mousedown 1
wait_until moving || fail "a press on the header started no move"
for _ in $(seq 10); do xdotool mousemove_relative 10 5; sleep 0.1; done   # at a hand's pace
moved() { eval "$(xdotool getwindowgeometry --shell "$win")"; [ "$X" -ne "$x0" ] && [ "$Y" -ne "$y0" ]; }
wait_until moved || true
xdotool mouseup 1
wait_until eval '! moving' || fail "the move went on after the release"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$X" -ne "$x0" ] && [ "$Y" -ne "$y0" ] || fail "the window did not move ($x0,$y0 -> $X,$Y)"

at 566 15 click 1                          # the close button
morvane_wait_exit 30 || true
expect "$MORVANE_EXIT" 0 "exit code"
echo "PASS"
