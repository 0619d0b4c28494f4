#!/usr/bin/env bash
# Runs the main-window benchmarks under Wine on a display of their own, in
# the zh_CN locale that the tests run in.
# Usage: bench/ui/run.sh [refresh-runs] [start-runs] [soak-operations] [drop-runs] [folder-rounds]
#        bench/ui/run.sh folder [folder-rounds]    (the folder check alone)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/test-env.sh"
bin=${MORVANE_BENCH_BIN:-$build/win32/bench/ui}
exe=${MORVANE_EXE:-$build/win32/app/morvane.exe}
for f in "$bin/bench_refresh_list.exe" "$bin/bench_bare_window.exe" "$bin/bench_bare_libraries.exe" \
         "$bin/bench_soak.exe" "$bin/bench_drop.exe" "$bin/bench_start_steps.exe" "$bin/bench_folder.exe" "$exe"; do
  [ -f "$f" ] || { echo "run.sh: $f is missing; build with scripts/build.sh win32" >&2; exit 1; }
done
morvane_hold_fast_wakeups
morvane_start_display
trap morvane_stop_display EXIT
morvane_start_wine

folder() {
  echo "== 5. A project folder of 1,000 drawings: drop to report against reading every file's bytes"
  "$here/scripts/wine-run.sh" "$bin/bench_folder.exe" "${1:-7}"
}
if [ "${1:-}" = folder ]; then
  folder "${2:-7}"
  exit
fi

echo "== 1. RefreshList against the floor"
"$here/scripts/wine-run.sh" "$bin/bench_refresh_list.exe" "${1:-31}"
echo
echo "== 2. Start to first paint: morvane.exe against a bare window"
"$here/scripts/wine-run.sh" "$bin/bench_bare_window.exe" "${2:-11}" "$(winepath -w "$exe")"
echo
echo "== 2b. The same start step by step: where the time and the working set go"
"$here/scripts/wine-run.sh" "$bin/bench_start_steps.exe" "${2:-11}"
echo
echo "== 3. Soak: keystrokes and clicks in the real main window"
"$here/scripts/wine-run.sh" "$bin/bench_soak.exe" "${3:-10000}"
echo
echo "== 4. A dropped drawing: drop to report shown against reading its bytes alone"
"$here/scripts/wine-run.sh" "$bin/bench_drop.exe" "${4:-11}"
echo
folder "${5:-7}"
