#!/usr/bin/env bash
# Makes docs/drop-report.png: Morvane showing the report of a drawing named
# on its command line, on a virtual display of its own. The drawing is made
# here, in a folder that is removed afterwards; build with
# scripts/build.sh win32 first.
# Usage: scripts/report-screenshot.sh [output.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/docs/drop-report.png}
unset MORVANE_DISPLAY
source "$here/scripts/test-env.sh"
exe=$build/win32/app/morvane.exe
read_window=$build/win32/tests/e2e/read_window.exe
for f in "$exe" "$read_window"; do
  [ -f "$f" ] || { echo "report-screenshot.sh: $f is missing; build with scripts/build.sh win32" >&2; exit 1; }
done
work=$(mktemp -d)
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "${MORVANE_XVFB_PID:-}" ] && kill "$MORVANE_XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
morvane_start_display
morvane_start_wine

mkdir -p "$work/图纸"
echo "AutoCAD-86 shapes 1.0" > "$work/图纸/tssdeng.shx"
python3 "$here/tests/e2e/make_dxf.py" "$work/图纸/总平面图.dxf" \
  'style:Standard|0|txt|gbcbig.shx|' 'style:尺寸|0|tssdeng.shx|hztxt.shx|' 'style:说明|0|||SimSun' \
  'mtext:Standard|{\Fromans|c0;总平面图}{\Fhzfs.shx;说明}'
"$here/scripts/wine-run.sh" "$exe" "Z:${work//\//\\}\\图纸\\总平面图.dxf" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 120); do
  "$here/scripts/wine-run.sh" "$read_window" Morvane 2>/dev/null | grep -q "可在列表中下载" && break
  sleep 0.5
done
id=$(xdotool search --onlyvisible --name '^Morvane$' | head -n 1)
sleep 1  # the last paint of the list behind the panel
import -window "$id" "$out"
echo "report screenshot saved to $out"
