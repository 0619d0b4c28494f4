#!/usr/bin/env bash
# The catalogue a start finds in the temporary directory. A writable mrvn.mdb
# that is not the program's own (here a whole catalogue that only its
# password opens, as another program's or an older copy could be) is written
# over: the window opens with the whole catalogue, and the file then holds
# the program's bytes. A second start finds that exact copy and keeps it as
# it is (its write time unchanged), again with the whole catalogue.
#   stale_catalogue.sh <morvane.exe> <read_window.exe> <make_catalogue> <fonts.tsv> <catalogue.mdb>
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 make_catalogue=$3 source_tsv=$4 mdb=$5
temp=$("$wine_run" cmd /c echo %TEMP% | tr -d '\r')
file=$(winepath -u "$temp")/mrvn.mdb
restore() { chmod u+w "$file" 2>/dev/null || true; rm -f "$file"; morvane_kill; }
fail() { echo "FAIL: $*"; exit 1; }
count() { morvane_read "$read_window" Morvane | grep -o '共 [-0-9]* 条记录' | head -n 1; }
whole() { [ "$(count)" = "共 2055 条记录" ]; }
# Starts the program, waits for the whole catalogue in its window, closes it
# with Escape and waits for exit code 0.
start_and_close() { # what
  morvane_launch "$exe"
  trap restore EXIT
  local win
  win=$(morvane_find_window Morvane) || fail "$1: no main window"
  morvane_until 60 whole || fail "$1: the count reads '$(count)'"
  morvane_take_keyboard "$read_window" Morvane "$win" || fail "$1: the window did not take the keyboard"
  xdotool key Escape
  morvane_wait_exit 30 || true
  [ "$MORVANE_EXIT" = 0 ] || fail "$1: exit code $MORVANE_EXIT"
}

chmod u+w "$file" 2>/dev/null || true; rm -f "$file"
trap restore EXIT
"$make_catalogue" --password "字体pw" "$source_tsv" "$file" || fail "the builder made no catalogue"
cmp -s "$file" "$mdb" && fail "the planted catalogue is the program's own"

start_and_close "over a writable stale catalogue"
cmp -s "$file" "$mdb" || fail "the stale catalogue was not written over with the program's"

touch -d '2001-02-03 04:05:06' "$file"
kept=$(stat -c %Y "$file")
start_and_close "with the program's own catalogue there"
cmp -s "$file" "$mdb" || fail "the kept catalogue changed"
[ "$(stat -c %Y "$file")" = "$kept" ] || fail "the program's own catalogue was written again"
echo "ok"
