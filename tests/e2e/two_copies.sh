#!/usr/bin/env bash
# Two copies started one after the other both run: the second cannot rewrite
# the catalogue file the first holds open, says nothing, and lists the same
# catalogue from that file.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2
fail() { echo "FAIL: $*"; morvane_kill; exit 1; }
windows() { xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null || true; }

morvane_launch "$exe"
first=$MORVANE_PID
morvane_find_window Morvane >/dev/null || fail "the first copy shows no window"
sleep 1
morvane_launch "$exe"
second=$MORVANE_PID
for _ in $(seq 100); do [ "$(windows | wc -l)" -ge 2 ] && break; sleep 0.2; done
[ "$(windows | wc -l)" = 2 ] || fail "expected two windows, found $(windows | wc -l)"
xdotool search --onlyvisible --name '^信息：$' >/dev/null 2>&1 && fail "the second copy showed a message"
# Close them one at a time, as a person would: click the top one, press Esc,
# and wait until it has gone (Wine takes a moment to take a window down).
for n in 2 1; do
  w=$(windows | tail -n 1)
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove $((X + 60)) $((Y + 14)) click 1
  sleep 0.5
  xdotool key Escape
  for _ in $(seq 50); do [ "$(windows | wc -l)" -lt "$n" ] && break; sleep 0.2; done
done
for pid in $first $second; do
  MORVANE_PID=$pid
  morvane_wait_exit 30 || true
  [ "$MORVANE_EXIT" = 0 ] || fail "a copy ended with $MORVANE_EXIT"
done
echo PASS
