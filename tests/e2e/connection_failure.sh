#!/usr/bin/env bash
# A catalogue that cannot be opened: a broken, read-only mrvn.mdb left in the
# temporary directory cannot be replaced, the connection fails, the user sees
# only "数据库连接失败！！" (no main window), and after OK the program ends
# with exit code 0.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2
temp=$("$wine_run" cmd /c echo %TEMP% | tr -d '\r')
file=$(winepath -u "$temp")/mrvn.mdb
restore() { chmod u+w "$file" 2>/dev/null || true; rm -f "$file"; morvane_kill; }
printf 'this is not a database' > "$file"
chmod a-w "$file"
fail() { echo "FAIL: $*"; restore; exit 1; }

morvane_launch "$exe"
trap restore EXIT
box=$(morvane_find_window "信息：") || fail "no message box"
text=$("$wine_run" "$read_window" "信息：" | tr -d '\r')
grep -qF "数据库连接失败！！" <<<"$text" || fail "the message box says: $text"
xdotool search --onlyvisible --name '^Morvane$' >/dev/null 2>&1 && fail "the main window is shown"
[ "$(cat "$file")" = "this is not a database" ] || fail "the read-only file was overwritten"

eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1   # the box takes the keyboard
sleep 0.3
xdotool key Return
morvane_wait_exit 30 || true
echo "exit code: $MORVANE_EXIT"
[ "$MORVANE_EXIT" = 0 ]
