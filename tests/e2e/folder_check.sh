#!/usr/bin/env bash
# As a person would: drop a project folder of 1,000 DXF and DWG drawings on
# the window (external references relative, absolute, missing and in loops,
# from DWG to DXF and back, unreadable files and files of other kinds among
# them; the DWG drawings written by make_project_dwg.exe, the tests' own DWG
# writer). The panel shows the progress,
# then one report whose every line is the one make_project.py works out on
# its own. A folder slow to check shows its progress while the window keeps
# answering; Esc stops it and the report says after how many drawings; a
# second drop while one runs replaces it; the clear button stops one too.
# Nothing is written: the folders are the same afterwards.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 drop_files=$3 make_dwg=$4 node_modules=$5 xrefs_script=$6
make_project="python3 $(dirname "$0")/make_project.py"
work=$(mktemp -d)
cleanup() { morvane_kill; rm -rf "$work"; }
trap cleanup EXIT
state() { morvane_read "$read_window" Morvane; }
fail() { echo "FAIL: $*"; echo "--- what the window shows:"; state | head -n 60; exit 1; }
# The help panel's lines (the first follows the control's place).
panel() {
  state | python3 -c '
import re, sys
lines, inside = [], False
for line in sys.stdin.read().split("\n"):
    if re.match(r"^[A-Za-z.0-9]+\t(visible|hidden)\t-?\d+,-?\d+(\t|$)", line):
        if inside: break
        if line.startswith("Edit\tvisible\t3,112\t"):
            inside = True
            lines.append(line.split("\t", 3)[3])
        continue
    if inside: lines.append(line)
while lines and lines[-1] == "": lines.pop()
try:
    print("\n".join(lines))
except BrokenPipeError:
    pass' 2>/dev/null
}
first_line() { panel | head -n 1; }
first_line_is() { [ "$(first_line)" = "$1" ]; }
progressing() { first_line | grep -qP '^正在检查 [0-9,]+ / [0-9,]+ 张图纸…$'; }
# Whether the link 保存报告 is shown: with a report, never with the progress.
save_link() { state | grep -oP '^Morvane\.TransparentLabel\t\K(visible|hidden)(?=\t350,483\t保存报告$)'; }

proj=$work/项目 lib=$work/lib heavy=$work/heavy
$make_project "$proj" "$lib" "$(morvane_winpath "$proj")" "$(morvane_winpath "$lib")" "$work/dwg.txt" > "$work/expected.txt"
"$wine_run" "$make_dwg" "$(morvane_winpath "$work/dwg.txt")" > /dev/null || fail "the DWG drawings could not be written"
# An independent reader (npm's libredwg-web) reads one drawing of each
# container with the block headers of the external references it was
# written with, as far as it reads them: a 2004 file's saved paths it gives
# empty, and from 2007 on it flags no block as external.
python3 - "$work/dwg.txt" "$node_modules" "$xrefs_script" <<'PY' || fail "the independent reader disagrees on a DWG"
import subprocess, sys
listed, modules, script = sys.argv[1:]
seen = set()
for line in open(listed, encoding="utf-8").read().splitlines():
    fields = line.split("\t")
    container, path, references = fields[0], fields[1], fields[3]
    if container in seen or not references or len(fields) > 4:
        continue
    seen.add(container)
    file = path[2:].replace("\\", "/")
    out = subprocess.run(["node", script, modules, file], capture_output=True, text=True, timeout=60)
    flags, paths = container in ("2000", "2004"), container != "2004"
    read = [l.split("\t") for l in out.stdout.splitlines()]
    got = [(name, ref if paths else "") for name, external, ref in read if external == "1" or not flags]
    want = [(f"X{i}", ref if paths else "") for i, ref in enumerate(references.split("|"))]
    if out.returncode != 0 or got != want:
        print(f"{path} ({container}): expected {want}, libredwg-web read {got} {out.stderr[-300:]}")
        sys.exit(1)
if len(seen) != 4:
    print(f"containers checked: {sorted(seen)}")
    sys.exit(1)
PY
rm "$work/dwg.txt"
$make_project "$heavy" - - - --heavy 400
before=$(cd "$work" && find 项目 lib heavy -type f -exec sha256sum {} + | sort)

morvane_launch "$exe"
win=$(morvane_find_window Morvane) || fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$win")"

# --- The project folder: progress, then the report, line for line.
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$proj")" || fail "the drop could not be made"
morvane_until 120 first_line_is "文件夹：$(morvane_winpath "$proj")" || fail "no folder report"
panel > "$work/shown.txt"
python3 - "$work/expected.txt" "$work/shown.txt" <<'PY' || fail "the report is not the expected one"
import sys
expected = open(sys.argv[1], encoding="utf-8").read().rstrip("\n").split("\n")
shown = open(sys.argv[2], encoding="utf-8").read().rstrip("\n").split("\n")
for i, want in enumerate(expected):
    got = shown[i] if i < len(shown) else "<none>"
    # An unreadable drawing's line is checked up to its reason.
    ok = got.startswith(want) if want.endswith("（") else got == want
    if not ok:
        print(f"line {i + 1}: expected {want!r}, got {got!r}")
        sys.exit(1)
if len(shown) != len(expected):
    print(f"{len(shown)} lines shown, {len(expected)} expected; first extra: {shown[len(expected)]!r}")
    sys.exit(1)
PY
[ "$(save_link)" = visible ] || fail "the folder's report has no 保存报告"

# --- A folder slow to check: the progress, the window answering, then Esc.
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$heavy")" || fail "the drop could not be made"
morvane_until 30 progressing || fail "no progress shown"
morvane_answers "$read_window" Morvane || fail "the window does not answer during the check"
[ "$(save_link)" = hidden ] || fail "保存报告 shows with the progress"
morvane_take_keyboard "$read_window" Morvane "$win" || fail "the main window did not take the keyboard"
xdotool key Escape
stopped() { first_line | grep -qP '^检查已取消：检查了 [0-9,]+ 张图纸。$'; }
morvane_until 30 stopped || fail "Esc did not stop the check"
morvane_running || fail "Esc ended the program instead of the check"
[ "$(save_link)" = visible ] || fail "the cancelled check's report has no 保存报告"
n=$(first_line | grep -oP '[0-9,]+' | tr -d ,)
[ "$n" -lt 400 ] || fail "the check was not stopped early ($n drawings)"

# --- A second drop while one runs replaces it; the clear button stops one.
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$heavy")" || fail "the drop could not be made"
morvane_until 30 progressing || fail "no progress for the slow folder"
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$proj")" || fail "the drop could not be made"
morvane_until 120 first_line_is "文件夹：$(morvane_winpath "$proj")" || fail "the second drop did not replace the first"
panel | grep -qF "heavy" && fail "the replaced check still shows"
"$wine_run" "$drop_files" Morvane "$(morvane_winpath "$heavy")" || fail "the drop could not be made"
morvane_until 30 progressing || fail "no progress for the slow folder"
xdotool mousemove $((X + 573)) $((Y + 103)) click 1
morvane_until 30 stopped || fail "the clear button did not stop the check"

after=$(cd "$work" && find 项目 lib heavy -type f -exec sha256sum {} + | sort)
[ "$after" = "$before" ] || fail "the folders changed"
xdotool mousemove $((X + 566)) $((Y + 15)) click 1
morvane_wait_exit 30 || fail "the program did not end"
[ "$MORVANE_EXIT" = 0 ] || fail "exit code $MORVANE_EXIT"
echo "PASS"
