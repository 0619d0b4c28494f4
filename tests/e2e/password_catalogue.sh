#!/usr/bin/env bash
# A catalogue with a database password: the builder makes a whole, sound
# catalogue that only its password opens, and it is left read-only as
# mrvn.mdb in the temporary directory, where the program cannot replace it.
# The program connects with no password, as it always does, so the user sees
# only "数据库连接失败！！" (no main window), the file is left as it was, and
# after OK the program ends with exit code 0.
#   password_catalogue.sh <morvane.exe> <read_window.exe> <make_catalogue> <fonts.tsv>
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 make_catalogue=$3 source_tsv=$4
temp=$("$wine_run" cmd /c echo %TEMP% | tr -d '\r')
file=$(winepath -u "$temp")/mrvn.mdb
restore() { chmod u+w "$file" 2>/dev/null || true; rm -f "$file"; morvane_kill; }

chmod u+w "$file" 2>/dev/null || true; rm -f "$file"
"$make_catalogue" --password "字体pw" "$source_tsv" "$file" || { echo "FAIL: the builder made no catalogue"; exit 1; }
chmod a-w "$file"
planted=$(sha256sum < "$file")
unchanged() {
  [ "$(sha256sum < "$file")" = "$planted" ] || { echo "FAIL: the read-only catalogue was changed"; return 1; }
}

morvane_launch "$exe"
trap restore EXIT
morvane_expect_connection_failure "$read_window" unchanged
