# Helpers for end-to-end tests: start morvane.exe under Wine on the test
# display and act on it with xdotool as a person would.
set -euo pipefail
wine_run=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/wine-run.sh

# Ends the launched program, whatever state it is in.
morvane_kill() {
  kill "$MORVANE_PID" 2>/dev/null || true
  # The program under Wine shows its own path as its command.
  pkill -f "^${MORVANE_EXE}" 2>/dev/null || true
}

morvane_launch() { # exe -> sets MORVANE_PID
  local exe
  exe=$(readlink -f "$1")
  MORVANE_EXE=$exe
  trap morvane_kill EXIT
  (cd "$(dirname "$exe")" && exec "$wine_run" "$exe") &
  MORVANE_PID=$!
}

# Waits until a top-level window with exactly this title is mapped; prints its id.
morvane_find_window() { # title [seconds]
  local title=$1 limit=${2:-60} id
  for _ in $(seq $((limit * 5))); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.2
  done
  echo "no window titled '$title' appeared" >&2
  return 1
}

# Waits for the launched program to end and sets MORVANE_EXIT to its exit
# code (not in a subshell: only this shell can collect its child).
morvane_wait_exit() { # [seconds]
  local limit=${1:-30}
  MORVANE_EXIT=timeout
  for _ in $(seq $((limit * 10))); do
    if ! kill -0 "$MORVANE_PID" 2>/dev/null; then
      MORVANE_EXIT=0
      wait "$MORVANE_PID" || MORVANE_EXIT=$?
      return 0
    fi
    sleep 0.1
  done
  echo "the program did not end" >&2
  morvane_kill
  return 1
}

morvane_focus() { # window id
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
}

# The catalogue as an independent reader sees it: name <tab> address.
morvane_catalogue() { # mdb
  mdb-export -H -d $'\t' -Q "$1" 数据表1 | awk -F'\t' '{print $2 "\t" $1}'
}

# How many names of the catalogue contain the text, letter case aside.
morvane_matches() { # catalogue text
  printf '%s\n' "$1" | cut -f1 | grep -icF -- "$2"
}

# A name of letters and digits ending in .SHX that no other name contains;
# not the name given second, when one is.
morvane_unique_name() { # catalogue [other than]
  local candidate
  while read -r candidate; do
    [ "$candidate" != "${2:-}" ] || continue
    if [ "$(morvane_matches "$1" "$candidate")" = 1 ]; then echo "$candidate"; return 0; fi
  done < <(printf '%s\n' "$1" | cut -f1 | grep -E '^[A-Za-z0-9]{6,}\.SHX$' | sort -u)
  return 1
}

# After a failed connection: the only window is the box saying
# "数据库连接失败！！" (no main window); OK on it ends the program with exit
# code 0. `check` is a command run while the box is up and once more after
# the program ended (the file's state, say); it fails the test by failing.
morvane_expect_connection_failure() { # read_window check
  local read_window=$1 check=$2 box text
  box=$(morvane_find_window "信息：") || { echo "FAIL: no message box"; return 1; }
  text=$("$wine_run" "$read_window" "信息：" | tr -d '\r')
  grep -qF "数据库连接失败！！" <<<"$text" || { echo "FAIL: the message box says: $text"; return 1; }
  if xdotool search --onlyvisible --name '^Morvane$' >/dev/null 2>&1; then
    echo "FAIL: the main window is shown"; return 1
  fi
  $check || return 1
  eval "$(xdotool getwindowgeometry --shell "$box")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1   # the box takes the keyboard
  sleep 0.3
  xdotool key Return
  morvane_wait_exit 30 || true
  echo "exit code: $MORVANE_EXIT"
  [ "$MORVANE_EXIT" = 0 ] || { echo "FAIL: the program ended with $MORVANE_EXIT"; return 1; }
  $check
}
