#!/usr/bin/env bash
# Sets up, builds and runs Morvane under Wine, in a prefix of its own (the
# tests own the build's). Without a display it runs on Xvfb, searches for
# "kai" as a person would, saves a screenshot of the window and says where.
# Usage: run.sh [--screenshot FILE]   (FILE: where the screenshot goes; runs
#        on Xvfb even when a display is given; README's pictures are made
#        by scripts/pictures.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
shot=
case ${1:-} in
  --screenshot) shot=${2:?run.sh: --screenshot takes a file}; shot=$(realpath -m "$shot") ;;
  "") ;;
  *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
esac
"$here/scripts/setup.sh"
"$here/scripts/build.sh" native win32
headless=1
if [ -n "${DISPLAY:-}" ] && [ -z "$shot" ]; then MORVANE_DISPLAY=$DISPLAY headless=; else unset MORVANE_DISPLAY; fi
source "$here/scripts/test-env.sh"
export WINEPREFIX=$build/wineprefix-run
unset MORVANE_BROWSER_LOG
PATH=${PATH#$build/recorder:}
trap morvane_stop_display EXIT
morvane_start_display
morvane_start_wine
exe=$build/win32/app/morvane.exe
if [ -z "$headless" ]; then
  "$here/scripts/wine-run.sh" "$exe"
  exit $?
fi

# Headless: the window as a person sees it after a search, once the picture
# holds still.
read_window=$build/win32/tests/e2e/read_window.exe
state() { timeout 15 "$here/scripts/wine-run.sh" "$read_window" Morvane 2>/dev/null | tr -d '\r' || true; }
window() { xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1; }
shown() { [ -n "$(window)" ]; }
filled() { state | grep -q 'rows=2055'; }
# The search box reads the whole text only once the list shows its result:
# the list is refreshed inside the handler of each letter typed.
searched() { state | grep -qP '^Edit\tvisible\t2,93\tkai$'; }
shot=${shot:-$build/screenshot.png}
mkdir -p "$(dirname "$shot")"
taken=$(mktemp --suffix=.png) before=$(mktemp --suffix=.png)
still() { cp "$taken" "$before"; import -window "$win" "$taken" && cmp -s "$taken" "$before"; }
(cd "$(dirname "$exe")" && exec "$here/scripts/wine-run.sh" "$exe") &
pid=$!
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$taken" "$before"
  morvane_stop_display
}
trap stop EXIT
morvane_until 60 shown || { echo "run.sh: Morvane showed no window" >&2; exit 1; }
morvane_until 60 filled || { echo "run.sh: the list did not fill" >&2; exit 1; }
win=$(window)
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 496)) $((Y + 492)) click 1   # 显示字体列表
xdotool mousemove $((X + 200)) $((Y + 103)) click 1   # the search box
xdotool type --delay 80 kai
morvane_until 60 searched || { echo "run.sh: the search box did not take the search" >&2; exit 1; }
xdotool mousemove $((X + 300)) $((Y + 40))            # away from the rows
morvane_until 20 still || { echo "run.sh: the window's picture did not settle" >&2; exit 1; }
cp "$taken" "$shot"
echo "Morvane ran on a virtual display; screenshot saved to $shot"
