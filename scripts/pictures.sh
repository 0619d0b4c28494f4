#!/usr/bin/env bash
# Remakes every picture README shows, from the built program as a person
# sees it, each on a virtual display of its own in run.sh's Wine prefix:
#   screenshot.png    the window after a search for "kai"
#   drop-report.png   the report of a drawing opened with the program (named
#                     on its command line, as "Open with" does)
#   folder-report.png the report of a project folder picked with 打开文件夹
#                     (its path typed into the folder picker)
# The drawing lies in a temporary folder reached through a drive letter of
# the prefix's own (M:), so that no machine's folder names reach a picture.
# Usage: pictures.sh [--built] [FOLDER]
#   FOLDER   where the pictures go (docs/ by default)
#   --built  take the build as it is (by default: set up and build first)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
built=
[ "${1:-}" != --built ] || { built=1; shift; }
out=$(realpath -m "${1:-$here/docs}")
if [ -z "$built" ]; then
  "$here/scripts/setup.sh"
  "$here/scripts/build.sh" native win32
fi
unset MORVANE_DISPLAY
source "$here/scripts/test-env.sh"
export WINEPREFIX=$build/wineprefix-run
unset MORVANE_BROWSER_LOG
PATH=${PATH#$build/recorder:}
exe=$build/win32/app/morvane.exe
read_window=$build/win32/tests/e2e/read_window.exe
for f in "$exe" "$read_window"; do
  [ -f "$f" ] || { echo "pictures.sh: $f is missing; build with scripts/build.sh win32" >&2; exit 1; }
done
work=$(mktemp -d --tmpdir 项目.XXXX)
drive=
taken=$(mktemp --suffix=.png) before=$(mktemp --suffix=.png)
pid=
end_program() {
  [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  pid=
}
stop() {
  end_program
  [ -z "$drive" ] || rm -f "$drive"
  rm -rf "$work" "$taken" "$before"
  morvane_stop_display
}
trap stop EXIT
morvane_start_display
morvane_start_wine
drive=$WINEPREFIX/dosdevices/m:
[ ! -e "$drive" ] && [ ! -L "$drive" ] || { echo "pictures.sh: $drive is taken" >&2; drive=; exit 1; }
ln -s "$work" "$drive"

wine_run=$here/scripts/wine-run.sh
state() { timeout 15 "$wine_run" "$read_window" Morvane 2>/dev/null | tr -d '\r' || true; }
window() { xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1; }
shown() { [ -n "$(window)" ]; }
still() { cp "$taken" "$before"; import -window "$win" "$taken" && cmp -s "$taken" "$before"; }
# Waits until the window's picture holds still, and keeps it as $1.
keep() { # name
  : > "$taken"
  morvane_until 20 still || { echo "pictures.sh: the window's picture did not settle for $1" >&2; exit 1; }
  mkdir -p "$out"
  cp "$taken" "$out/$1"
  echo "pictures.sh: $out/$1"
}
launch() { # arguments
  (cd "$(dirname "$exe")" && exec "$wine_run" "$exe" "$@") &
  pid=$!
  morvane_until 60 shown || { echo "pictures.sh: Morvane showed no window" >&2; exit 1; }
  win=$(window)
}

# --- The window after a search, the keyboard in the list (no caret blinks).
launch
filled() { state | grep -q 'rows=2055'; }
searched() { state | grep -qP '^Edit\tvisible\t2,93\tkai$'; }
in_list() { state | grep -qP '^focus\tSysListView32\t'; }
morvane_until 60 filled || { echo "pictures.sh: the list did not fill" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 496)) $((Y + 492)) click 1   # 显示字体列表
xdotool mousemove $((X + 200)) $((Y + 103)) click 1   # the search box
xdotool type --delay 80 kai
morvane_until 60 searched || { echo "pictures.sh: the search box did not take the search" >&2; exit 1; }
xdotool key Tab
morvane_until 20 in_list || { echo "pictures.sh: the list did not take the keyboard" >&2; exit 1; }
xdotool mousemove $((X + 300)) $((Y + 40))            # away from the rows
keep screenshot.png
end_program

# --- A drawing's report: fonts of every kind; one stands beside it, a
# structural font without the rebar symbol %%132 that a text draws.
mkdir -p "$work/图纸"
python3 "$here/tests/e2e/make_shx.py" "$work/图纸/tssdeng.shx" text 32-126 130 131 133
python3 "$here/tests/e2e/make_dxf.py" "$work/图纸/总平面图.dxf" \
  'style:Standard|0|txt|gbcbig.shx|' 'style:尺寸|0|tssdeng.shx|hztxt.shx|' 'style:说明|0|||SimSun' \
  'mtext:Standard|{\Fromans|c0;总平面图}{\Fhzfs.shx;说明}{\fMorvane Sans|b0;图例}' \
  'mtext:尺寸|4%%1322 %%13216@200'
launch 'M:\图纸\总平面图.dxf'
reported() { state | grep -q '^缺少 .* 个可在列表中下载。'; }
morvane_until 60 reported || { echo "pictures.sh: no report appeared" >&2; exit 1; }
xdotool mousemove 0 0
keep drop-report.png
end_program

# --- A project folder's report: drawings in subfolders, one attaching a
# base drawing by a relative path and another a drawing that is not there,
# a file that is no drawing, a font beside the drawing that uses it.
project=$work/办公楼
mkdir -p "$project/建筑" "$project/结构" "$project/底图"
python3 "$here/tests/e2e/make_dxf.py" "$project/建筑/一层平面图.dxf" \
  'style:Standard|0|txt|gbcbig.shx|' 'style:说明|0|||SimSun' 'mtext:Standard|{\Fhztxt.shx;门窗表}' \
  'xref:..\底图\轴网.dxf'
python3 "$here/tests/e2e/make_dxf.py" "$project/建筑/立面图.dxf" \
  'style:Standard|0|txt|gbcbig.shx|' 'xref:外部\景观.dxf'
python3 "$here/tests/e2e/make_dxf.py" "$project/底图/轴网.dxf" 'style:轴号|0|romans.shx||'
python3 "$here/tests/e2e/make_shx.py" "$project/结构/tssdeng.shx" text 32-126 130-133
python3 "$here/tests/e2e/make_dxf.py" "$project/结构/基础平面图.dxf" \
  'style:尺寸|0|tssdeng.shx|gbcbig.shx|' 'mtext:尺寸|%%1322 %%13216@200'
printf '这不是图纸\r\n' > "$project/结构/旧图.dwg"
printf '图纸目录\r\n' > "$project/说明.txt"
launch
eval "$(xdotool getwindowgeometry --shell "$win")"
morvane_until 60 filled || { echo "pictures.sh: the list did not fill" >&2; exit 1; }
xdotool mousemove $((X + 250)) $((Y + 13)) click 1   # 打开文件夹
picker() { xdotool search --onlyvisible --name '^打开文件夹$' >/dev/null 2>&1; }
morvane_until 60 picker || { echo "pictures.sh: 打开文件夹 opened no folder picker" >&2; exit 1; }
picker_has_keys() { timeout 15 "$wine_run" "$read_window" 打开文件夹 2>/dev/null | tr -d '\r' | grep -qP '^focus\tEdit\t'; }
morvane_until 30 picker_has_keys || { echo "pictures.sh: the folder picker took no keys" >&2; exit 1; }
xdotool type --delay 40 'M:\办公楼'
xdotool key Return
checked() { state | grep -qP '^Edit\tvisible\t3,112\t文件夹：M:\\办公楼$'; }
morvane_until 60 checked || { echo "pictures.sh: no folder report appeared" >&2; exit 1; }
xdotool mousemove 0 0
keep folder-report.png
