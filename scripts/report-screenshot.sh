#!/usr/bin/env bash
# Makes docs/drop-report.png: Morvane showing the report of a drawing opened
# with it (named on its command line, as "Open with" does), on a virtual
# display of its own, in run.sh's prefix. The drawing is made here, in a
# folder removed afterwards. Build with scripts/build.sh win32 first.
# Usage: scripts/report-screenshot.sh [output.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/docs/drop-report.png}")
unset MORVANE_DISPLAY
source "$here/scripts/test-env.sh"
export WINEPREFIX=$build/wineprefix-run
unset MORVANE_BROWSER_LOG
PATH=${PATH#$build/recorder:}
exe=$build/win32/app/morvane.exe
read_window=$build/win32/tests/e2e/read_window.exe
for f in "$exe" "$read_window"; do
  [ -f "$f" ] || { echo "report-screenshot.sh: $f is missing; build with scripts/build.sh win32" >&2; exit 1; }
done
work=$(mktemp -d --tmpdir 项目.XXXX)
taken=$(mktemp --suffix=.png) before=$(mktemp --suffix=.png)
pid=
stop() {
  [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work" "$taken" "$before"
  morvane_stop_display
}
trap stop EXIT
morvane_start_display
morvane_start_wine

# A drawing that needs fonts of every kind; one of them stands beside it, a
# structural font without the rebar symbol %%132 that a text draws.
mkdir -p "$work/图纸"
python3 "$here/tests/e2e/make_shx.py" "$work/图纸/tssdeng.shx" text 32-126 130 131 133
python3 "$here/tests/e2e/make_dxf.py" "$work/图纸/总平面图.dxf" \
  'style:Standard|0|txt|gbcbig.shx|' 'style:尺寸|0|tssdeng.shx|hztxt.shx|' 'style:说明|0|||SimSun' \
  'mtext:Standard|{\Fromans|c0;总平面图}{\Fhzfs.shx;说明}{\fMorvane Sans|b0;图例}' \
  'mtext:尺寸|4%%1322 %%13216@200'

(cd "$(dirname "$exe")" && exec "$here/scripts/wine-run.sh" "$exe" "Z:${work//\//\\}\\图纸\\总平面图.dxf") &
pid=$!
state() { timeout 15 "$here/scripts/wine-run.sh" "$read_window" Morvane 2>/dev/null | tr -d '\r' || true; }
reported() { state | grep -q '^缺少 .* 个可在列表中下载。'; }
window() { xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1; }
still() { cp "$taken" "$before"; import -window "$win" "$taken" && cmp -s "$taken" "$before"; }
morvane_until 60 reported || { echo "report-screenshot.sh: no report appeared" >&2; exit 1; }
win=$(window)
morvane_until 20 still || { echo "report-screenshot.sh: the window's picture did not settle" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
cp "$taken" "$out"
echo "report screenshot saved to $out"
