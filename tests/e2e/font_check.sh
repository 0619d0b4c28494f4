#!/usr/bin/env bash
# As a person would: open a drawing whose fonts an AutoCAD installation holds,
# some of them files that cannot serve: a TrueType file renamed, an empty
# file, a file cut short, a damaged one, a big font where a font is needed, a
# font where a big font is needed, a shape file as a font. The report calls
# only the usable ones of the right kind installed, says of every other one
# why, counts it missing and lists its catalogue rows for download; of an
# installed font that lacks characters the texts draw in it, it names them
# and their styles. Nothing is written: the fonts are the same afterwards.
source "$(dirname "$0")/e2e-lib.sh"
source "$(dirname "$0")/drawing-lib.sh"
exe=$1 read_window=$2 mdb=$3 prefix=$4
make_dxf="python3 $(dirname "$0")/make_dxf.py"
make_shx="python3 $(dirname "$0")/make_shx.py"
work=$(mktemp -d)
cleanup() { morvane_kill; drawing_prefix_done; rm -rf "$work"; }
fail() { echo "FAIL: $*"; echo "--- what the window shows:"; state; exit 1; }
expect() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; }

drawing_prefix "$prefix" || exit 1
trap cleanup EXIT

state() { morvane_read "$read_window" Morvane; }
count() { state | grep -o '共 [-0-9]* 条记录' | head -n 1; }
has_line() { state | sed 's/^Edit\tvisible\t3,112\t//' | grep -qxF -- "$1"; }
report_has() { morvane_until 30 has_line "$1" || fail "the report has no line '$1'"; }
catalogue=$(morvane_catalogue "$mdb")
rows_of() { printf '%s\n' "$catalogue" | awk -F'\t' -v names="$*" '
  BEGIN { n = split(tolower(names), w, " "); for (i = 1; i <= n; i++) want[w[i]] = 1 }
  want[tolower($1)] { print }'; }

# One installation, its Fonts folder holding a file of each kind and fault.
fonts="$work/AutoCAD 2021/Fonts"
mkdir -p "$fonts" "$work/图纸"
$make_shx "$fonts/romans.shx" text 32-126
$make_shx "$fonts/gbcbig.shx" bigfont gbk:总 gbk:图
$make_shx "$fonts/hzfs.shx" unifont 32-126 0x603B 0x56FE
$make_shx "$fonts/ltypeshp.shx" shapes 1-9
printf '\000\001\000\000\000\022\001\000\000\004OS/2' > "$fonts/simplex.shx"  # a TrueType font's start
: > "$fonts/complex.shx"
$make_shx "$fonts/isocp.shx" text 32-126 --cut 40
$make_shx "$fonts/italic.shx" bigfont gbk:总 --ranges FE-81
$make_shx "$fonts/chineset.shx" text 32-126
$make_shx "$fonts/hztxt.shx" bigfont gbk:总
$make_shx "$fonts/bold.shx" shapes 1-9
# Fonts that are there but lack characters the texts draw: a structural
# font without the rebar symbol %%132, a big font without two characters.
$make_shx "$fonts/tssdeng.shx" text 32-126 130 131 133
drawing_plant_keys "$work" <<REG
[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\AutoCAD\\R24.0\\ACAD-4101:804]
"AcadLocation"="$(drawing_reg_path "$work/AutoCAD 2021")"
REG

plan=$work/图纸/fonts.dxf
$make_dxf "$plan" 'style:Good|0|romans|gbcbig|' 'style:Uni|0|hzfs||' 'style:Shapes|1|ltypeshp.shx||' \
  'style:Renamed|0|simplex|chineset|' 'style:Empty|0|complex||' 'style:Cut|0|isocp||' \
  'style:Damaged|0|italic||' 'style:BigAsFont|0|hztxt||' 'style:ShapesAsFont|0|bold||' \
  'style:Rebar|0|tssdeng|gbcbig|' 'mtext:Rebar|4%%1302 %%13212@200' 'mtext:Good|{\H2.5;总图}\P说明 A-1'
before=$(cd "$work" && find . -type f -exec sha256sum {} + | sort)

MORVANE_EXE=$(readlink -f "$exe")
(cd "$(dirname "$MORVANE_EXE")" && exec "$wine_run" "$MORVANE_EXE" "$(morvane_winpath "$plan")") &
MORVANE_PID=$!
MORVANE_PIDS+=("$MORVANE_PID")
win=$(morvane_find_window Morvane) || fail "no main window"

at=$(morvane_winpath "$fonts")
report_has "fonts.dxf"
report_has "  romans.shx  字体  样式 Good  已安装：$at"
report_has "  gbcbig.shx  大字体  样式 Good、Rebar  已安装，但缺 2 个字符：明 说（样式：Good）：$at"
report_has "  tssdeng.shx  字体  样式 Rebar  已安装，但缺 1 个字符：%%132（样式：Rebar）：$at"
report_has "  hzfs.shx  字体  样式 Uni  已安装：$at"
report_has "  ltypeshp.shx  形文件  样式 Shapes  已安装：$at"
report_has "  simplex.shx  字体  样式 Renamed  缺少，可在列表中下载（$at 中的同名文件不是 SHX 字体文件）"
report_has "  chineset.shx  大字体  样式 Renamed  缺少，可在列表中下载（$at 中的同名文件是 SHX 字体，不能用作大字体）"
report_has "  complex.shx  字体  样式 Empty  缺少，可在列表中下载（$at 中的同名文件是空文件）"
report_has "  isocp.shx  字体  样式 Cut  缺少，可在列表中下载（$at 中的同名文件不完整，已被截断）"
report_has "  italic.shx  字体  样式 Damaged  缺少，可在列表中下载（$at 中的同名文件已损坏）"
report_has "  hztxt.shx  字体  样式 BigAsFont  缺少，可在列表中下载（$at 中的同名文件是大字体，不能用作字体）"
report_has "  bold.shx  字体  样式 ShapesAsFont  缺少，可在列表中下载（$at 中的同名文件是形文件，不能用作字体）"
report_has "缺少 7 个字体，其中 7 个可在列表中下载。另有 2 个已安装的字体缺字符。"
expected=$(rows_of simplex.shx chineset.shx complex.shx isocp.shx italic.shx hztxt.shx bold.shx)
n=$(printf '%s\n' "$expected" | grep -c .)
morvane_until 30 [ "$(count)" = "共 $n 条记录" ] || fail "count for the drawing: expected $n, got $(count)"

after=$(cd "$work" && find . -type f -exec sha256sum {} + | sort)
expect "$after" "$before" "the fonts after the check"
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 566)) $((Y + 15)) click 1
morvane_wait_exit 30 || true
expect "$MORVANE_EXIT" 0 "exit code"
echo "PASS"
