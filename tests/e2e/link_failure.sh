#!/usr/bin/env bash
# A link that cannot be opened shows nothing: with web addresses handed to a
# browser that does not exist, a click on a name (and on a header link)
# opens no page and brings up no window; the program goes on as before and
# ends with exit code 0.
#   link_failure.sh <morvane.exe> <read_window.exe>
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2
log=$(mktemp); export MORVANE_BROWSER_LOG=$log
# Web addresses are handed to a program that is not there for the while;
# what the prefix had is put back however the test ends.
key='HKLM\Software\Classes\http\shell\open\command'
saved=$(mktemp --suffix=.reg)
"$wine_run" reg export "$key" "$(winepath -w "$saved")" /y >/dev/null 2>&1 ||
  { echo "FAIL: cannot save $key"; exit 1; }
iconv -f UTF-16 -t UTF-8 "$saved" | grep -q winebrowser || { echo "FAIL: $key does not name winebrowser"; exit 1; }
unregister() { "$wine_run" reg import "$(winepath -w "$saved")" >/dev/null 2>&1 || true; }
restore() { unregister; rm -f "$log" "$saved"; morvane_kill; }
trap restore EXIT
"$wine_run" reg add "$key" /ve /d '"C:\windows\no-such-browser.exe" "%1"' /f >/dev/null 2>&1
# The launch sets its own exit trap: put back the one that also restores.
launch() { morvane_launch "$exe"; trap restore EXIT; }
fail() { echo "FAIL: $*"; restore; exit 1; }

state() { morvane_read "$read_window" Morvane; }
count() { state | grep -o '共 [-0-9]* 条记录' | head -n 1; }
counts() { [ "$(count)" = "$1" ]; }
wait_count() { morvane_until 60 counts "$1"; }
selected() { state | grep -oP '\tselected=\K-?[0-9]+$'; }
# The titles of every window of the program but the main window.
others() {
  local w
  for w in $(morvane_other_windows); do xdotool getwindowname "$w" 2>/dev/null || true; done
}

launch
win=$(morvane_find_window Morvane) || fail "no main window"
morvane_until 60 morvane_answers "$read_window" Morvane || fail "the window does not answer"
eval "$(xdotool getwindowgeometry --shell "$win")"
at() { xdotool mousemove $((X + $1)) $((Y + $2)) "${@:3}"; }
wait_count "共 2055 条记录" || fail "count at start: $(count)"

panel_hidden() { state | grep -qP '^Edit\thidden\t3,112\t'; }
at 496 492 click 1                         # 显示字体列表
morvane_until 30 panel_hidden || fail "the help panel did not hide"
# The window's thread opens an address inside the click's handler and takes
# the next input only when the shell has given up: a key pressed after the
# click moves the list's selection only then. Each click's key moves it
# somewhere else.
#   where          key    row    what is clicked
clicks=(
  "40 122          End    last   the first name of the list"
  "384 12          Home   0      the header link 官网"
  "426 12          End    last   the header link 留言"
)
for row in "${clicks[@]}"; do
  read -r x y key after what <<<"$row"
  [ "$after" != last ] || after=2054
  at "$x" "$y" click 1
  xdotool key "$key"
  lands() { [ "$(selected)" = "$after" ]; }
  morvane_until 60 lands || fail "after a click on $what, $key left the selection at '$(selected)'"
  shown=$(others)
  [ -z "$shown" ] || fail "a click on $what brought up: $shown"
  [ ! -s "$log" ] || fail "a page was opened: $(cat "$log")"
  [ "$(count)" = "共 2055 条记录" ] || fail "after a click on $what the count reads '$(count)'"
  echo "ok: $what"
done

at 566 15 click 1                          # the close button
morvane_wait_exit 30 || true
[ "$MORVANE_EXIT" = 0 ] || fail "exit code $MORVANE_EXIT"
echo PASS
