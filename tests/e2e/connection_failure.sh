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
unchanged() {
  [ "$(cat "$file")" = "this is not a database" ] || { echo "FAIL: the read-only file was overwritten"; return 1; }
}

morvane_launch "$exe"
trap restore EXIT
morvane_expect_connection_failure "$read_window" unchanged
