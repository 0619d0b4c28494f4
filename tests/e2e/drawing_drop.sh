#!/usr/bin/env bash
# As a person would: open a drawing with the program (on its command line),
# then drop drawings on the window from the file manager, one and several at
# once, an unreadable file among them, and one while the about window is up.
# The report in the help panel gives one line per font file with its roles,
# the styles that use it and where this computer has it: AutoCAD
# installations planted in both views of the registry (a 64-bit prefix of
# the test's own), a profile's support path, the drawing's own folder, a
# folder the drawing writes (absolute, or relative to the drawing), the fonts
# Windows has; a long name the catalogue holds cut is found by its cut form.
# The list holds the catalogue's rows of the missing SHX files, a click opens
# a row's page; the clear button and a search bring back the usual list and
# the help text.
# Nothing is written: the drawings, the planted folders and the registry
# keys are the same afterwards.
source "$(dirname "$0")/e2e-lib.sh"
source "$(dirname "$0")/drawing-lib.sh"
exe=$1 read_window=$2 drop_files=$3 mdb=$4 prefix=$5
make_dxf="python3 $(dirname "$0")/make_dxf.py"
log=$(mktemp); export MORVANE_BROWSER_LOG=$log
work=$(mktemp -d)
cleanup() { morvane_kill; drawing_prefix_done; rm -rf "$work" "$log"; }
fail() { echo "FAIL: $*"; echo "--- what the window shows:"; state; exit 1; }
expect() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; }

drawing_prefix "$prefix" || exit 1
trap cleanup EXIT

state() { morvane_read "$read_window" Morvane; }
count() { state | grep -o '共 [-0-9]* 条记录' | head -n 1; }
rows() { state | grep -o 'rows=[0-9]*' | head -n 1 | cut -d= -f2; }
wait_until() { morvane_until 30 "$@"; }
# A line of the help panel (its first line follows the control's place).
has_line() { state | sed 's/^Edit\tvisible\t3,112\t//' | grep -qxF -- "$1"; }
report_has() { wait_until has_line "$1" || fail "the report has no line '$1'"; }
clear_visible() { state | grep -P '^Button\tvisible\t564,94\t' >/dev/null; }
catalogue=$(morvane_catalogue "$mdb")
# The catalogue's rows of these names (letter case aside), sorted as the
# program sorts them: by name, equal names in table order.
rows_of() { printf '%s\n' "$catalogue" | awk -F'\t' -v names="$*" '
  BEGIN { n = split(tolower(names), w, " "); for (i = 1; i <= n; i++) want[w[i]] = 1 }
  want[tolower($1)] { print }'; }

# The computer: two AutoCAD installations (a 64-bit one, seen only through
# the 64-bit view, and a 32-bit one), a support folder of the current
# profile, and the drawings' folders.
mkdir -p "$work/AutoCAD 2021/Fonts" "$work/AutoCAD 2010 x86/Fonts" "$work/支持文件" "$work/图纸/字体" "$work/other" \
  "$work/字体库"
make_shx="python3 $(dirname "$0")/make_shx.py"
$make_shx "$work/AutoCAD 2021/Fonts/TXT.SHX" text 32-126
$make_shx "$work/AutoCAD 2010 x86/Fonts/gbcbig.shx" bigfont gbk:总 gbk:图
$make_shx "$work/支持文件/ltypeshp.shx" shapes 1 2 3
$make_shx "$work/图纸/own.shx" text 32-126
$make_shx "$work/字体库/pathed.shx" text 32-126
$make_shx "$work/图纸/字体/rel.shx" text 32-126
drawing_plant_keys "$work" <<REG
[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\AutoCAD\\R24.0\\ACAD-4101:804]
"AcadLocation"="$(drawing_reg_path "$work/AutoCAD 2021")"

[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409]
"AcadLocation"="$(drawing_reg_path "$work/AutoCAD 2010 x86")\\\\"

[HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD]
"CurVer"="R24.0"

[HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD\\R24.0]
"CurVer"="ACAD-4101:804"

[HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD\\R24.0\\ACAD-4101:804\\Profiles]
@="<<未命名配置>>"

[HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD\\R24.0\\ACAD-4101:804\\Profiles\\<<未命名配置>>\\General]
"ACAD"="C:\\\\no such folder;$(drawing_reg_path "$work/支持文件")"
REG

# The first drawing: every role, found in each place or missing; fonts
# written with a folder; a name longer than the catalogue keeps; one file
# named in two cases and two roles.
plan=$work/图纸/plan.dxf
$make_dxf "$plan" 'style:Standard|0|txt|gbcbig.shx|' 'style:Shapes|1|ltypeshp.shx||' \
  'style:宋体|0|||SimSun' "style:路径|0|$(morvane_winpath "$work/字体库/pathed.shx")||" \
  'style:相对|0|字体\rel||' 'style:长名|0|AGReverence-Roman.shx||' 'style:Simplex|0|SIMPLEX||' \
  'mtext:Standard|{\Fromans|c0;总图}{\fMorvane Missing Sans|b0;B}{\Fhztxt.shx,own;C}{\Fmorvane_none;D}{\Fsimplex.shx;E}'
# The second, in another folder: its own.shx is not there.
second=$work/other/second.dxf
$make_dxf "$second" 'style:Notes|0|TXT.SHX|HZTXT|' 'style:Own|0|own|chineset.shx|'
# An R12 drawing of a Chinese computer names no code page: read in the
# computer's (code page 936 here), its names are Chinese.
r12=$work/other/r12.dxf
$make_dxf "$r12" --r12 'style:宋体|0|黑体||'
printf 'not a drawing\n' > "$work/other/notes.txt"
head -c 4096 /dev/urandom > "$work/other/broken.dwg"
printf 'AC1015' > "$work/other/cut.dwg"
truncate -s 300M "$work/other/huge.dxf"  # sparse: larger than any drawing is read
before=$(cd "$work" && find . -type f -exec sha256sum {} + | sort)
reg_before=$(drawing_reg_dump 'HKEY_LOCAL_MACHINE\SOFTWARE\Autodesk'; drawing_reg_dump 'HKEY_CURRENT_USER\Software\Autodesk')

# --- A drawing on the command line: the report after the usual start-up.
MORVANE_EXE=$(readlink -f "$exe")
(cd "$(dirname "$MORVANE_EXE")" && exec "$wine_run" "$MORVANE_EXE" "$(morvane_winpath "$plan")") &
MORVANE_PID=$!
MORVANE_PIDS+=("$MORVANE_PID")
win=$(morvane_find_window Morvane) || fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$win")"
at() { xdotool mousemove $((X + $1)) $((Y + $2)) "${@:3}"; }

report_has "plan.dxf"
report_has "  txt.shx  字体  样式 Standard  已安装：$(morvane_winpath "$work/AutoCAD 2021/Fonts")"
report_has "  gbcbig.shx  大字体  样式 Standard  已安装：$(morvane_winpath "$work/AutoCAD 2010 x86/Fonts")"
report_has "  ltypeshp.shx  形文件  样式 Shapes  已安装：$(morvane_winpath "$work/支持文件")"
report_has "  SimSun  TrueType 字体  样式 宋体  已安装：C:\\windows\\Fonts"
report_has "  pathed.shx  字体  样式 路径  已安装：$(morvane_winpath "$work/字体库")"
report_has "  rel.shx  字体  样式 相对  已安装：$(morvane_winpath "$work/图纸/字体")"
report_has "  AGReverence-Roman.shx  字体  样式 长名  缺少，可在列表中下载"
report_has "  SIMPLEX.shx  字体、文字中指定  样式 Simplex、Standard  缺少，可在列表中下载"
report_has "  romans.shx  文字中指定  样式 Standard  缺少，可在列表中下载"
report_has "  Morvane Missing Sans  TrueType 字体  样式 Standard  缺少，请在 Windows 中安装此 TrueType 字体"
report_has "  hztxt.shx  文字中指定  样式 Standard  缺少，可在列表中下载"
report_has "  own.shx  文字中指定  样式 Standard  已安装：$(morvane_winpath "$work/图纸")"
report_has "  morvane_none.shx  文字中指定  样式 Standard  缺少，本软件未收录"
report_has "缺少 6 个字体，其中 4 个可在列表中下载。"
lines_of() { state | sed 's/^Edit\tvisible\t3,112\t//' | grep -ciF -- "$1"; }
expect "$(lines_of '  simplex.shx  ')" 1 "lines of simplex.shx"
expected=$(rows_of romans.shx hztxt.shx AGReverence-Roman.sh simplex.shx)
n=$(printf '%s\n' "$expected" | grep -c .)
report_has "按“显示字体列表”查看可下载的字体（共 $n 条记录）。"
expect "$(count)" "共 $n 条记录" "count for the drawing"
expect "$(rows)" "$n" "rows for the drawing"
clear_visible || fail "the clear button is not shown for the drawing's rows"

# The list is under the panel: "显示字体列表", then a click on its first row
# (the last name in ascending order) opens that row's page.
panel_hidden() { state | grep -qP '^Edit\thidden\t3,112\t'; }
at 496 492 click 1
wait_until panel_hidden || fail "the help panel did not hide"
first=$(printf '%s\n' "$expected" | sort -t$'\t' -k1,1f -s | tail -n 1)
at 40 122 click 1
reached() { grep -qxF "$(cut -f2 <<<"$first")" "$log"; }
wait_until reached || fail "the first row did not open $(cut -f2 <<<"$first") (got: $(cat "$log"))"

# --- Several drawings dropped at once, unreadable files among them: a section
# each, the list the union.
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$plan")" "$(morvane_winpath "$second")" \
  "$(morvane_winpath "$r12")" \
  "$(morvane_winpath "$work/other/notes.txt")" "$(morvane_winpath "$work/other/broken.dwg")" \
  "$(morvane_winpath "$work/other/cut.dwg")" "$(morvane_winpath "$work/other/missing.dxf")" \
  "$(morvane_winpath "$work/other/huge.dxf")" ||
  fail "the drop could not be made"
report_has "second.dxf"
report_has "  TXT.SHX  字体  样式 Notes  已安装：$(morvane_winpath "$work/AutoCAD 2021/Fonts")"
report_has "  HZTXT.shx  大字体  样式 Notes  缺少，可在列表中下载"
report_has "  own.shx  字体  样式 Own  缺少，本软件未收录"
report_has "  chineset.shx  大字体  样式 Own  缺少，可在列表中下载"
report_has "r12.dxf"
report_has "  黑体.shx  字体  样式 宋体  缺少，可在列表中下载"
report_has "图纸无法读取：missing.dxf（找不到文件）"
report_has "图纸无法读取：huge.dxf（文件太大，不是图纸）"
for bad in notes.txt broken.dwg cut.dwg; do
  state | grep -q "图纸无法读取：$bad（" || fail "no error line for $bad"
done
union=$(rows_of romans.shx hztxt.shx AGReverence-Roman.sh simplex.shx own.shx chineset.shx 黑体.shx)
n=$(printf '%s\n' "$union" | grep -c .)
wait_until [ "$(count)" = "共 $n 条记录" ] || fail "count for the union: expected $n, got $(count)"
expect "$(rows)" "$n" "rows for the union"

# --- Only an unreadable file: the error line, and an empty list (nothing of
# the drop before).
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$work/other/notes.txt")" || fail "the drop could not be made"
gone() { ! has_line "$1"; }
wait_until gone "second.dxf" || fail "the report of the drop before stays"
state | grep -q "图纸无法读取：notes.txt（" || fail "no error line for notes.txt alone"
expect "$(count)" "共 0 条记录" "count after an unreadable drop"
expect "$(rows)" 0 "rows after an unreadable drop"

# --- While the about window is up the window takes no drop.
at 468 12 click 1
about=$(morvane_find_window "关于" 20) || fail "no about window"
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$plan")" || true
# The report would come within a second or two, as for every drop above.
morvane_until 4 has_line "plan.dxf" && fail "a drop was taken while the about window was up"
morvane_take_keyboard "$read_window" "关于" "$about" || fail "the about window did not take the keyboard"
xdotool key Escape
wait_until morvane_answers "$read_window" Morvane || fail "the main window stays disabled"
eval "$(xdotool getwindowgeometry --shell "$win")"

# --- The clear button: the whole catalogue, and 说明 shows the help text again.
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$plan")"
report_has "plan.dxf"
at 573 103 click 1
wait_until [ "$(count)" = "共 2055 条记录" ] || fail "count after clearing: $(count)"
has_line "一.软件说明：" || fail "the help text is not back after clearing"
has_line "plan.dxf" && fail "the report stays after clearing"

# --- A search after a drop: its result, and the help text back.
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$second")"
report_has "second.dxf"
search_empty() { state | grep -qP '^Edit\tvisible\t2,93\t$'; }
at 200 103 click 1
wait_until search_empty || fail "the search box did not take the focus"
xdotool type --delay 80 "zw"
expected=$(morvane_matches "$catalogue" zw)
wait_until [ "$(count)" = "共 $expected 条记录" ] || fail "count after a search: $(count)"
has_line "一.软件说明：" || fail "the help text is not back after a search"

# --- Nothing was written: the drawings, the fonts' folders, the keys.
after=$(cd "$work" && find . -type f -exec sha256sum {} + | sort)
expect "$after" "$before" "the test's folders after the drops"
reg_after=$(drawing_reg_dump 'HKEY_LOCAL_MACHINE\SOFTWARE\Autodesk'; drawing_reg_dump 'HKEY_CURRENT_USER\Software\Autodesk')
expect "$reg_after" "$reg_before" "AutoCAD's keys after the drops"

at 566 15 click 1
morvane_wait_exit 30 || true
expect "$MORVANE_EXIT" 0 "exit code"
echo "PASS"
