#!/usr/bin/env bash
# Sets up, builds and runs Morvane under Wine. Without a display it runs on
# Xvfb, saves a screenshot and says where.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" native win32
headless=
[ -n "${DISPLAY:-}" ] && MORVANE_DISPLAY=$DISPLAY || headless=1
source "$here/scripts/test-env.sh"
unset MORVANE_BROWSER_LOG
PATH=${PATH#$build/recorder:}
morvane_start_display
morvane_start_wine
exe=$build/win32/app/morvane.exe
if [ -z "$headless" ]; then
  "$here/scripts/wine-run.sh" "$exe"
  exit $?
fi
"$here/scripts/wine-run.sh" "$exe" &
pid=$!
sleep 6
shot=$build/screenshot.png
import -window root "$shot"
echo "Morvane ran on a virtual display; screenshot saved to $shot"
kill $pid 2>/dev/null || true
morvane_stop_display
