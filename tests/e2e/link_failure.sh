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

state() { timeout 15 "$wine_run" "$read_window" Morvane | tr -d '\r' || true; }
count() { state | grep -o '共 [-0-9]* 条记录' | head -n 1; }
wait_count() { for _ in $(seq 120); do [ "$(count)" = "$1" ] && return 0; sleep 0.5; done; return 1; }
# Every window of the program but the main window.
others() {
  local pid w name
  pid=$(pgrep -f "^${MORVANE_EXE}" | head -n 1)
  [ -n "$pid" ] || return 0
  for w in $(xdotool search --onlyvisible --pid "$pid" --name '.' 2>/dev/null || true); do
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    if [ -n "$name" ] && [ "$name" != Morvane ]; then echo "$name"; fi
  done
}

launch
win=$(morvane_find_window Morvane) || fail "no main window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
at() { xdotool mousemove $((X + $1)) $((Y + $2)) "${@:3}"; }
wait_count "共 2055 条记录" || fail "count at start: $(count)"

at 496 492 click 1; sleep 0.5              # 显示字体列表
#   where          what is clicked
clicks=(
  "40 122          the first name of the list"
  "384 12          the header link 官网"
  "426 12          the header link 留言"
)
for row in "${clicks[@]}"; do
  read -r x y what <<<"$row"
  at "$x" "$y" click 1
  sleep 3                                  # time for the shell to give up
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
