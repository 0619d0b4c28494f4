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
morvane_until 60 morvane_answers "$read_window" Morvane || fail "the first copy's window does not answer"
morvane_launch "$exe"
second=$MORVANE_PID
two_windows() { [ "$(windows | wc -l)" -ge 2 ]; }
morvane_until 20 two_windows || true
[ "$(windows | wc -l)" = 2 ] || fail "expected two windows, found $(windows | wc -l)"
xdotool search --onlyvisible --name '^信息：$' >/dev/null 2>&1 && fail "the second copy showed a message"
# Close them one at a time, as a person would: click the top one, press Esc,
# and wait until it has gone (Wine takes a moment to take a window down).
# The top one is the one a screen reader finds first by the title.
fewer() { [ "$(windows | wc -l)" -lt "$1" ]; }
for n in 2 1; do
  morvane_until 30 morvane_answers "$read_window" Morvane || fail "the top window does not answer"
  morvane_take_keyboard "$read_window" Morvane "$(windows | tail -n 1)" || fail "the top window takes no keys"
  xdotool key Escape
  morvane_until 10 fewer "$n" || fail "Escape left $(windows | wc -l) windows"
done
for pid in $first $second; do
  MORVANE_PID=$pid
  morvane_wait_exit 30 || true
  [ "$MORVANE_EXIT" = 0 ] || fail "a copy ended with $MORVANE_EXIT"
done
echo PASS
