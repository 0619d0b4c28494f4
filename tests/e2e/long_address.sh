#!/usr/bin/env bash
# A catalogue planted read-only whose column declares room for an address of
# 4,000 characters, and one row holding such an address: the program lists
# it, and a click on it hands nothing to the shell (whose "open" verb is not
# built for addresses that long) and does not end the program; a click on
# another name afterwards opens that name's page, and the window closes
# with exit code 0, the planted file unchanged.
#   long_address.sh <morvane.exe> <read_window.exe> <mrvn.mdb as built>
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 mdb=$3
log=$(mktemp); export MORVANE_BROWSER_LOG=$log
temp=$("$wine_run" cmd /c echo %TEMP% | tr -d '\r')
file=$(winepath -u "$temp")/mrvn.mdb
restore() { chmod u+w "$file" 2>/dev/null || true; rm -f "$file" "$log"; morvane_kill; }
trap restore EXIT
fail() { echo "FAIL: $*"; restore; exit 1; }

cp "$mdb" "$file"
python3 "$(dirname "$0")/plant_long_address.py" "$file" 4000 4000
chmod a-w "$file"
planted_sum=$(sha1sum <"$file")
catalogue=$(morvane_catalogue "$file")
rows=$(printf '%s\n' "$catalogue" | wc -l)
other=$(morvane_unique_name "$catalogue" LONGADDR.SHX) || fail "no unique name in the planted catalogue"
other_address=$(printf '%s\n' "$catalogue" | awk -F'\t' -v n="$other" '$1 == n {print $2}')

state() { timeout 15 "$wine_run" "$read_window" Morvane | tr -d '\r' || true; }
count() { state | grep -o '共 [-0-9]* 条记录' | head -n 1; }
wait_count() { for _ in $(seq 120); do [ "$(count)" = "$1" ] && return 0; sleep 0.5; done; return 1; }
wait_until() { for _ in $(seq 60); do "$@" && return 0; sleep 0.5; done; return 1; }
alive() { kill -0 "$MORVANE_PID" 2>/dev/null; }

morvane_launch "$exe"
trap restore EXIT
win=$(morvane_find_window Morvane) || fail "no main window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
at() { xdotool mousemove $((X + $1)) $((Y + $2)) "${@:3}"; }
wait_count "共 $rows 条记录" || fail "count at start: '$(count)', the file holds $rows rows"

at 496 492 click 1; sleep 0.5              # 显示字体列表
search_and_click() { # name
  at 200 103 click 1; sleep 0.3
  xdotool key ctrl+a BackSpace
  xdotool type --delay 50 "$1"
  wait_count "共 1 条记录" || fail "count for $1: '$(count)'"
  at 40 122 click 1                        # the only row
}
search_and_click LONGADDR
# The clicks are handled one after the other: once the second name's page
# is at the browser, the first click is long over.
search_and_click "$other"
reached() { grep -qxF "$other_address" "$log"; }
wait_until reached || fail "the browser did not get $other_address (got: $(cut -c1-80 "$log"))"
alive || fail "the program ended"
[ "$(wc -l <"$log")" = 1 ] || fail "the browser got more than the one page: $(cut -c1-80 "$log")"

xdotool key Escape
morvane_wait_exit 30 || true
[ "$MORVANE_EXIT" = 0 ] || fail "exit code $MORVANE_EXIT"
[ "$(sha1sum <"$file")" = "$planted_sum" ] || fail "the planted file was changed"
echo PASS
