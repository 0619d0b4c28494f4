# Helpers for end-to-end tests: start morvane.exe under Wine on the test
# display and act on it with xdotool as a person would.
set -euo pipefail
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)
wine_run=$scripts/wine-run.sh
source "$scripts/until.sh"

# Every program this test launched. Wine runs the exe in the process that
# the launch started, so the ids are the programs' own; whatever a program
# starts in turn (a browser, say) is its child.
MORVANE_PIDS=()
morvane_alive() { # pid
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}
morvane_running() { morvane_alive "$MORVANE_PID"; }
morvane_all_ended() { # pid...
  local pid
  for pid; do ! morvane_alive "$pid" || return 1; done
}
morvane_descendants() { # pid
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null || true); do
    echo "$child"
    morvane_descendants "$child"
  done
}

# Ends the programs this test launched, and what they started, whatever
# state they are in; nothing else.
morvane_kill() {
  local pids=() pid
  for pid in "${MORVANE_PIDS[@]}"; do
    # shellcheck disable=SC2207
    pids+=($(morvane_descendants "$pid") "$pid")
  done
  [ ${#pids[@]} -gt 0 ] || return 0
  kill "${pids[@]}" 2>/dev/null || true
  morvane_until 10 morvane_all_ended "${pids[@]}" || kill -KILL "${pids[@]}" 2>/dev/null || true
}

morvane_launch() { # exe -> sets MORVANE_PID
  local exe
  exe=$(readlink -f "$1")
  MORVANE_EXE=$exe
  trap morvane_kill EXIT
  (cd "$(dirname "$exe")" && exec "$wine_run" "$exe") &
  MORVANE_PID=$!
  MORVANE_PIDS+=("$MORVANE_PID")
}

# The program's visible top-level windows but the main window, by title.
morvane_other_windows() {
  local w name
  morvane_running || return 0
  for w in $(xdotool search --onlyvisible --pid "$MORVANE_PID" --name '.' 2>/dev/null || true); do
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    if [ -n "$name" ] && [ "$name" != Morvane ]; then echo "$w"; fi
  done
}

# What a failed wait reports besides its own words: whether the launched
# program still runs (and the processor time it has had) or has ended,
# whether the display answers, and the titles of the windows it shows.
morvane_program_state() {
  local w names=() fields
  if [ -z "${MORVANE_PID:-}" ]; then
    echo "no program launched"
  elif fields=$(awk '{print $3, $14 + $15}' "/proc/$MORVANE_PID/stat" 2>/dev/null) && morvane_running; then
    echo "the program (process $MORVANE_PID) runs, state ${fields% *}," \
      "$(( ${fields#* } * 1000 / $(getconf CLK_TCK) )) ms of processor time"
  else
    echo "the program (process $MORVANE_PID) has ended"
  fi
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "the display $DISPLAY does not answer"
    return 0
  fi
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
    names+=("'$(xdotool getwindowname "$w" 2>/dev/null || true)'")
  done
  echo "the display shows ${#names[@]} windows${names:+: ${names[*]}}"
}

# Waits until a top-level window with exactly this title is mapped; prints its
# id. A window of the launched program: the wait ends as soon as the program
# has, and a failure says what the program and the display were doing.
morvane_window_titled() { xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | head -n 1 | grep .; }
morvane_window_or_end() { # title
  morvane_window_titled "$1" >/dev/null || { [ -n "${MORVANE_PID:-}" ] && ! morvane_running; }
}
morvane_find_window() { # title [seconds]
  morvane_until "${2:-60}" morvane_window_or_end "$1" && morvane_window_titled "$1" && return 0
  echo "no window titled '$1' appeared; $(morvane_program_state | paste -sd ';' | sed 's/;/; /g')" >&2
  return 1
}

# Waits for the launched program to end and sets MORVANE_EXIT to its exit
# code (not in a subshell: only this shell can collect its child).
morvane_wait_exit() { # [seconds]
  MORVANE_EXIT=timeout
  if morvane_until "${1:-30}" eval '! morvane_running'; then
    MORVANE_EXIT=0
    wait "$MORVANE_PID" || MORVANE_EXIT=$?
    return 0
  fi
  echo "the program did not end" >&2
  morvane_kill
  return 1
}

# The Windows path of a file of the test's folders (drive Z: is "/").
morvane_winpath() { # linux path
  local p=$1
  echo "Z:${p//\//\\}"
}

# What a screen reader reads of the window with this title (read_window.exe).
morvane_read() { # read_window title
  timeout 15 "$wine_run" "$1" "$2" | tr -d '\r' || true
}
# Where the window's keys go: the class and place of the control that has
# the focus, "window" for the window itself, "none" while it is not active.
morvane_focus_of() { # read_window title
  morvane_read "$1" "$2" | sed -n 's/^focus\t//p' | tail -n 1
}
morvane_has_focus() { [ "$(morvane_focus_of "$1" "$2")" = "$3" ]; } # read_window title focus
morvane_is_active() { # read_window title
  local focus
  focus=$(morvane_focus_of "$1" "$2")
  [ -n "$focus" ] && [ "$focus" != none ]
}
# The window answers a screen reader: it has been made and its thread waits
# for input.
morvane_answers() { morvane_read "$1" "$2" | grep -qP '^window\tenabled\t'; } # read_window title
# A click on the window's title text gives the window the keyboard, as a
# person does before pressing keys; waits until the window has it.
morvane_take_keyboard() { # read_window title window-id
  eval "$(xdotool getwindowgeometry --shell "$3")"
  xdotool mousemove $((X + 60)) $((Y + 14)) click 1
  morvane_until 30 morvane_is_active "$1" "$2" || { echo "the window $2 did not take the keyboard" >&2; return 1; }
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
  morvane_until 30 morvane_is_active "$read_window" "信息：" || { echo "FAIL: the box took no keys"; return 1; }
  xdotool key Return
  morvane_wait_exit 30 || true
  echo "exit code: $MORVANE_EXIT"
  [ "$MORVANE_EXIT" = 0 ] || { echo "FAIL: the program ended with $MORVANE_EXIT"; return 1; }
  $check
}
